// The German text of a DOS error code.
#pragma once
#include <string_view>

std::string_view DosErrorText(int code);
