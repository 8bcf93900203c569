#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/FileChooserService.h"
#include "platform/core/WinTypes.h"

// The save-file dialog of the Log command: no owner window, the chooser's own
// title unless one is given, and a prompt before an existing file is replaced.
// The chosen path lands in m_strFileName, its last component in m_strFileTitle.
class SaveFileChooser {
 public:
  // Room of each name, its terminating null included.
  static constexpr size_t kBufferChars = 2600;

  SaveFileChooser();
  ~SaveFileChooser();
  SaveFileChooser(const SaveFileChooser&) = delete;
  SaveFileChooser& operator=(const SaveFileChooser&) = delete;

  // Empties both names, then asks. FALSE when the dialog was cancelled or the path
  // does not fit the buffer; the names then stay empty.
  BOOL AskForFileName(const std::vector<std::pair<std::u16string, std::u16string>>& filters,
                      const std::u16string& defaultExtension, const std::u16string& title);

  std::u16string m_strFileName;
  std::u16string m_strFileTitle;

 private:
  HWND m_hOwner = nullptr;
  SaveFileRequest m_request;
};
