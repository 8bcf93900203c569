// Writes the inputs of fuzz/regressions/ again, from the code that made them:
//   fuzz_regressions FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/RegressionInputs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const FuzzSeed& input : RegressionInputs()) {
    std::ofstream out(folder / input.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.input.data()), static_cast<std::streamsize>(input.input.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (folder / input.name).c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", input.name.c_str(), input.input.size());
  }
  return 0;
}
