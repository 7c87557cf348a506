// Test tool: writes seeded random term situations and questions about them,
// for comparing the outputs of different builds of the programs.
// Usage: korvante-situations <folder> <count>
// Writes <folder>/R<k>.KOR and <folder>/R<k>.TXT (sentences over its terms,
// one a line, UTF-8) for k = 1 .. count.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "app/app.h"
#include "engine/situation.h"
#include "engine/situation_file.h"
#include "logic/semantics.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"

int main(int argc, char** argv) {
  const int count = argc == 3 ? std::atoi(argv[2]) : 0;
  if (count < 1) {
    std::fprintf(stderr, "usage: %s <folder> <count>\n", argv[0]);
    return 2;
  }
  ResetCrt();
  InitialiseProgramState({.keepProtocolFile = true, .unattended = true});
  for (int k = 1; k <= count; ++k) {
    ClearTermSituation();
    // Small ones with every kind of term, now and then a larger one; every
    // other one with few premises, so that many have a model.
    const bool large = k % 8 == 0;
    situation::RandomTerms({.seed = static_cast<unsigned>(1000 + k),
                            .fewest = large ? 30 : 3,
                            .spread = large ? 20 : 9,
                            .statusOdds = k % 2 ? 12 : 6,
                            .premisesPerTerm = k % 2 ? 0.7 : 2});
    const std::string base = std::string(argv[1]) + "/R" + std::to_string(k);
    if (!SaveTermSituationFile(base + ".KOR")) {
      std::fprintf(stderr, "%s.KOR: not written\n", base.c_str());
      return 1;
    }
    std::mt19937 random(static_cast<unsigned>(k));
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int n = gModel.terms.count;
    std::ofstream questions(base + ".TXT", std::ios::binary);
    for (int q = 0; q < 6; ++q) {
      LogicQuery query{};
      if (q == 5) {
        const int term = 1 + below(n);
        query = StatusQuery(term, static_cast<uint8_t>(1 + below(4)));
      } else {
        const int subject = 1 + below(n);
        const auto relation = static_cast<uint8_t>(1u << below(8));
        query = RelationQuery(subject, relation, 1 + below(n));
      }
      questions << cp437::ToUtf8(QuerySentence(query, gModel.terms.first)) << "\n";
    }
  }
  return 0;
}
