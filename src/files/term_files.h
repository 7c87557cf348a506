// Saving and loading term situations.
#pragma once
#include <string>

struct TermFileState {
  std::string saveName;
  std::string loadName;
};
extern TermFileState gTermFiles;

void ResetTermFiles();
void SaveTermSituation();
void LoadTermSituation();
