// Entering the term situation: list viewers and editors, term situation menu.
#pragma once
#include <cstdint>
#include <string_view>

#include "model/lists.h"
#include "model/sentence_check.h"
#include "platform/cp437.h"
#include "text/sentence_refusal.h"

// What the term editor and the load dialogue say at the largest term count.
inline constexpr std::string_view kTermLimitMessage = " Höchstens 999 Begriffe ! "_cp437;

void TermSituationMenu();
void DeleteTermSituation();
void EditTermList(TermList& list, bool editable);
void EditJudgementList(JudgementList& list, std::string_view label, int labelOffset,
                       int32_t termCount, TermList& names, bool editable);
// The refusal of a sentence (text/sentence_refusal.h) blinking from row 12
// of a sentence field's screen, the forms or what else helps below it,
// until a key.
void ShowSentenceRefusal(const SentenceCheck& check, SentenceForms forms);
// The conclusions, read only ("Konklusion").
void ViewConclusionList();

// Replaces a term's name, exactly as spelled, in the components of the term
// list and in the premises and conclusions; ClearReferences puts the
// missing-term name in its place.
void RenameReferences(std::string_view oldName, std::string_view newName);
void ClearReferences(std::string_view name);
