#pragma once
#include <memory>
#include <mutex>
#include <string>

#include <wx/window.h>

#include "platform/core/WinTypes.h"
#include "platform/ui/CoalescedRefresh.h"

// The strip under the ribbon that names what the window shows. Any thread may set
// its text; the strip shows the latest text a few times a second.
class CCaptionBar : public wxWindow {
 public:
  enum Alignment { AlignLeft, AlignCenter, AlignRight };

  CCaptionBar(wxWindow* parent, UINT id);

  void SetText(const std::u16string& text, Alignment alignment);
  // The text the strip shows now (the latest set text once the strip has caught up).
  std::u16string GetShownText() const;
  Alignment GetAlignment() const;
  void SetFlatBorder(bool flat);
  // User-interface thread: shows the latest text now.
  void FlushView();

 private:
  void OnPaint(wxPaintEvent& event);
  void ApplyPendingText();
  wxSize DoGetBestSize() const override;

  mutable std::mutex m_mutex;
  std::u16string m_strPending;
  Alignment m_pendingAlignment = AlignLeft;
  std::u16string m_strShown;
  Alignment m_alignment = AlignLeft;
  bool m_bFlatBorder = false;
  std::unique_ptr<CoalescedRefresh> m_refresh;
};
