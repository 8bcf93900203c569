#pragma once
// The preview's record list without a window: rows of cells under the columns
// inserted so far, kept as the list control keeps them: a cell beyond the columns
// is neither kept nor read, an item index past the end appends, and a text is cut
// to what a cell shows unless whole texts were asked for.
#include <string>
#include <vector>

#include "recovery/RecordList.h"

class HeadlessRecordList : public RecordList {
 public:
  void KeepWholeTexts(bool whole) override { m_bWholeTexts = whole; }
  int InsertColumn(int column, const std::u16string& heading) override;
  BOOL DeleteColumn(int column) override;
  int GetColumnCount() override { return static_cast<int>(m_headings.size()); }
  int GetItemCount() override { return static_cast<int>(m_rows.size()); }
  int InsertItem(int item, const std::u16string& text) override;
  BOOL SetItemText(int item, int subItem, const std::u16string& text) override;
  std::u16string GetItemText(int item, int subItem) override;
  BOOL DeleteItem(int item) override;
  BOOL DeleteAllItems() override;

  const std::vector<std::u16string>& headings() const { return m_headings; }

 private:
  std::u16string Kept(const std::u16string& text) const;

  bool m_bWholeTexts = false;
  std::vector<std::u16string> m_headings;
  // Each row as far as its cells were set.
  std::vector<std::vector<std::u16string>> m_rows;
};
