// Opening the file and reading pages.
#include "engine/jet3/Mdb3_Info.h"
#include "engine/pages/PageReader.h"
#include "engine/pages/SharedFile.h"

bool Mdb3_Info::OpenDatabaseFile(std::u16string path) { return OpenDatabaseFileShared(*this, path); }

// Pages shift with the base exactly as Jet 4 pages do; before a scan has looked at
// the pages, they are decoded whatever the header looked like.
bool Mdb3_Info::ReadPage(int page) { return ReadEnginePage(*this, kPageSize, page, true); }
