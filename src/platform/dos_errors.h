// The DOS error message: number and German text of the last DOS error code.
#pragma once
#include <string_view>

std::string_view DosErrorText(int code);
// Writes "Fehlermeldung N: " and the text in inverse colours at the cursor.
void ShowDosErrorMessage();
