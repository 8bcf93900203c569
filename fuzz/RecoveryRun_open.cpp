// Open: the engine the settings choose, the page key from the header, the file.
#include "engine/format/JetLayout.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/pages/FileGeneration.h"
#include "fuzz/RecoveryRun.h"
#include "platform/core/CException.h"
#include "platform/core/WideText.h"

namespace {

constexpr char16_t kChosenByPageSize[] =
    u"File header is not recognised: Auto Detect chose File version \"%s\" by the %d-byte pages the file shows.";

// One byte of the file, or `fallback` when the file is shorter or cannot be read.
uint8_t ByteAt(CFile& file, uint64_t offset, uint8_t fallback) {
  uint8_t value = fallback;
  try {
    file.Seek(static_cast<int64_t>(offset), CFile::begin);
    if (file.Read(&value, 1) != 1) value = fallback;
  } catch (const CException&) {
    value = fallback;
  }
  return value;
}

}  // namespace

// The frame's choice: a manual one as it is, Auto Detect by the header or, when the
// header is not recognised, by the page size the pages show.
int RecoveryRun::DetectFileVersion() {
  if (m_settings.versionIndex == RecoverySettings::kAccess97) return 3;
  if (m_settings.versionIndex == RecoverySettings::kAccess2000To2010) return 4;
  CFile probe;
  if (!probe.Open(m_file, CFile::modeRead)) return 0;
  const GenerationChoice choice = DetectGeneration(probe);
  m_chosenByPageSize = choice.fromPageSize;
  return choice.format;
}

bool RecoveryRun::ChooseEngine() {
  m_format = DetectFileVersion();
  if (m_format == 0) return false;
  if (m_format == 3) {
    m_engine = std::make_unique<Mdb3_Info>();
  } else {
    m_engine = std::make_unique<Mdb_Info>();
  }
  // The key's bytes in file order; a short file leaves the rest as the engine has them.
  CFile probe;
  if (!probe.Open(m_file, CFile::modeRead)) return false;
  uint32_t key = m_engine->m_dwPageKey;
  for (unsigned i = 0; i < 4; ++i) {
    const auto keep = static_cast<uint8_t>(key >> (8 * i));
    const uint8_t byte = ByteAt(probe, jet::kPageKeyAt + i, keep);
    key = (key & ~(0xFFu << (8 * i))) | (static_cast<uint32_t>(byte) << (8 * i));
  }
  m_engine->m_dwPageKey = key;
  if (m_chosenByPageSize) {
    const bool jet3 = m_format == 3;
    const char16_t* const version = jet3 ? u"Access 97" : u"Access(2000-2010)";
    const int pageSize = static_cast<int>(jet3 ? Mdb3_Info::kPageSize : Mdb_Info::kPageSize);
    m_engine->m_damageLog.Tell(*m_engine, text::Format(kChosenByPageSize, version, pageSize));
  }
  return true;
}

bool RecoveryRun::Open() {
  m_host.m_nSourceFormat = static_cast<uint8_t>(m_format);
  m_host.m_bShowDeleted = m_settings.showDeletedRecords ? 1 : 0;
  m_host.m_pTree = &m_tree;
  m_host.m_pLogList = &m_log;
  if (!m_engine->OpenDatabaseFile(m_file)) return false;
  m_engine->m_hProgressWnd = nullptr;
  m_engine->m_pFrame = &m_host;
  m_engine->m_damageLog.Flush(*m_engine);
  return true;
}
