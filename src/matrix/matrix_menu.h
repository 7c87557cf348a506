// The matrix menu: build the initial matrix, delete it, edit and view it.
#pragma once

void MatrixMenu();
void BuildInitialMatrix();
void DeleteMatrix();
