#pragma once
// The record list of the preview area as the workflow fills and reads it: a table's
// rows under one column per table column. The scan also reads the MSysQueries rows
// through it, so the preview's row rules choose those rows too. A preview keeps of
// each text only the start that a cell can show; the scan's read keeps them whole.
#include <cstddef>
#include <string>

#include "platform/core/WinTypes.h"

class RecordList {
 public:
  // UTF-16 units of a text that a preview keeps: more than the widest cell shows.
  static constexpr size_t kShownTextLength = 1024;

  virtual ~RecordList() = default;

  // Texts set from now on are kept whole (true) or cut to kShownTextLength units
  // between whole characters (false, the start).
  virtual void KeepWholeTexts(bool whole) = 0;

  // A left-aligned column at the list's column width; its index, -1 on failure.
  virtual int InsertColumn(int column, const std::u16string& heading) = 0;
  virtual BOOL DeleteColumn(int column) = 0;
  virtual int GetColumnCount() = 0;
  virtual int GetItemCount() = 0;
  // A row with text as its first cell; an index past the end appends.
  virtual int InsertItem(int item, const std::u16string& text) = 0;
  // A cell beyond the last column is neither kept nor read.
  virtual BOOL SetItemText(int item, int subItem, const std::u16string& text) = 0;
  virtual std::u16string GetItemText(int item, int subItem) = 0;
  virtual BOOL DeleteItem(int item) = 0;
  virtual BOOL DeleteAllItems() = 0;
};
