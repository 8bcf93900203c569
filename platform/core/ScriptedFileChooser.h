#pragma once
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/FileChooserService.h"

// The file chooser for tests: records every request and answers from a script;
// with no answer left it reports a cancel.
class ScriptedFileChooser : public FileChooserService {
 public:
  // A path, or nothing for a cancel.
  void Answer(std::optional<std::u16string> path) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(std::move(path));
  }

  std::optional<std::u16string> ChooseFileToOpen(const OpenRequest& request) override {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    if (m_answers.empty()) return std::nullopt;
    auto answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }

  std::vector<OpenRequest> Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
  }

  // The folder chooser and the save-file chooser answer from scripts of their own.
  struct Asked {
    HWND owner;
    std::u16string title;
    SaveFileRequest request;  // empty for a folder
    std::u16string startFolder;  // the folder a folder chooser opens in
  };
  void AnswerFolder(std::optional<std::u16string> folder) {
    std::lock_guard lock(m_mutex);
    m_folders.push_back(std::move(folder));
  }
  // The name as the user types it; the chooser adds the default extension.
  void AnswerSaveFile(std::optional<std::u16string> name) {
    std::lock_guard lock(m_mutex);
    m_saveFiles.push_back(std::move(name));
  }

  bool ChooseFolder(HWND owner, const std::u16string& title, std::u16string& folder) override {
    std::lock_guard lock(m_mutex);
    m_askedFolders.push_back({owner, title, {}, folder});
    return Take(m_folders, folder);
  }

  bool ChooseSaveFile(HWND owner, const SaveFileRequest& request, std::u16string& path) override {
    std::lock_guard lock(m_mutex);
    m_askedSaveFiles.push_back({owner, request.title, request, {}});
    if (!Take(m_saveFiles, path)) return false;
    path = WithDefaultExtension(path, request.defaultExtension);
    return true;
  }

  std::vector<Asked> AskedFolders() const {
    std::lock_guard lock(m_mutex);
    return m_askedFolders;
  }
  std::vector<Asked> AskedSaveFiles() const {
    std::lock_guard lock(m_mutex);
    return m_askedSaveFiles;
  }

 private:
  static bool Take(std::deque<std::optional<std::u16string>>& script, std::u16string& out) {
    if (script.empty()) return false;
    std::optional<std::u16string> answer = std::move(script.front());
    script.pop_front();
    if (!answer) return false;
    out = *answer;
    return true;
  }

  mutable std::mutex m_mutex;
  std::deque<std::optional<std::u16string>> m_answers;
  std::vector<OpenRequest> m_requests;
  std::deque<std::optional<std::u16string>> m_folders;
  std::deque<std::optional<std::u16string>> m_saveFiles;
  std::vector<Asked> m_askedFolders;
  std::vector<Asked> m_askedSaveFiles;
};
