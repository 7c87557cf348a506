// The picture of a model on the "does it follow" screen: the countermodel
// of an answer (and the model in which an open sentence holds) drawn as
// circles (text/venn_text.h), in place of the table; and the picture of a
// model of the term situation itself, from the question.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "logic/decision.h"

// The models an answer can show as a picture; a universe of 0: none.
struct VennModels {
  LogicModel countermodel;
  LogicModel example;  // where the sentence holds (an open answer)
};
VennModels VennModelsOf(const LogicAnswer& answer);
bool HasVennPicture(const VennModels& models);
// The models as bytes, for the answer a child process hands back, and
// read back from bytes[at...] (at moves past them); false on bytes that do
// not make models.
std::string VennBytes(const VennModels& models);
bool VennFromBytes(std::string_view bytes, size_t& at, VennModels& models);

// What frames the picture: the answer's title, the row above it and the
// help topic; nextKey: ENTER asks for the next sentence.
struct VennFrame {
  std::string_view title;
  std::string_view label;
  std::string_view sentence;
  int helpTopic;
  bool nextKey;
};
// The picture of the answer's countermodel for the sentence's terms and a
// third one, until V (back to the table), ESC or ENTER (with nextKey):
// the key that left it. T steps the third term through the others, M
// switches to the model in which the sentence holds and back.
uint8_t ShowVennView(const VennFrame& frame, const VennModels& models, const LogicQuery& query);

// The picture of a model of the term situation, for its first two terms and
// a third, until ESC; the screen as it was comes back. The model is searched
// for in a child process, watched by watch (as the answers are).
void ShowSituationPicture(std::string_view title, int helpTopic, bool (*watch)());
