#include "engine/jet4/Mdb_Info.h"

#include "engine/pages/SharedFile.h"

Mdb_Info::Mdb_Info() : MdbParent(DefinitionLayout::Jet4) {
  m_pPageBuf = static_cast<uint8_t*>(AllocEngineBuffer(kPageSize));
}

Mdb_Info::~Mdb_Info() {
  FreeEngineBuffer(m_pPageBuf);
  m_pPageBuf = nullptr;
}

bool Mdb_Info::FreeBuffer(void* buffer) { return FreeBufferShared(*this, buffer); }
