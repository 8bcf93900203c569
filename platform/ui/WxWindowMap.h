#pragma once
// Which toolkit window a window handle stands for, and back. Windows that other
// code addresses by handle (the frame, the panes) are entered here when they are
// made; message boxes find their owner and controls find their parent through it.
#include "platform/core/WinTypes.h"

class wxWindow;

class WxWindowMap {
 public:
  static void Attach(HWND hwnd, wxWindow* window);
  static void Detach(HWND hwnd);
  static wxWindow* Window(HWND hwnd);            // null when unknown
  static HWND Handle(const wxWindow* window);    // null when unknown
  // The program's main window: the application's top window.
  static HWND MainWindow();
};
