// Help texts: the topic index of KORVANTE.HLP and the F1 viewer.
#pragma once
#include <cstdint>

inline constexpr const char* kHelpFileName = "KORVANTE.HLP";

void AnalyseHelpFile();
void CheckHelpFile();
// Entry n of the index (walking n - 1 links); false when there is none.
bool LookUpTopic(int n, int16_t& record);
void ShowHelp(int16_t record);
// The F1 protocol of every screen: with help on, show the screen's topic.
void ShowHelpTopic(int topic);
