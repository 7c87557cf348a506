// The matrix menu: build the initial matrix, delete it, edit and view it.
#pragma once
#include <string_view>

// Start-up: no matrix (not even its head cell), no cell cursor, and the view
// that Ctrl-O of a protocol run opens installed.
void ResetMatrix();
void MatrixMenu();
// Draws the menu screen (the build, the deletion and direct editing end with it).
void ShowMatrixMenu();
// Key E: the confirmation, the build, the menu again.
void BuildInitialMatrix();
void DeleteMatrix();
// "< ESC > Abbruch der Funktion:  " and the action; false on ESC.
bool ConfirmMatrixFunction(std::string_view action);
