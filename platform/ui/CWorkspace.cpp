#include "platform/ui/CWorkspace.h"

#include <cstdlib>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "platform/core/WideText.h"
#include "platform/ui/PathComponent.h"

namespace {

constexpr char kSection[] = "/Workspace/";

std::string ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config";
}

wxString EntryPath(const std::u16string& name) { return wxString(kSection) + wxString::FromUTF8(text::ToUtf8(name)); }

}  // namespace

CWorkspace::CWorkspace() = default;

CWorkspace::~CWorkspace() = default;

// The settings are a convenience: a folder or file that cannot be read or written
// leaves the defaults in place without troubling the user.
void CWorkspace::SetRegistryKey(const std::u16string& key) {
  wxLogNull quiet;
  std::string folder = ConfigFolder() + "/" + text::ToUtf8(OnePathComponent(key));
  wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  m_settingsPath = folder + "/settings.ini";
  m_config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(m_settingsPath),
                                            wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  // Every write is saved at once; nothing is left to save, or to fail, at the end.
  m_config->DisableAutoSave();
}

int CWorkspace::GetInt(const std::u16string& name, int defaultValue) {
  if (!m_config) return defaultValue;
  long value = defaultValue;
  m_config->Read(EntryPath(name), &value, static_cast<long>(defaultValue));
  return static_cast<int>(value);
}

bool CWorkspace::WriteInt(const std::u16string& name, int value) {
  if (!m_config) return false;
  wxLogNull quiet;
  return m_config->Write(EntryPath(name), static_cast<long>(value)) && m_config->Flush();
}

std::string CWorkspace::GetSettingsPath() const { return m_settingsPath; }
