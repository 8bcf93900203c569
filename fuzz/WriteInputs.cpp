// Writes inputs of the fuzz target into a folder, one file each:
//   fuzz_inputs seeds FOLDER        the seeds a fuzz run starts from
//   fuzz_inputs regressions FOLDER  the inputs of fuzz/regressions/, from the code that made them
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "fuzz/FuzzSeeds.h"
#include "fuzz/RegressionInputs.h"

int main(int argc, char** argv) {
  const std::string_view kind = argc == 3 ? argv[1] : "";
  if (kind != "seeds" && kind != "regressions") {
    std::fprintf(stderr, "usage: %s seeds|regressions FOLDER\n", argv[0]);
    return 2;
  }
  std::vector<FuzzSeed> inputs;
  if (kind == "seeds") {
    inputs = SyntheticSeeds();
    for (FuzzSeed& seed : CorpusSeeds()) inputs.push_back(std::move(seed));
  } else {
    inputs = RegressionInputs();
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  for (const FuzzSeed& input : inputs) {
    std::ofstream out(folder / input.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.input.data()), static_cast<std::streamsize>(input.input.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (folder / input.name).c_str());
      return 1;
    }
  }
  std::printf("%zu inputs in %s\n", inputs.size(), folder.c_str());
  return 0;
}
