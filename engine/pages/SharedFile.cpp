#include "engine/pages/SharedFile.h"

#include <cstdlib>

#include "engine/MdbParent.h"

bool OpenDatabaseFileShared(MdbParent& engine, const std::u16string& path) {
  return engine.m_dbFile.Open(path, CFile::modeRead);
}

bool FreeBufferShared(MdbParent& engine, void* buffer) {
  if (!buffer) return false;
  return engine.m_rowBlocks.Release(buffer) || FreeEngineBuffer(buffer);
}

bool FreeEngineBuffer(void* buffer) {
  if (!buffer) return false;
  std::free(buffer);
  return true;
}

void* AllocEngineBuffer(size_t bytes) { return std::calloc(bytes ? bytes : 1, 1); }
