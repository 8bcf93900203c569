#pragma once
// Runs inputs through RecoveryRun in a work folder of its own. An input is one
// settings byte (RecoverySettings) followed by the file; files larger than the cap
// are not read, so that every run stays quick. After each run it checks what the
// program promises about files, the input left as it was and nothing written beside
// the output folder, and then empties the output folder for the next run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/RecoveryRun.h"

class RecoveryDriver {
 public:
  static constexpr size_t kLargestFile = 256 * 1024;

  struct Outcome {
    RecoveryRun::Counts counts;
    std::string broken;  // the promise the run broke; empty when none
    std::vector<std::u16string> log;  // every line the run logged, Open's first
  };

  // The folder is made when missing; the driver owns what is in it.
  explicit RecoveryDriver(std::filesystem::path workFolder);

  Outcome Run(const uint8_t* data, size_t size);
  Outcome Run(const std::vector<uint8_t>& input) { return Run(input.data(), input.size()); }

  // A fresh folder for a driver under the fastest temporary folder at hand.
  static std::filesystem::path MakeWorkFolder();

 private:
  std::string CheckFiles(const std::vector<uint8_t>& file) const;

  std::filesystem::path m_work;
  std::filesystem::path m_input;
  std::filesystem::path m_output;
};
