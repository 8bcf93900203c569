#pragma once
// Whether the values of a row that carries the deleted mark (or lies on a page its
// table gave up) can be those of a row of the loaded table. Access reuses the room
// of deleted rows and freed pages, so bytes that pass the shape test can still be
// another row's tail or the fill of a page: a Text or Memo value of control
// characters, or a date no Access date can be, shows them. The values are read as
// the preview and the writer read them; the row itself is left as it was.
#include "engine/records/MdbFieldValue.h"

class MdbParent;

// Judged: Text and Memo values (no control character other than tab, line feed
// and carriage return) and Date/Time values (a day of the years 100 to 9999).
// `values` is a row ReadRowOnPage cracked on the walk's current page; the page
// buffer holds that page again afterwards.
bool DeletedRowValuesFit(MdbParent& engine, MdbFieldValue* values);
