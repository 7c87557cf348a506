// The print menu and its functions: matrix tiles, fields in judgement form,
// the lexicon, the help texts and the page feed, all sent to the printer.
#pragma once
#include <cstdint>
#include <string_view>

void PrintMenu();
void PrintMatrix();       // key M
void PrintUpperFields();  // key A
void PrintSingleField();  // key E
void PrintLexicon();      // key L
void PrintHelpTexts();    // key H
void FormFeed();          // key S
// One matrix field in judgement form, on the open printer channel.
void PrintField(int32_t i, int32_t j);

// The steps every print function shares.
bool BeginPrintFunction();  // printer check; false: not ready, nothing to print
bool ConfirmPrintFunction(std::string_view text, std::string_view secondLine = {});
void StartPrintJob();     // opens PRN, continuing on a page begun
void NewPrintedSheet();   // counter to the top margin, its empty lines
void EndPrintFunction();  // restores the protocol target's strings, redraws
// Cleared screen, text in inverse, "< ENTER >", one key (extended keys whole).
void ShowPrintMessage(std::string_view text);
