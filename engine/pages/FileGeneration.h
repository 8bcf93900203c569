#pragma once
// Which engine reads a file when the user leaves the version to Auto Detect.
#include "platform/core/ByteView.h"

class CFile;

struct GenerationChoice {
  int format = 0;              // 3 Jet 3, 4 Jet 4 / ACE, 0 when the file is not recognised
  bool fromPageSize = false;   // the header was not recognised; the size of the pages decided
  bool noAccessPages = false;  // neither the header nor any page of either size shows an Access file
};

// A header that names an Access file decides by its version byte (0 Jet 3, a
// positive one Jet 4 / ACE) when the byte at offset 1024 is 0. A header that does
// not (zeroed, overwritten, shifted) leaves it to the page size the pages show; a
// file without any page is no Access file, whichever engine would read it.
GenerationChoice DetectGeneration(const CFile& file);

// Whether the file's first bytes name an Access file: the end of its format name and
// the header mark where an intact header keeps them.
bool HeaderNamesAccessFile(ByteView header);
