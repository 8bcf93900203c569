// Opening the file and reading pages.
#include "engine/jet4/Mdb_Info.h"
#include "engine/pages/PageReader.h"
#include "engine/pages/SharedFile.h"

bool Mdb_Info::OpenDatabaseFile(std::u16string path) { return OpenDatabaseFileShared(*this, path); }

// Before a scan has looked at the pages, a file read with a shifted base is not decoded.
bool Mdb_Info::ReadPage(int page) { return ReadEnginePage(*this, kPageSize, page, m_nPageBase == 0); }
