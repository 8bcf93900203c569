#pragma once
// Window handles and synchronous messages. A handle names a MessageTarget and the
// dispatcher of the thread that owns it. SendMessageW runs the target's handler on
// that thread and returns its result: directly when called there, otherwise by
// handing the call over and waiting. A null or destroyed handle receives nothing
// and gives 0.
#include "platform/core/MessageDispatcher.h"
#include "platform/core/MessageTarget.h"
#include "platform/core/WinTypes.h"

HWND CreateWindowHandle(MessageTarget* target, MessageDispatcher* dispatcher);
void DestroyWindowHandle(HWND hwnd);
bool IsWindow(HWND hwnd);
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs fn on the thread that owns hwnd and waits; false when the handle is gone.
bool CallOnWindowThread(HWND hwnd, const std::function<void()>& fn);
