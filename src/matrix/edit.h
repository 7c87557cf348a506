// Direct editing of matrix cells: the cell cursor over the tiles and the
// three cell functions Einschreiben, Überschreiben and Zerlegen.
#pragma once
#include <cstdint>
#include <string_view>

#include "matrix/tiles.h"

struct MatrixEditState {
  TileOrigin origin;     // the tile shown
  int32_t columnOffset;  // cell cursor inside the tile, 1..10
  int32_t rowOffset;
};
extern MatrixEditState gMatrixEdit;

void EditMatrix();
// The function choice for the current cell.
void CellFunctions();
void AddRelations();
void OverwriteCell();
void DecomposeCell();
// One protocol line per form in value, highest bit first; the marked form
// puts the bold strings around each line.
void ListFormsMarked(int32_t row, int32_t column, uint8_t value);
void ListForms(int32_t row, int32_t column, uint8_t value);
