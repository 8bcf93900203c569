#include "tests/support/EngineFactory.h"

#include <fstream>

#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/pages/FileGeneration.h"

namespace {

bool ReadAt(const std::filesystem::path& file, std::streamoff at, char* out, std::streamsize n) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(at);
  return static_cast<bool>(in.read(out, n));
}

}  // namespace

int FileVersionByte(const std::filesystem::path& file) {
  char b = 0;
  return ReadAt(file, 0x14, &b, 1) ? static_cast<unsigned char>(b) : -1;
}

unsigned PageSizeFor(const std::filesystem::path& file) { return FileVersionByte(file) == 0 ? 2048 : 4096; }

std::unique_ptr<MdbParent> MakeEngineFor(const std::filesystem::path& file) {
  std::unique_ptr<MdbParent> engine;
  if (FileVersionByte(file) == 0) engine = std::make_unique<Mdb3_Info>();
  else engine = std::make_unique<Mdb_Info>();
  unsigned char key[4] = {};
  ReadAt(file, 0x3E, reinterpret_cast<char*>(key), 4);
  engine->m_dwPageKey = key[0] | (key[1] << 8) | (key[2] << 16) | (static_cast<uint32_t>(key[3]) << 24);
  return engine;
}

std::unique_ptr<MdbParent> MakeEngineAsAutoDetectDoes(const std::filesystem::path& file) {
  CFile probe;
  if (!probe.Open(file.u16string(), CFile::modeRead)) return nullptr;
  const int format = DetectGeneration(probe).format;
  if (format == 0) return nullptr;
  std::unique_ptr<MdbParent> engine;
  if (format == 3) engine = std::make_unique<Mdb3_Info>();
  else engine = std::make_unique<Mdb_Info>();
  unsigned char key[4] = {};
  ReadAt(file, 0x3E, reinterpret_cast<char*>(key), 4);
  engine->m_dwPageKey = key[0] | (key[1] << 8) | (key[2] << 16) | (static_cast<uint32_t>(key[3]) << 24);
  return engine;
}
