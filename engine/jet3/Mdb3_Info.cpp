#include "engine/jet3/Mdb3_Info.h"

#include "engine/pages/SharedFile.h"

Mdb3_Info::Mdb3_Info() : MdbParent(DefinitionLayout::Jet3) {
  m_pPageBuf = static_cast<uint8_t*>(AllocEngineBuffer(kPageSize));
}

Mdb3_Info::~Mdb3_Info() {
  FreeEngineBuffer(m_pPageBuf);
  m_pPageBuf = nullptr;
}

bool Mdb3_Info::FreeBuffer(void* buffer) { return FreeBufferShared(*this, buffer); }
