#include "app/SaveFileChooser.h"

SaveFileChooser::SaveFileChooser() { m_request.overwritePrompt = true; }

SaveFileChooser::~SaveFileChooser() = default;

BOOL SaveFileChooser::AskForFileName(const std::vector<std::pair<std::u16string, std::u16string>>& filters,
                                     const std::u16string& defaultExtension, const std::u16string& title) {
  m_strFileName.clear();
  m_strFileTitle.clear();
  m_request.filters = filters;
  m_request.defaultExtension = defaultExtension;
  m_request.title = title;

  std::u16string path;
  if (!FileChooserService::Current().ChooseSaveFile(m_hOwner, m_request, path)) return FALSE;
  if (path.empty() || path.size() >= kBufferChars) return FALSE;
  m_strFileName = path;
  const size_t slash = path.find_last_of(u'/');
  m_strFileTitle = slash == std::u16string::npos ? path : path.substr(slash + 1);
  return TRUE;
}
