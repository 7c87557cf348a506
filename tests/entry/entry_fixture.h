// Shared fixture of the entry tests: filling the lists directly and reading
// the highlighted line of a list viewer off the screen.
#pragma once
#include <string>
#include <string_view>

#include "engine/store.h"
#include "entry/entry.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "support/harness.h"
#include "ui/screen.h"
#include "ui/shell.h"

class EntryTest : public ProgramTest {
 protected:
  static TermNode* AddTerm(std::string_view name, TermList& list = gModel.terms) {
    TermNode* n = AppendEntry(list);
    n->name.Set(name);
    return n;
  }
  // Terms T1 .. Tn.
  static void AddTerms(int n) {
    for (int i = 1; i <= n; ++i) AddTerm("T" + std::to_string(i));
  }
  static JudgementNode* AddJudgement(JudgementList& list, uint8_t relation, std::string_view s,
                                     std::string_view p) {
    JudgementNode* n = AppendEntry(list);
    n->relation = relation;
    n->subject.Set(s);
    n->predicate.Set(p);
    return n;
  }  // Menschen, Sterblich, Griechen; "Alle Griechen sind Menschen", "Alle
  // Menschen sind Sterblich".
  static void Barbara() {
    AddTerm("Menschen");
    AddTerm("Sterblich");
    AddTerm("Griechen");
    AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
    AddJudgement(gModel.premises, 4, "Menschen", "Sterblich");
  }

  static std::string Names(const TermList& list = gModel.terms) {
    std::string s;
    const TermNode* n = list.first;
    for (int32_t i = 1; i <= list.count && n; ++i, n = n->next)
      s += std::string(n->name.view()) + ",";
    EXPECT_EQ(ChainLength(list), list.count < 1 ? 1 : list.count);
    return s;
  }
  static std::string Judgements(const JudgementList& list) {
    std::string s;
    const JudgementNode* n = list.first;
    for (int32_t i = 1; i <= list.count && n; ++i, n = n->next)
      s += std::to_string(n->relation) + ":" + std::string(n->subject.view()) + "/" +
           std::string(n->predicate.view()) + ",";
    EXPECT_EQ(ChainLength(list), list.count < 1 ? 1 : list.count);
    return s;
  }

  // Number of the highlighted line (inverse in column 1 of rows 1-16), 0 if none.
  static int Selected() {
    int found = 0;
    for (int row = 1; row <= 16; ++row) {
      if (Background(1, row) != 7) continue;
      EXPECT_EQ(found, 0) << "two highlighted rows";
      found = std::stoi(ScreenRow(row).substr(1, 3));
    }
    return found;
  }
  // Number of the line in row 1, the first of the page.
  static int PageFirst() {
    return std::stoi(ScreenRow(1).substr(Background(1, 1) == 7 ? 1 : 0, 3));
  }

  static std::string Downs(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += Ext(80);
    return s;
  }

  bool EditTerms() {
    return Run([] { EditTermList(gModel.terms, true); });
  }
  bool EditPremises() {
    return Run([] {
      EditJudgementList(gModel.premises, Cp("Prämisse"), 0, gModel.terms.count, gModel.terms, true);
    });
  }
};
