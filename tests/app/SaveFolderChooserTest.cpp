// Save's folder chooser: where it opens, and a folder the user types into the
// toolkit's own chooser and confirms with Enter.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/dirdlg.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/Resource.h"
#include "platform/ui/WxFileChooser.h"
#include "support/JobFixture.h"

namespace fs = std::filesystem;

namespace {

class SaveFolderChooser : public JobTest {
 protected:
  // A file of one table, listed in the tree, in a folder of its own.
  void AttachFileIn(const fs::path& folder) {
    fs::create_directories(folder);
    AccessFileBuilder file = AccessFileBuilder::ForFormat(4);
    const int table = file.AddTable({{u"ID", jet::kTypeLong, 4}}, {}, {{{RowBuilder::U32(1)}}});
    file.Write(folder / "shop.mdb");
    Attach(folder / "shop.mdb", 4);
    AddTableItem(u"Items", table);
  }

  void Save() {
    m_frame->OnCommand(ID_SAVE_RECOVERED);
    ASSERT_TRUE(WaitForJobs());
  }
};

// It opens where the user most likely saves: the folder saved into last, else the
// damaged file's own folder (never the chooser's list of recent files).
TEST_F(SaveFolderChooser, OpensInTheFolderSavedToLastElseInTheDamagedFilesFolder) {
  const fs::path input = m_dir / "in";
  const fs::path output = m_dir / "out";
  AttachFileIn(input);
  fs::create_directories(output);

  m_chooser.AnswerFolder(output.u16string());
  Save();
  m_chooser.AnswerFolder(std::nullopt);  // cancelled: saves nowhere, remembers nothing
  Save();
  fs::remove_all(output);
  m_chooser.AnswerFolder(std::nullopt);
  Save();

  const auto asked = m_chooser.AskedFolders();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].startFolder, input.u16string());
  EXPECT_EQ(asked[1].startFolder, output.u16string());
  EXPECT_EQ(asked[2].startFolder, input.u16string()) << "the folder saved into last is gone";
  EXPECT_EQ(m_boxes.Texts(), (std::vector<std::u16string>{u"Saving process completed.", u"Please select valid folder path.",
                                                          u"Please select valid folder path."}));
}

// A folder the save could not write into (not even root can make one in /sys) is
// not where the chooser opens next, though it is the damaged file's own.
TEST_F(SaveFolderChooser, DoesNotOpenAgainInAFolderTheSaveCouldNotWriteInto) {
  AttachFileIn(m_dir / "in");
  theApp.m_strFilePath = u"/sys/shop.mdb";
  m_chooser.AnswerFolder(u"/sys");
  Save();
  m_chooser.AnswerFolder(std::nullopt);
  Save();

  const auto asked = m_chooser.AskedFolders();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].startFolder, u"/sys");
  EXPECT_EQ(asked[1].startFolder, u"");
  EXPECT_EQ(m_boxes.Texts(),
            (std::vector<std::u16string>{
                u"Saving failed: the folder \"/sys/SHOP.MDB\" could not be created: Operation not permitted",
                u"Please select valid folder path."}));
}

// Types into the toolkit's folder chooser once it is on the screen, as a person
// would: the keys go to the window under the pointer.
class TypingIntoFolderChooser : public wxModalDialogHook {
 public:
  explicit TypingIntoFolderChooser(std::string typed) : m_typed(std::move(typed)) { Register(); }
  ~TypingIntoFolderChooser() override { Unregister(); }

  bool Typed() const { return m_typed.empty(); }
  bool Shown() const { return m_shown; }

 protected:
  int Enter(wxDialog* dialog) override {
    if (!dynamic_cast<wxDirDialog*>(dialog)) return wxID_NONE;
    m_shown = true;
    m_dialog = dialog;
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
    m_timer.Start(100);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    if (dialog == m_dialog) {
      m_timer.Stop();
      m_dialog = nullptr;
    }
  }

 private:
  void Step() {
    if (!m_dialog) return;
    if (++m_steps > kMostSteps) {
      m_dialog->EndModal(wxID_CANCEL);  // the typed path was never taken: no hang
      return;
    }
    if (m_typed.empty() || !m_dialog->IsShownOnScreen()) return;
    m_dialog->Raise();
    wxUIActionSimulator user;
    user.MouseMove(m_dialog->GetScreenRect().GetPosition() + wxPoint(m_dialog->GetSize().x / 2, 30));
    user.Text(m_typed.c_str());
    user.Char(WXK_RETURN);
    m_typed.clear();
  }

  static constexpr int kMostSteps = 300;
  std::string m_typed;
  wxDialog* m_dialog = nullptr;
  wxTimer m_timer;
  int m_steps = 0;
  bool m_shown = false;
};

// Keys typed through the display reach whichever window has the focus: this test
// runs alone (its suite name ends in ByHand).
class SaveFolderChooserByHand : public SaveFolderChooser {};

TEST_F(SaveFolderChooserByHand, TakesAFolderTypedIntoTheToolkitsChooserAndConfirmedWithEnter) {
  const fs::path input = m_dir / "in";
  const fs::path typed = m_dir / "typed";
  AttachFileIn(input);
  fs::create_directories(typed);

  WxFileChooser toolkitChooser;
  FileChooserService::Install(&toolkitChooser);
  TypingIntoFolderChooser user(typed.string());
  Save();
  FileChooserService::Install(&m_chooser);

  EXPECT_TRUE(user.Shown());
  EXPECT_TRUE(user.Typed());
  EXPECT_TRUE(fs::exists(typed / "SHOP.MDB" / "Rep_SHOP.MDB"));
  EXPECT_EQ(m_boxes.Texts(), std::vector<std::u16string>{u"Saving process completed."});
}

}  // namespace
