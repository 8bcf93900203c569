#pragma once
#include <gtest/gtest.h>

#include <chrono>

#include "WxTestEnvironment.h"
#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "platform/core/ScriptedMessageBoxes.h"
#include "platform/core/ScriptedShell.h"

// A test that starts the program as it starts for the user (InitInstance), with
// scripted message boxes and shell, and closes the window at the end.
class FrameTest : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    MessageBoxService::Install(&m_boxes);
    ShellService::Install(&m_shell);
    ASSERT_TRUE(theApp.InitInstance());
    m_frame = static_cast<CMainFrame*>(theApp.m_pMainWnd);
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShown(); }));
    Settle();
  }

  void TearDown() override {
    if (m_frame) {
      theApp.SetRunning(0);
      m_frame->Destroy();
      theApp.m_pMainWnd = nullptr;
      PumpFor(std::chrono::milliseconds(50));
    }
    MessageBoxService::Install(nullptr);
    ShellService::Install(nullptr);
  }

  // Lets the refreshes queued by the controls reach the screen.
  void Settle() { PumpFor(m_settleTime); }

  // Tests that never look at pixels may shorten it.
  std::chrono::milliseconds m_settleTime{250};

  ScriptedMessageBoxes m_boxes;
  ScriptedShell m_shell;
  CMainFrame* m_frame = nullptr;
};
