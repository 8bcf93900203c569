#pragma once
#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/WinTypes.h"

// Flags of the file choosers, with the values of the desktop's dialogs.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// What an open-file chooser is asked for.
struct OpenRequest {
  HWND owner = nullptr;
  DWORD flags = 0;
  std::u16string initialFile;
  // The class library's filter: "Description|pattern|...||".
  std::u16string filter;
};

// What a save-file chooser is asked for.
struct SaveFileRequest {
  // Description and pattern pairs, such as {u"Text Files (*.TXT)", u"*.txt"}.
  std::vector<std::pair<std::u16string, std::u16string>> filters;
  // Added, after a dot, to a chosen name that has no extension; empty adds nothing.
  std::u16string defaultExtension;
  std::u16string title;  // empty: the chooser's own
  bool overwritePrompt = false;
};

// The system's file and folder choosers. The program uses the installed service:
// the toolkit's one shows real dialogs on the user-interface thread (a worker that
// asks waits), tests install a scripted one. A chooser a service does not offer
// reports a cancel.
class FileChooserService {
 public:
  virtual ~FileChooserService() = default;
  // The file picked; nothing when the chooser was cancelled.
  virtual std::optional<std::u16string> ChooseFileToOpen(const OpenRequest&) { return std::nullopt; }
  // folder: on entry the folder the chooser opens in (empty: the chooser's own
  // choice), on return the folder picked or typed; false when the chooser was cancelled.
  virtual bool ChooseFolder(HWND, const std::u16string& /*title*/, std::u16string& /*folder*/) { return false; }
  // The file named, with the default extension where the name has none; false
  // when the chooser was cancelled.
  virtual bool ChooseSaveFile(HWND, const SaveFileRequest&, std::u16string& /*path*/) { return false; }

  static FileChooserService& Current() { return *Installed().load(); }
  // Null restores the default, which cancels every chooser unseen.
  static void Install(FileChooserService* service) { Installed() = service ? service : &Cancelling(); }

 private:
  static FileChooserService& Cancelling() {
    static FileChooserService cancel;
    return cancel;
  }
  static std::atomic<FileChooserService*>& Installed() {
    static std::atomic<FileChooserService*> installed{&Cancelling()};
    return installed;
  }
};

// The name with ".extension" added when its last path component has no dot; a path
// that names no file (empty, or ending in '/') stays as it is.
inline std::u16string WithDefaultExtension(const std::u16string& path, const std::u16string& extension) {
  if (extension.empty() || path.empty() || path.back() == u'/') return path;
  const size_t slash = path.find_last_of(u'/');
  const size_t dot = path.find_last_of(u'.');
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) return path;
  return path + u"." + extension;
}
