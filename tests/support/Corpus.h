#pragma once
// The folder of real Access files: TABREVIVE_CORPUS when set, else the shared
// test data beside the source tree. Tests skip, visibly, when it is absent.
#include <filesystem>
#include <vector>

std::filesystem::path CorpusFolder();
bool CorpusAvailable();
// Every .mdb and .accdb file of the corpus, sorted.
std::vector<std::filesystem::path> CorpusFiles();
// Whether a corpus file is one of the encrypted files no reader can open.
bool IsEncryptedCorpusFile(const std::filesystem::path& file);

#define SKIP_WITHOUT_CORPUS() \
  if (!CorpusAvailable()) GTEST_SKIP() << "no corpus at " << CorpusFolder() << " (set TABREVIVE_CORPUS)"
