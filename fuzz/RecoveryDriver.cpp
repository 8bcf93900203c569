#include "fuzz/RecoveryDriver.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/core/WideText.h"

namespace fs = std::filesystem;

namespace {

constexpr char kInputName[] = "input.mdb";
constexpr char kOutputName[] = "out";
constexpr char kWorkFolderPrefix[] = "tabrevive-fuzz-";

bool WriteBytes(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of a process that is gone: libFuzzer ends the workers of a fork run by a
// signal, so their folders stay behind and would pile up in memory.
bool IsOrphanedWorkFolder(const std::string& name) {
  if (!name.starts_with(kWorkFolderPrefix)) return false;
  const pid_t owner = static_cast<pid_t>(std::atol(name.c_str() + std::strlen(kWorkFolderPrefix)));
  return owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH;
}

}  // namespace

RecoveryDriver::RecoveryDriver(fs::path workFolder)
    : m_work(std::move(workFolder)), m_input(m_work / kInputName), m_output(m_work / kOutputName) {
  fs::create_directories(m_work);
}

// In memory where it can be: every save writes a new database. The name has no '.',
// as the text export takes every '.' out of its folder path, and carries the pid.
fs::path RecoveryDriver::MakeWorkFolder() {
  std::error_code error;
  fs::path base = "/dev/shm";
  if (!fs::is_directory(base, error) || ::access(base.c_str(), W_OK) != 0) base = fs::temp_directory_path();
  for (const fs::directory_entry& entry : fs::directory_iterator(base, error)) {
    if (IsOrphanedWorkFolder(entry.path().filename().string())) fs::remove_all(entry.path(), error);
  }
  std::string pattern = (base / (kWorkFolderPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a work folder under " + base.string());
  return pattern;
}

RecoveryDriver::Outcome RecoveryDriver::Run(const uint8_t* data, size_t size) {
  Outcome outcome;
  if (size < 1 || size - 1 > kLargestFile) return outcome;
  const RecoverySettings settings = RecoverySettings::FromByte(data[0]);
  const std::vector<uint8_t> file(data + 1, data + size);

  std::error_code ignored;
  fs::remove_all(m_output, ignored);
  fs::create_directories(m_output);
  if (!WriteBytes(m_input, file.data(), file.size())) throw std::runtime_error("cannot write " + m_input.string());

  {
    RecoveryRun run(settings, text::FromUtf8(m_input.string()), m_output);
    outcome.counts = run.Run();
    outcome.log = run.LogLines();
  }
  outcome.broken = CheckFiles(file);
  fs::remove_all(m_output, ignored);
  return outcome;
}

std::string RecoveryDriver::CheckFiles(const std::vector<uint8_t>& file) const {
  if (ReadBytes(m_input) != file) return "the input file was written";
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(m_work, error)) {
    if (entry.path() != m_input && entry.path() != m_output)
      return "written beside the output folder: " + entry.path().string();
  }
  return "";
}
