// The answer of the "does it follow" screen as files (key S): its rows as
// UTF-8 text and its picture as SVG (venn_svg.h), beside the term situation.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "logic/semantics.h"

// Writes NAME-FN.TXT and NAME-FN.SVG into the folder of the term situation
// file (gSituationPath; else the working directory as KORVANTE-FN), N the
// first number for which neither exists. rows: code page 437, as shown. The
// picture is found in a child process under watch (true stops it). Returns
// the message row that says where they went or why not (code page 437).
std::string SaveAnswerFiles(const LogicQuery& query, const std::vector<std::string>& rows,
                            bool (*watch)());
// Where the answer has no message row: that S saves it.
void WriteSaveHint(int row);
