#pragma once
#include <wx/font.h>
#include <wx/window.h>

#include "app/CRecordListCtrl.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/CRichEditCtrl.h"

// The preview area: the record list (a table's rows) and the read-only SQL view (a
// query's text) on top of each other, one of them shown at a time.
class COmbrellStatic : public wxWindow {
 public:
  COmbrellStatic();
  // False when the record list cannot be made.
  bool Create(wxWindow* parent, UINT id);

  wxFont m_fontText;
  wxFont m_fontHeader;
  CRecordListCtrl m_wndRecordList;
  CRichEditCtrl m_wndSqlView;

 private:
  int OnCreate();
  void OnSize(wxSizeEvent& event);
};
