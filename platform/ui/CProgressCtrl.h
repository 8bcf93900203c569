#pragma once
#include <memory>
#include <mutex>

#include <wx/control.h>

#include "platform/core/WinTypes.h"
#include "platform/ui/CoalescedRefresh.h"

// A progress bar drawn by us (the toolkit's gauge is a thin line in the default
// theme). Any thread may set the range and the position; the bar shows the latest
// values a few times a second. Show and hide run on the user-interface thread.
class CProgressCtrl : public wxControl {
 public:
  CProgressCtrl(wxWindow* parent, UINT id);

  // Both ends may be any 32-bit values; the position is kept inside them.
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper);
  // Returns the previous position.
  int SetPos(int pos);
  int GetPos();

  void ShowWindow(int showCommand);
  bool IsWindowVisible();
  // User-interface thread: repaints with the latest values now.
  void FlushView();

 private:
  void OnPaint(wxPaintEvent& event);
  // The part of the bar that is filled, 0 to 1.
  double FilledShare();

  std::mutex m_mutex;
  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nPos = 0;
  std::unique_ptr<CoalescedRefresh> m_refresh;
};
