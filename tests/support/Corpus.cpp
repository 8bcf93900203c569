#include "tests/support/Corpus.h"

#include <algorithm>
#include <cstdlib>

std::filesystem::path CorpusFolder() {
  if (const char* env = std::getenv("TABREVIVE_CORPUS"); env && *env) return env;
  return TABREVIVE_DEFAULT_CORPUS;
}

bool CorpusAvailable() { return std::filesystem::is_directory(CorpusFolder()); }

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  if (!CorpusAvailable()) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(CorpusFolder())) {
    auto ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".mdb" || ext == ".accdb")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool IsEncryptedCorpusFile(const std::filesystem::path& file) {
  return file.filename().string().rfind("office-agile", 0) == 0;
}
