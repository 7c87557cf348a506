// The DOS error message: number and German text of the last DOS error code.
#pragma once
#include <string_view>

#include "text/dos_error_text.h"

// Writes "Fehlermeldung N: " and the text in inverse colours at the cursor.
void ShowDosErrorMessage();
