// Entering the term situation: list viewers and editors, term situation menu.
#pragma once
#include <cstdint>
#include <string_view>

#include "model/lists.h"

void TermSituationMenu();
void DeleteTermSituation();
void EditTermList(TermList& list, bool editable);
void EditJudgementList(JudgementList& list, std::string_view label, int labelOffset, int32_t termCount,
                       TermList& names, bool editable);
