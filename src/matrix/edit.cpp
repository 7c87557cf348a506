// Direct matrix editing (placeholder).
#include "matrix/edit.h"

void EditMatrix() {}
