// Direct editing of matrix cells.
#pragma once

void EditMatrix();
