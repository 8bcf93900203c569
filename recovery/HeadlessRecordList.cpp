#include "recovery/HeadlessRecordList.h"

#include <algorithm>

#include "platform/core/WideText.h"

std::u16string HeadlessRecordList::Kept(const std::u16string& text) const {
  return m_bWholeTexts ? text : std::u16string(text::CutToWholeCharacters(text, kShownTextLength));
}

int HeadlessRecordList::InsertColumn(int column, const std::u16string& heading) {
  if (column < 0) return -1;
  column = std::min(column, GetColumnCount());
  m_headings.insert(m_headings.begin() + column, heading);
  for (auto& row : m_rows) {
    if (static_cast<int>(row.size()) > column) row.insert(row.begin() + column, std::u16string());
  }
  return column;
}

BOOL HeadlessRecordList::DeleteColumn(int column) {
  if (column < 0 || column >= GetColumnCount()) return FALSE;
  m_headings.erase(m_headings.begin() + column);
  for (auto& row : m_rows) {
    if (static_cast<int>(row.size()) > column) row.erase(row.begin() + column);
  }
  return TRUE;
}

int HeadlessRecordList::InsertItem(int item, const std::u16string& text) {
  if (item < 0) return -1;
  item = std::min(item, GetItemCount());
  m_rows.insert(m_rows.begin() + item, std::vector<std::u16string>{Kept(text)});
  return item;
}

BOOL HeadlessRecordList::SetItemText(int item, int subItem, const std::u16string& text) {
  if (item < 0 || item >= GetItemCount()) return FALSE;
  if (subItem < 0 || (subItem > 0 && subItem >= GetColumnCount())) return FALSE;
  auto& row = m_rows[item];
  if (static_cast<int>(row.size()) <= subItem) row.resize(subItem + 1);
  row[subItem] = Kept(text);
  return TRUE;
}

std::u16string HeadlessRecordList::GetItemText(int item, int subItem) {
  if (item < 0 || item >= GetItemCount() || subItem < 0) return u"";
  const auto& row = m_rows[item];
  return subItem < static_cast<int>(row.size()) ? row[subItem] : std::u16string();
}

BOOL HeadlessRecordList::DeleteItem(int item) {
  if (item < 0 || item >= GetItemCount()) return FALSE;
  m_rows.erase(m_rows.begin() + item);
  return TRUE;
}

BOOL HeadlessRecordList::DeleteAllItems() {
  m_rows.clear();
  return TRUE;
}
