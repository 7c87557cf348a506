// The printer installation: control strings in hexadecimal, the page
// geometry and the endless-paper switch.
#pragma once
#include <string>
#include <string_view>

void PrinterInstallation();
// The hexadecimal byte editor for one control string (at most 20 bytes).
void EditControlString(std::string& control, std::string_view title);
// The number editor for one page setting of gSettings; a value that would
// leave no printable line is refused like a text that is no number.
void EditNumber(int& value, std::string_view title);
