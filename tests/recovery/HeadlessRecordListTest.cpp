// The record list without a window keeps texts as the window's list does: the
// start that a cell shows in a preview, every character while whole texts are asked for.
#include <gtest/gtest.h>

#include <string>

#include "recovery/HeadlessRecordList.h"

TEST(HeadlessRecordList, KeepsWhatACellShowsUnlessWholeTextsAreAskedFor) {
  const size_t shown = RecordList::kShownTextLength;
  const std::u16string longText = std::u16string(shown - 1, u'a') + u"\U0001F600" + u"tail";
  HeadlessRecordList list;
  list.InsertColumn(0, u"A");
  list.InsertColumn(1, u"B");
  list.InsertItem(0, longText);
  list.SetItemText(0, 1, longText);
  list.KeepWholeTexts(true);
  list.InsertItem(1, longText);
  list.SetItemText(1, 1, longText);
  list.KeepWholeTexts(false);
  list.SetItemText(1, 0, longText + u"!");

  const std::u16string cut(shown - 1, u'a');  // the pair that straddles the end goes whole
  EXPECT_EQ(list.GetItemText(0, 0), cut);
  EXPECT_EQ(list.GetItemText(0, 1), cut);
  EXPECT_EQ(list.GetItemText(1, 0), cut);
  EXPECT_EQ(list.GetItemText(1, 1), longText);
}
