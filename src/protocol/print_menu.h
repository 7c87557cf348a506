// The print menu and its functions.
#pragma once

void PrintMenu();
