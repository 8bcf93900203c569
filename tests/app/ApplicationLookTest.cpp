#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include "app/Resource.h"
#include "support/FrameFixture.h"

namespace {

// The look id as the settings file holds it, -1 when absent.
long StoredLook() {
  wxFileConfig config(wxEmptyString, wxEmptyString, wxString::FromUTF8(theApp.GetSettingsPath()), wxEmptyString,
                      wxCONFIG_USE_LOCAL_FILE);
  return config.ReadLong("/Workspace/ApplicationLook", -1);
}

using ApplicationLook = FrameTest;

TEST_F(ApplicationLook, StartWritesTheStoredIdBack) {
  EXPECT_EQ(theApp.m_nAppLook, static_cast<DWORD>(kDefaultApplicationLook));
  EXPECT_EQ(StoredLook(), kDefaultApplicationLook);
}

TEST_F(ApplicationLook, AnyIdIsRememberedAndKeptForTheNextStart) {
  m_frame->OnCommand(210);
  EXPECT_EQ(theApp.m_nAppLook, 210u);
  EXPECT_EQ(StoredLook(), 210);

  // The next frame reads it and writes the same id back.
  m_frame->Destroy();
  theApp.m_pMainWnd = nullptr;
  ASSERT_TRUE(theApp.InitInstance());
  m_frame = static_cast<CMainFrame*>(theApp.m_pMainWnd);
  EXPECT_EQ(theApp.m_nAppLook, 210u);
  EXPECT_EQ(StoredLook(), 210);
}

}  // namespace
