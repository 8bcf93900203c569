#pragma once
// Drives the Open command as a person would: the settings dialog filled in and its
// buttons clicked inside its own modal loop, then the scan worker waited for; and
// reads back what the frame shows (the tree, the log).
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include "FrameFixture.h"
#include "JobFixture.h"
#include "app/COmbrellFileSettingsDlg.h"
#include "app/COmbrellListCtrl.h"
#include "app/Resource.h"
#include "engine/pages/SharedFile.h"
#include "platform/core/ScriptedFileChooser.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/WorkerThreads.h"
#include "platform/ui/WxText.h"
#include "tests/support/TempDir.h"
#include "treectrl/CCheckTree.h"

// UTF-8 copies, so that failures print readable texts.
inline std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts) out.push_back(text::ToUtf8(t));
  return out;
}
inline std::string Utf8(const std::u16string& s) { return text::ToUtf8(s); }

// What a person does in the controls of a dialog.
namespace user {

inline void Type(CDialog& dialog, int id, const std::u16string& text) {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(dialog.GetDlgItem(id))) edit->SetValue(ToWxString(text));
}
inline void Choose(CDialog& dialog, int id, int index) {
  if (auto* list = dynamic_cast<wxChoice*>(dialog.GetDlgItem(id))) list->SetSelection(index);
}
inline void Tick(CDialog& dialog, int id, bool on) {
  if (auto* box = dynamic_cast<wxCheckBox*>(dialog.GetDlgItem(id))) box->SetValue(on);
}
inline void Click(CDialog& dialog, int id) {
  wxWindow* button = dialog.GetDlgItem(id);
  if (!button) return;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}
inline bool IsOpen(CDialog& dialog) { return dialog.GetWindow() && dialog.GetWindow()->IsModal(); }

}  // namespace user

// Answers the program's dialogs: each one that opens gets the next action, run in
// its modal loop. Whatever an action leaves open is cancelled, so no test hangs.
class DialogScript : public wxModalDialogHook {
 public:
  using Action = std::function<void(CDialog&)>;

  DialogScript() { Register(); }
  ~DialogScript() override { Unregister(); }

  void Then(Action action) { m_actions.push_back(std::move(action)); }
  int Shown() const { return m_shown; }

 protected:
  int Enter(wxDialog* window) override {
    CDialog* dialog = CDialog::FromWindow(window);
    if (!dialog) return wxID_NONE;
    ++m_shown;
    Action action;
    if (!m_actions.empty()) {
      action = std::move(m_actions.front());
      m_actions.pop_front();
    }
    window->CallAfter([dialog, action] {
      if (action) action(*dialog);
      if (user::IsOpen(*dialog)) dialog->EndDialog(IDCANCEL);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::deque<Action> m_actions;
  int m_shown = 0;
};

// The choices of the settings dialog, as list positions.
struct OpenChoice {
  std::filesystem::path path{};
  int mode = 0;     // 0 Standard, 1 Advanced
  int version = 0;  // 0 Auto Detect, 1 Access 97, 2 Access(2000-2010)
  bool systemTables = false;
  bool deletedRecords = true;
};

class OpenTest : public FrameTest {
 protected:
  using Dlg = COmbrellFileSettingsDlg;

  // The workflow is read back from the controls, never from the screen.
  OpenTest() { m_settleTime = std::chrono::milliseconds(20); }

  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    FileChooserService::Install(&m_chooser);
  }

  void TearDown() override {
    WaitForWorkers();
    // The scan's page list goes back to the engine when the window closes; the
    // test's window is destroyed without closing.
    if (m_frame && m_frame->m_pTdefPages) {
      FreeEngineBuffer(m_frame->m_pTdefPages);
      m_frame->m_pTdefPages = nullptr;
    }
    FileChooserService::Install(nullptr);
    FrameTest::TearDown();
    // The application object outlives the test: the next one starts from the defaults.
    ResetAppSettings();
  }

  static void Fill(CDialog& dialog, const OpenChoice& choice) {
    user::Type(dialog, Dlg::IDC_FILE_PATH, choice.path.u16string());
    user::Choose(dialog, Dlg::IDC_RECOVERY_MODE, choice.mode);
    user::Choose(dialog, Dlg::IDC_FILE_VERSION, choice.version);
    user::Tick(dialog, Dlg::IDC_SHOW_SYSTEM_TABLES, choice.systemTables);
    user::Tick(dialog, Dlg::IDC_SHOW_DELETED_RECORDS, choice.deletedRecords);
  }

  // Open with the dialog filled in and OK clicked; returns once the scan has ended.
  void Open(const OpenChoice& choice) {
    m_dialogs.Then([choice](CDialog& dialog) {
      Fill(dialog, choice);
      user::Click(dialog, CDialog::kOkId);
    });
    m_frame->OnCommand(ID_OPEN_FILE);
    WaitForWorkers();
  }

  static void WaitForWorkers() {
    ASSERT_TRUE(PumpUntil([] { return WorkerThreads::Running() == 0; }, std::chrono::seconds(120)));
  }

  // The tree, one line per item in display order, indented two blanks per level.
  std::vector<std::u16string> TreeLines() {
    std::vector<std::u16string> lines;
    CCheckTree& tree = *m_frame->m_pTree;
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
      for (; item; item = tree.GetNextSiblingItem(item)) {
        lines.push_back(std::u16string(2 * depth, u' ') + tree.GetItemText(item));
        walk(tree.GetChildItem(item), depth + 1);
      }
    };
    walk(tree.GetRootItem(), 0);
    return lines;
  }

  // The texts of the direct children of the root with this text, top to bottom.
  std::vector<std::u16string> ChildrenOf(const std::u16string& rootText) {
    std::vector<std::u16string> texts;
    CCheckTree& tree = *m_frame->m_pTree;
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
      if (tree.GetItemText(root) != rootText) continue;
      for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child)) {
        texts.push_back(tree.GetItemText(child));
      }
    }
    return texts;
  }

  // Whether every item of the tree is checked.
  bool AllChecked() {
    CCheckTree& tree = *m_frame->m_pTree;
    bool all = true;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
      for (; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetParentItem(item) && !tree.GetCheck(item)) all = false;
        walk(tree.GetChildItem(item));
      }
    };
    walk(tree.GetRootItem());
    return all;
  }

  std::vector<std::u16string> LogLines() {
    std::vector<std::u16string> lines;
    COmbrellListCtrl& log = *m_frame->m_pLogList;
    for (int i = 0; i < log.GetItemCount(); ++i) lines.push_back(log.GetItemText(i, 0));
    return lines;
  }

  ScriptedFileChooser m_chooser;
  DialogScript m_dialogs;
  TempDir m_dir;
};
