#include "platform/ui/WxFileChooser.h"

#include <filesystem>
#include <functional>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "platform/ui/WxDispatcher.h"
#include "platform/ui/WxText.h"
#include "platform/ui/WxWindowMap.h"

std::u16string WxFileChooser::ToolkitWildcard(const std::u16string& filter) {
  std::u16string wildcard = filter;
  while (!wildcard.empty() && wildcard.back() == u'|') wildcard.pop_back();
  return wildcard;
}

std::optional<std::u16string> WxFileChooser::ChooseFileToOpen(const OpenRequest& request) {
  std::optional<std::u16string> chosen;
  auto show = [&] {
    long style = wxFD_OPEN;
    if (request.flags & OFN_FILEMUSTEXIST) style |= wxFD_FILE_MUST_EXIST;
    // Read-only files are never offered differently here, so OFN_HIDEREADONLY needs nothing.
    wxFileDialog chooser(WxWindowMap::Window(request.owner), wxFileSelectorPromptStr, wxEmptyString,
                         ToWxString(request.initialFile), ToWxString(ToolkitWildcard(request.filter)), style);
    if (chooser.ShowModal() == wxID_OK) chosen = FromWxString(chooser.GetPath());
  };
  if (WxDispatcher* ui = WxDispatcher::Instance()) {
    ui->Call(show);
  } else {
    show();
  }
  return chosen;
}

namespace {

// Runs a dialog on the user-interface thread; a worker waits for it.
void OnUiThread(const std::function<void()>& show) {
  if (WxDispatcher* ui = WxDispatcher::Instance()) {
    ui->Call(show);
  } else {
    show();
  }
}

// "Description|pattern|..." as the toolkit takes filters.
wxString SaveWildcard(const SaveFileRequest& request) {
  wxString wildcard;
  for (const auto& [description, pattern] : request.filters) {
    if (!wildcard.empty()) wildcard += "|";
    wildcard += ToWxString(description) + "|" + ToWxString(pattern);
  }
  return wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wildcard;
}

bool ConfirmReplace(wxWindow* parent, const std::u16string& path) {
  wxMessageDialog ask(parent, ToWxString(path) + " already exists.\nDo you want to replace it?", "Confirm Save As",
                      wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
  return ask.ShowModal() == wxID_YES;
}

}  // namespace

bool WxFileChooser::ChooseFolder(HWND owner, const std::u16string& title, std::u16string& folder) {
  bool chosen = false;
  OnUiThread([&] {
    // Opened in a folder, the toolkit's chooser takes a path typed and confirmed with
    // Enter; opened without one it shows recent files, and a typed path is lost.
    wxDirDialog dialog(WxWindowMap::Window(owner), ToWxString(title), ToWxString(folder), wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK) return;
    folder = FromWxString(dialog.GetPath());
    chosen = true;
  });
  return chosen;
}

bool WxFileChooser::ChooseSaveFile(HWND owner, const SaveFileRequest& request, std::u16string& path) {
  bool chosen = false;
  OnUiThread([&] {
    wxWindow* parent = WxWindowMap::Window(owner);
    const long style = wxFD_SAVE | (request.overwritePrompt ? wxFD_OVERWRITE_PROMPT : 0);
    wxFileDialog dialog(parent, request.title.empty() ? wxString(wxFileSelectorPromptStr) : ToWxString(request.title),
                        wxEmptyString, wxEmptyString, SaveWildcard(request), style);
    while (dialog.ShowModal() == wxID_OK) {
      const std::u16string named = FromWxString(dialog.GetPath());
      const std::u16string full = WithDefaultExtension(named, request.defaultExtension);
      // The dialog asked about the name as typed; the added extension can name
      // another file that exists.
      std::error_code ignored;
      if (full != named && request.overwritePrompt &&
          std::filesystem::exists(std::filesystem::path(text::ToUtf8(full)), ignored) && !ConfirmReplace(parent, full)) {
        continue;
      }
      path = full;
      chosen = true;
      return;
    }
  });
  return chosen;
}
