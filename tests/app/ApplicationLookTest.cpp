#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <wx/fileconf.h>

#include "app/Resource.h"
#include "platform/ui/CWorkspace.h"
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

namespace {

TEST(Workspace, UnwritableFolderLeavesTheDefaultsQuietly) {
  SKIP_WITHOUT_DISPLAY();
  std::string saved = std::getenv("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", "/proc/nowhere", 1);  // not even root can make a folder there
  CWorkspace workspace;
  workspace.SetRegistryKey(u"Key");
  EXPECT_FALSE(workspace.WriteInt(u"ApplicationLook", 210));
  // The next start finds nothing stored.
  CWorkspace next;
  next.SetRegistryKey(u"Key");
  EXPECT_EQ(next.GetInt(u"ApplicationLook", 215), 215);
  setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(Workspace, KeyBecomesOneFolderOfTheConfigurationFolder) {
  SKIP_WITHOUT_DISPLAY();
  CWorkspace workspace;
  EXPECT_EQ(workspace.GetSettingsPath(), "");
  EXPECT_FALSE(workspace.WriteInt(u"ApplicationLook", 210));  // no key yet
  workspace.SetRegistryKey(u"../../escape");
  EXPECT_EQ(workspace.GetSettingsPath(), TestConfigFolder() + "/.._.._escape/settings.ini");
  EXPECT_TRUE(workspace.WriteInt(u"ApplicationLook", 212));
  EXPECT_EQ(workspace.GetInt(u"ApplicationLook", 215), 212);
}

}  // namespace
