// Why a typed question is refused: the faults of the premise editor's
// sentences, with the status sentences as forms besides the eight.
#pragma once
#include <string_view>

#include "model/lists.h"
#include "model/sentence_check.h"

// kNone where ParseQuery takes the question.
SentenceCheck CheckQuery(std::string_view text, const TermList& terms);
