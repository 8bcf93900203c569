#pragma once
#include <string>

#include "platform/core/WinTypes.h"

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows message boxes. The program uses the installed service; the toolkit's one
// shows real boxes on the user-interface thread, tests install a scripted one.
class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // An empty caption stands for the program's title.
  virtual int Show(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) = 0;

  static MessageBoxService& Current();
  // Installs a service (null restores the default, which answers IDOK/IDYES unseen).
  static void Install(MessageBoxService* service);
};

int MessageBoxW(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type);
