// Whole numbers typed into the program's prompts (the matrix cell values,
// the term numbers of the print functions, the printer's page settings).
#pragma once
#include <string_view>

// Leading blanks, an optional sign, a leading $ for hexadecimal, then digits
// and nothing after them. False when the text is no whole number. Large
// numbers saturate: they are whole numbers, just none a prompt accepts.
bool ParseTypedInteger(std::string_view text, long& value);
