#include <atomic>

#include "platform/core/MessageBoxService.h"
#include "platform/core/ShellService.h"

namespace {

class SilentMessageBoxes : public MessageBoxService {
 public:
  int Show(HWND, const std::u16string&, const std::u16string&, UINT type) override {
    return (type & 0x0F) == MB_YESNO ? IDYES : IDOK;
  }
};

class NoShell : public ShellService {
 public:
  bool Open(const std::u16string&) override { return false; }
};

SilentMessageBoxes g_silentBoxes;
NoShell g_noShell;
std::atomic<MessageBoxService*> g_boxes{&g_silentBoxes};
std::atomic<ShellService*> g_shell{&g_noShell};

}  // namespace

MessageBoxService& MessageBoxService::Current() { return *g_boxes.load(); }
void MessageBoxService::Install(MessageBoxService* service) { g_boxes = service ? service : &g_silentBoxes; }

int MessageBoxW(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
  return MessageBoxService::Current().Show(owner, text, caption, type);
}

ShellService& ShellService::Current() { return *g_shell.load(); }
void ShellService::Install(ShellService* service) { g_shell = service ? service : &g_noShell; }

bool ShellExecuteW(HWND, const std::u16string& verb, const std::u16string& target) {
  if (verb != u"open") return false;
  return ShellService::Current().Open(target);
}
