// Saving and loading term situations: the main-menu keys S and L.
#pragma once
#include <string>

#include "engine/situation_file.h"

struct TermFileState {
  std::string saveName;  // what the save dialogue offers
  std::string loadName;  // what the load dialogue offers
};
extern TermFileState gTermFiles;

// Start-up: the dialogues offer their first names, no picker list.
void ResetFiles();
void SaveTermSituation();
void LoadTermSituation();
