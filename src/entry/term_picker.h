// The terms to choose from on the "does it follow" screen: F2 there lists
// them, and the one chosen goes into the sentence at the cursor.
#pragma once
#include <string>

// Up and Down (PgUp, PgDn, Home, End) move the highlight; ENTER gives the
// highlighted term's name, ESC an empty text.
std::string PickTermName();
