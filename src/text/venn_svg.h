// A model of the term situation as a picture file (SVG, UTF-8): for up to
// four terms overlapping circles (four: the four-ellipse Venn diagram),
// beyond that a table of the kinds of elements. Every region carries the
// number of elements of the model in it; empty regions are shaded, and the
// regions that make a sentence false are drawn red.
//
// For readers of the file: each count is a <text class="count"> whose
// data-region names the terms its elements are in as a string of 0 and 1,
// one per term in the order of the <text class="term"> names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logic/decision.h"
#include "logic/semantics.h"
#include "model/lists.h"

// The terms a picture of an answer shows: every term of a situation of at
// most four; otherwise the sentence's terms and a third one that stands in
// a premise with each of them, where there is one.
std::vector<int32_t> PictureTerms(const LogicSituation& situation, const LogicQuery& query);

// The names of the term list in UTF-8, term t at [t - 1].
std::vector<std::string> Utf8TermNames(const TermList& terms);

// The picture of model over terms (term numbers of the model); names as
// Utf8TermNames gives them. falsified: the sentence the model makes false,
// whose regions are drawn red; nullptr for none. heading: the rows above
// the picture (UTF-8).
std::string VennSvg(const LogicModel& model, const std::vector<int32_t>& terms,
                    const std::vector<std::string>& names, const LogicQuery* falsified,
                    const std::vector<std::string>& heading);

// The picture of an answer to query on situation: the countermodel of a
// sentence that does not follow, a model of the situation for one that
// follows, a note without picture where the situation has no model; the
// names from terms, the term list of the situation. False
// on a shortage (or a stop) while a model of the situation was sought.
bool AnswerSvg(const LogicSituation& situation, const LogicQuery& query, const LogicAnswer& answer,
               const TermList& terms, std::string& svg);
