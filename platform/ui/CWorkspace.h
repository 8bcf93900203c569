#pragma once
#include <memory>
#include <string>

class wxFileConfig;

// The program's stored settings: integers under the application's key, kept in a
// file of the user's configuration folder. Before a key is set nothing is stored
// and reads give their defaults. User-interface thread only.
class CWorkspace {
 public:
  CWorkspace();
  virtual ~CWorkspace();

  // The key becomes one folder name, so it cannot reach outside the folder.
  void SetRegistryKey(const std::u16string& key);
  int GetInt(const std::u16string& name, int defaultValue);
  bool WriteInt(const std::u16string& name, int value);
  // The settings file, empty before a key is set.
  std::string GetSettingsPath() const;

 private:
  std::string m_settingsPath;
  std::unique_ptr<wxFileConfig> m_config;
};
