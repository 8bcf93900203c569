#pragma once
// Open tests on the real Access files, with mdbtools' programs as the reference;
// skipped, and saying why, where either is missing.
#include "OpenFixture.h"
#include "tests/corpus/MdbToolsReader.h"
#include "tests/support/Corpus.h"

class CorpusOpenTest : public OpenTest {
 protected:
  void SetUp() override {
    OpenTest::SetUp();
    if (IsSkipped()) return;
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus at " << CorpusFolder() << " (set TABREVIVE_CORPUS)";
    if (!mdbtools::Installed()) GTEST_SKIP() << "mdbtools not installed";
  }
};
