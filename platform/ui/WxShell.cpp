#include "platform/ui/WxShell.h"

#include <wx/log.h>
#include <wx/utils.h>

#include "platform/core/WideText.h"
#include "platform/ui/WxDispatcher.h"

bool WxShell::Open(const std::u16string& target) {
  if (target.empty()) return false;
  bool opened = false;
  auto open = [&] {
    wxLogNull quiet;  // a failure is the caller's to report, not a log window's
    opened = wxLaunchDefaultBrowser(wxString::FromUTF8(text::ToUtf8(target)));
  };
  WxDispatcher* ui = WxDispatcher::Instance();
  if (ui) {
    ui->Call(open);
  } else {
    open();
  }
  return opened;
}
