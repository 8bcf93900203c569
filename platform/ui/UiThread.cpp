#include "platform/ui/UiThread.h"

#include "platform/ui/WxDispatcher.h"

void RunOnUiThread(const std::function<void()>& fn) {
  if (WxDispatcher* ui = WxDispatcher::Instance()) {
    ui->Call(fn);
  } else {
    fn();
  }
}
