// The journey fixture: fresh runs of the whole program and the consistency
// checks of its memory.
#include "journey/journey_fixture.h"

#include <filesystem>

#include "app/app.h"
#include "engine/conclusion_log.h"
#include "engine/store.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "ui/shell.h"

namespace fs = std::filesystem;

// Gives each journey test a working folder like a fresh installation and a program reset to its
// start, and checks the program's lists and matrix after a run. FreshRun prepares, the test queues
// its keys, RunWholeProgram runs, and ExpectConsistent then inspects the global model.
static void CopyShippedFiles(const std::string& dir) {
  for (const char* name : {"KORVANTE.HLP", "KORVANTE.CFG"}) {
    fs::path from = fs::path(KORVANTE_BINARY_DIR) / name;
    ASSERT_TRUE(fs::exists(from)) << from << " is built with the program (make build)";
    fs::copy_file(from, fs::path(dir) / name, fs::copy_options::overwrite_existing);
  }
}

void JourneyTest::SetUp() {
  ProgramTest::SetUp();
  CopyShippedFiles(dir_);
}

void JourneyTest::FreshRun(long failAt, bool onward) {
  ReleaseProgram();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir_, ec)) fs::remove_all(entry.path(), ec);
  CopyShippedFiles(dir_);
  HeadlessReset();
  ResetCrt();
  ResetHeapCounters();
  // Armed after the counters are reset, so that the clean-up above does not count towards the
  // failing allocation.
  gHeap.failAt = failAt;
  gHeap.failOnward = onward;
}

bool JourneyTest::RunWholeProgram() {
  return Run([] {
    InitialiseProgram();
    if (!gShell.startupOk) {
      // A failed start-up also returns from here, so it counts as a program that ended by itself.
      ShowStartupFailure();
      return;
    }
    RunProgram();
  });
}

template <class Node>
static void ExpectListConsistent(const NodeList<Node>& list, const char* name,
                                 const std::string& context) {
  SCOPED_TRACE(std::string(name) + " " + context);
  ASSERT_NE(list.first, nullptr);
  EXPECT_GE(list.count, 0);
  // An empty list still owns one node: count 0 goes with a chain of 1, count 3 with a chain of 3.
  EXPECT_EQ(ChainLength(list), list.count < 1 ? 1 : list.count);
  const Node* n = list.first;
  // Walking forward proves each back link; the node where the walk stops must be the recorded last
  // one.
  EXPECT_EQ(n->previous, nullptr);
  while (n->next) {
    EXPECT_EQ(n->next->previous, n);
    n = n->next;
  }
  EXPECT_EQ(list.last, n);
}

void JourneyTest::ExpectConsistent(const std::string& context) {
  ExpectListConsistent(gModel.terms, "terms", context);
  ExpectListConsistent(gModel.results, "results", context);
  ExpectListConsistent(gModel.premises, "premises", context);
  {
    SCOPED_TRACE("conclusions " + context);
    EXPECT_TRUE(ConclusionLogConsistent());
  }
  // The block is checked only while a matrix is present; dimension 5 then needs 25 cells.
  if (!gMatrix.absent) {
    SCOPED_TRACE("matrix " + context);
    ASSERT_NE(gMatrix.cells, nullptr);
    EXPECT_GE(gMatrix.dimension, 1);
    EXPECT_EQ(gMatrix.cellCount, gMatrix.dimension * gMatrix.dimension);
  }
}
