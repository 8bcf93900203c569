#pragma once
#include "platform/core/FileChooserService.h"

// The toolkit's file chooser, shown modally by the user-interface thread over the
// owner's window; a worker that asks waits for the answer.
class WxFileChooser : public FileChooserService {
 public:
  std::optional<std::u16string> ChooseFileToOpen(const OpenRequest& request) override;
  bool ChooseFolder(HWND owner, const std::u16string& title, std::u16string& folder) override;
  bool ChooseSaveFile(HWND owner, const SaveFileRequest& request, std::u16string& path) override;

  // The toolkit's wildcard for a filter of the class library: the same pairs
  // without the closing "||".
  static std::u16string ToolkitWildcard(const std::u16string& filter);
};
