// The settings dialog of Open as a person meets it: its controls and texts, the help
// buttons, the file chooser, the checks of OK in their order, the engine that the
// header of the file (or the user's choice) gives, and Enter and Escape.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <map>

#include <wx/bmpbuttn.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "app/COmbrellStatic.h"
#include "app/CRibbonStatusBarCls.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "platform/ui/CProgressCtrl.h"
#include "support/OpenFixture.h"
#include "tests/support/AccessFileBuilder.h"
#include "treectrl/CheckTreeMessages.h"

namespace {

using AFB = AccessFileBuilder;
using Lines = std::vector<std::u16string>;

constexpr char16_t kAutoDetectFailed[] =
    u"Auto detect option failed,Please select file version manually to continue the repair process.";
constexpr char16_t kNoAccessPages[] = u"No Access pages were found in the selected file: nothing can be recovered from it.";
constexpr char16_t kSelectCorruptFile[] = u"Please select corrupt file to continue repair process.";
constexpr char16_t kInvalidPath[] = u"Please select valid file path to continue the recovery process.";

class SettingsDialog : public OpenTest {
 protected:
  // A file of `size` bytes whose header names an Access file: version byte at 0x14,
  // the byte at 1024, the key at 0x3E.
  std::filesystem::path HeaderFile(const std::string& name, uint8_t version, uint8_t at1024 = 0, size_t size = 4096,
                                   uint32_t key = 0) {
    std::string bytes(size, '\0');
    auto put = [&](size_t at, uint8_t value) {
      if (at < bytes.size()) bytes[at] = static_cast<char>(value);
    };
    put(17, 'D');  // the end of the format name, "...Jet DB"
    put(18, 'B');
    put(24, 0xB5);  // the header mark
    put(25, 0x6E);
    put(0x14, version);
    put(1024, at1024);
    for (int i = 0; i < 4; ++i) put(0x3E + i, static_cast<uint8_t>(key >> (8 * i)));
    const std::filesystem::path path = m_dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path ListedFile(const std::string& name, const std::u16string& table) {
    AFB file = AFB::Jet4();
    file.AddListedTable(table);
    const std::filesystem::path path = m_dir / name;
    file.Write(path);
    return path;
  }

  // OK clicked on a filled dialog that must refuse it: the window of the dialog when
  // it stayed open after OK, else null. The message boxes start empty.
  HWND RefusedOpen(const OpenChoice& choice) {
    m_boxes.Clear();
    HWND stayedOpen = nullptr;
    m_dialogs.Then([&](CDialog& dialog) {
      Fill(dialog, choice);
      user::Click(dialog, CDialog::kOkId);
      if (user::IsOpen(dialog)) stayedOpen = dialog.m_hWnd;
    });
    m_frame->OnCommand(ID_OPEN_FILE);
    return stayedOpen;
  }

  static std::u16string ToolTipOf(CDialog& dialog, int id) {
    wxWindow* control = dialog.GetDlgItem(id);
    return control && control->GetToolTip() ? FromWxString(control->GetToolTip()->GetTip()) : u"";
  }
};

TEST_F(SettingsDialog, OpensWithItsControlsTextsListsAndTooltips) {
  bool seen = false;
  m_dialogs.Then([&](CDialog& dialog) {
    seen = true;
    wxDialog* window = dialog.GetWindow();
    EXPECT_EQ(window->GetTitle(), "Select File Path");
    const wxSize client = window->GetClientSize();
    const wxSize drawn = window->ConvertDialogToPixels(wxSize(395, 146));
    EXPECT_GE(client.x, drawn.x);
    EXPECT_GE(client.y, drawn.y);

    // Every control in its row of the template, the rows in the template's order:
    // each control at its place across or, where the fonts need the room, right of
    // it, and level with the other controls of its row.
    struct Placed {
      int id;
      wxPoint du;
      const char* label;
      int row;
    };
    std::map<int, int> rowCentre;
    for (const Placed& c : {Placed{Dlg::IDC_FILE_PATH, {97, 21}, "", 0}, Placed{Dlg::IDC_BROWSE, {359, 20}, "...", 0},
                            Placed{Dlg::IDC_RECOVERY_MODE, {97, 43}, nullptr, 1},
                            Placed{Dlg::IDC_MODE_HELP, {212, 42}, nullptr, 1},
                            Placed{Dlg::IDC_FILE_VERSION, {97, 63}, nullptr, 2},
                            Placed{Dlg::IDC_VERSION_HELP, {212, 62}, nullptr, 2},
                            Placed{Dlg::IDC_SHOW_SYSTEM_TABLES, {97, 84}, "Show System Tables", 3},
                            Placed{Dlg::IDC_SYSTEM_TABLES_HELP, {212, 82}, nullptr, 3},
                            Placed{Dlg::IDC_SHOW_DELETED_RECORDS, {97, 104}, "Show Deleted Records", 4},
                            Placed{Dlg::IDC_DELETED_RECORDS_HELP, {212, 102}, nullptr, 4},
                            Placed{CDialog::kOkId, {139, 127}, "OK", 5}, Placed{CDialog::kCancelId, {194, 127}, "Cancel", 5}}) {
      SCOPED_TRACE(c.id);
      wxWindow* control = dialog.GetDlgItem(c.id);
      ASSERT_NE(control, nullptr);
      EXPECT_GE(control->GetPosition().x, window->ConvertDialogToPixels(c.du).x);
      const wxRect rect = control->GetRect();
      const int centre = rect.y + rect.height / 2;
      if (rowCentre.count(c.row)) {
        EXPECT_NEAR(centre, rowCentre[c.row], 1);
      } else {
        rowCentre[c.row] = centre;
        if (c.row > 0) {
          EXPECT_GT(centre, rowCentre[c.row - 1]);
        }
      }
      if (c.label && c.id != Dlg::IDC_FILE_PATH) {
        EXPECT_EQ(control->GetLabel(), c.label);
      }
    }
    // The help buttons stand in one column, as in the template.
    for (int id : {Dlg::IDC_VERSION_HELP, Dlg::IDC_SYSTEM_TABLES_HELP, Dlg::IDC_DELETED_RECORDS_HELP}) {
      EXPECT_EQ(dialog.GetDlgItem(id)->GetPosition().x, dialog.GetDlgItem(Dlg::IDC_MODE_HELP)->GetPosition().x) << id;
    }
    EXPECT_EQ(FromWxString(static_cast<wxTextCtrl*>(dialog.GetDlgItem(Dlg::IDC_FILE_PATH))->GetValue()), u"");

    // The group box and the three labels.
    std::vector<std::string> labels;
    for (wxWindow* child : window->GetChildren()) {
      if (dynamic_cast<wxStaticBox*>(child) || dynamic_cast<wxStaticText*>(child)) {
        labels.push_back(child->GetLabel().ToStdString());
      }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"File settings", "Select file for recovery:", "Select Recovery Mode:",
                                                "Select file version:"}));

    auto* mode = static_cast<wxChoice*>(dialog.GetDlgItem(Dlg::IDC_RECOVERY_MODE));
    auto* version = static_cast<wxChoice*>(dialog.GetDlgItem(Dlg::IDC_FILE_VERSION));
    EXPECT_EQ(mode->GetStrings(), wxArrayString(2, std::array<wxString, 2>{"Standard Mode", "Advanced Mode"}.data()));
    EXPECT_EQ(version->GetStrings(),
              wxArrayString(3, std::array<wxString, 3>{"Auto Detect", "Access 97", "Access(2000-2010)"}.data()));
    EXPECT_EQ(mode->GetSelection(), 0);
    EXPECT_EQ(version->GetSelection(), 0);
    EXPECT_FALSE(static_cast<wxCheckBox*>(dialog.GetDlgItem(Dlg::IDC_SHOW_SYSTEM_TABLES))->GetValue());
    EXPECT_TRUE(static_cast<wxCheckBox*>(dialog.GetDlgItem(Dlg::IDC_SHOW_DELETED_RECORDS))->GetValue());

    EXPECT_EQ(ToolTipOf(dialog, Dlg::IDC_MODE_HELP),
              u"Select Standard Mode to get data from MS Access file in case of minor corruption or Select Advanced "
              u"mode if standard mode is not showing corrupt data.");
    EXPECT_EQ(ToolTipOf(dialog, Dlg::IDC_SYSTEM_TABLES_HELP),
              u"Select this option to show system tables data during recovery process.");
    EXPECT_EQ(ToolTipOf(dialog, Dlg::IDC_DELETED_RECORDS_HELP),
              u"Select this option to show Deleted records during recovery process.");
    EXPECT_EQ(ToolTipOf(dialog, Dlg::IDC_VERSION_HELP),
              u"Select \"Auto-Detect\" option if you do not know the version of selected MS Access file,select "
              u"\"Access 97\" to treat selected MS Access file as Access 97(JET3) database or select "
              u"\"Access(2000-2010) to treat selected MS Access file as Access(2000-2010)(JET4) database. ");
    for (int id : {Dlg::IDC_MODE_HELP, Dlg::IDC_VERSION_HELP, Dlg::IDC_SYSTEM_TABLES_HELP, Dlg::IDC_DELETED_RECORDS_HELP}) {
      auto* button = dynamic_cast<wxBitmapButton*>(dialog.GetDlgItem(id));
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->GetBitmap().IsOk());
    }
  });
  m_frame->OnCommand(ID_OPEN_FILE);
  EXPECT_TRUE(seen);
}

TEST_F(SettingsDialog, OnlyTheVersionHelpChangesItsTooltipWhenClicked) {
  m_dialogs.Then([&](CDialog& dialog) {
    const int helps[] = {Dlg::IDC_MODE_HELP, Dlg::IDC_SYSTEM_TABLES_HELP, Dlg::IDC_DELETED_RECORDS_HELP,
                         Dlg::IDC_VERSION_HELP};
    std::map<int, std::u16string> before;
    for (int id : helps) before[id] = ToolTipOf(dialog, id);
    for (int id : helps) {
      user::Click(dialog, id);
      user::Click(dialog, id);
    }
    for (int id : {Dlg::IDC_MODE_HELP, Dlg::IDC_SYSTEM_TABLES_HELP, Dlg::IDC_DELETED_RECORDS_HELP}) {
      EXPECT_EQ(Utf8(ToolTipOf(dialog, id)), Utf8(before[id]));
    }
    EXPECT_EQ(Utf8(ToolTipOf(dialog, Dlg::IDC_VERSION_HELP)),
              "Select \"Auto-Detect\" option if you do not the version of selected MS Access file,select \"Access 97\" "
              "to treat selected MS Access file as Access 97(JET3) database or select \"Access(2000-2010) to treat "
              "selected MS Access file as Access(2000-2010)(JET4) database. ");
    EXPECT_TRUE(user::IsOpen(dialog));
  });
  m_frame->OnCommand(ID_OPEN_FILE);
  // A help click shows nothing; the cancel at the end gives the one box.
  EXPECT_EQ(m_boxes.Texts(), Lines{kSelectCorruptFile});
}

TEST_F(SettingsDialog, BrowsePutsTheChosenFileIntoThePathAndACancelLeavesIt) {
  m_chooser.Answer(u"/data/chosen.mdb");
  m_chooser.Answer(std::nullopt);
  std::vector<std::u16string> paths;
  m_dialogs.Then([&](CDialog& dialog) {
    auto* edit = static_cast<wxTextCtrl*>(dialog.GetDlgItem(Dlg::IDC_FILE_PATH));
    for (int i = 0; i < 2; ++i) {
      user::Click(dialog, Dlg::IDC_BROWSE);
      paths.push_back(FromWxString(edit->GetValue()));
    }
    const std::vector<OpenRequest> requests = m_chooser.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].owner, dialog.m_hWnd);
    EXPECT_EQ(requests[0].filter, u"Ms Access Files (*.mdb;*.accdb)|*.mdb;*.accdb||");
    EXPECT_EQ(requests[0].flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST));
    EXPECT_EQ(requests[0].initialFile, u"");
  });
  m_frame->OnCommand(ID_OPEN_FILE);
  EXPECT_EQ(paths, (Lines{u"/data/chosen.mdb", u"/data/chosen.mdb"}));
}

// The person's way: the path typed into the box, the options chosen, OK clicked.
TEST_F(SettingsDialog, CancelOrTheCloseBoxTellsTheUserAndChangesNothing) {
  const std::filesystem::path file = ListedFile("first.mdb", u"Customers");
  Open({.path = file});
  const Lines tree = TreeLines();
  MdbParent* engine = m_frame->m_pEngine;
  m_boxes.Clear();

  m_dialogs.Then([&](CDialog& dialog) { user::Click(dialog, CDialog::kCancelId); });
  m_frame->OnCommand(ID_OPEN_FILE);
  m_dialogs.Then([&](CDialog& dialog) { dialog.GetWindow()->Close(); });
  m_frame->OnCommand(ID_OPEN_FILE);

  ASSERT_EQ(m_boxes.Boxes().size(), 2u);
  for (const auto& box : m_boxes.Boxes()) {
    EXPECT_EQ(box.text, kSelectCorruptFile);
    EXPECT_EQ(box.caption, kProductTitle);
    EXPECT_EQ(box.type, MB_OK | MB_ICONINFORMATION);
  }
  EXPECT_EQ(m_frame->m_pEngine, engine);
  EXPECT_EQ(TreeLines(), tree);
  EXPECT_EQ(theApp.IsRunning(), 0);
}

TEST_F(SettingsDialog, APathThatDoesNotExistKeepsTheDialogOpenAndTheSettingsUnchanged) {
  const std::u16string before = theApp.m_strFilePath;
  for (const std::filesystem::path& path : {std::filesystem::path(), m_dir / "missing.mdb"}) {
    SCOPED_TRACE(path.string());
    const HWND dialogWindow = RefusedOpen({.path = path, .mode = 1});
    EXPECT_NE(dialogWindow, nullptr);
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, kInvalidPath);
    EXPECT_EQ(m_boxes.Boxes()[0].owner, dialogWindow);
    EXPECT_EQ(m_boxes.Boxes()[1].text, kSelectCorruptFile);
    EXPECT_EQ(theApp.m_strFilePath, before);
    EXPECT_EQ(m_frame->m_pEngine, nullptr);
  }
}

// Auto Detect by the byte at offset 1024 and the version byte at 0x14; a manual
// choice takes any file. Access 2010 to 2019 write versions 3 to 6.
TEST_F(SettingsDialog, AutoDetectChoosesTheEngineFromTheHeaderOrRefusesTheFile) {
  struct Case {
    uint8_t version;
    uint8_t at1024;
    size_t size;
    int format;  // 0: refused
  };
  const Case cases[] = {{0, 0, 4096, 3},    {1, 0, 4096, 4},    {2, 0, 4096, 4},   {3, 0, 4096, 4},
                        {5, 0, 4096, 4},    {6, 0, 4096, 4},    {0x7F, 0, 4096, 4}, {0x80, 0, 4096, 0},
                        {0xFF, 0, 4096, 0}, {1, 0x01, 4096, 0}, {0, 0xFF, 4096, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << int(c.version) << " at1024 " << int(c.at1024) << " size " << c.size);
    const auto path = HeaderFile("h" + std::to_string(n++) + ".mdb", c.version, c.at1024, c.size, 0x04030201);
    m_boxes.Clear();
    Open({.path = path, .version = 0});
    if (c.format == 0) {
      ASSERT_GE(m_boxes.Boxes().size(), 2u);
      EXPECT_EQ(m_boxes.Boxes()[0].text, kAutoDetectFailed);
      EXPECT_EQ(m_boxes.Boxes()[0].caption, kProductTitle);
      EXPECT_EQ(m_boxes.Boxes()[0].owner, m_frame->m_hWnd);
      EXPECT_EQ(m_boxes.Boxes()[1].text, kSelectCorruptFile);
      EXPECT_NE(theApp.m_strFilePath, path.u16string());
      continue;
    }
    ASSERT_NE(m_frame->m_pEngine, nullptr);
    EXPECT_EQ(theApp.m_strFilePath, path.u16string());
    EXPECT_EQ(theApp.m_nFileVersion, c.format);
    EXPECT_EQ(m_frame->m_nSourceFormat, c.format);
    EXPECT_EQ(dynamic_cast<Mdb3_Info*>(m_frame->m_pEngine) != nullptr, c.format == 3);
    EXPECT_EQ(dynamic_cast<Mdb_Info*>(m_frame->m_pEngine) != nullptr, c.format == 4);
    EXPECT_EQ(m_frame->m_pEngine->m_dwPageKey, 0x04030201u);
  }
}

TEST_F(SettingsDialog, AManualChoiceTakesTheFileWithoutLookingAtIt) {
  const auto refused = HeaderFile("refused.mdb", 0xFF, 0xFF, 4096, 0xA1B2C3D4);
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    m_boxes.Clear();
    Open({.path = refused, .version = version});
    ASSERT_NE(m_frame->m_pEngine, nullptr);
    EXPECT_EQ(dynamic_cast<Mdb3_Info*>(m_frame->m_pEngine) != nullptr, version == 1);
    EXPECT_EQ(theApp.m_nFileVersion, version == 1 ? 3 : 4);
    EXPECT_EQ(m_frame->m_pEngine->m_dwPageKey, 0xA1B2C3D4u);
    // A header page of zeros and nothing else holds no page to recover.
    EXPECT_EQ(m_boxes.Texts(),
              Lines{kNoAccessPages});
  }
  // "Access 97" on a Jet 4 file: the Jet 3 engine all the same.
  Open({.path = ListedFile("jet4.mdb", u"Customers"), .version = 1});
  EXPECT_NE(dynamic_cast<Mdb3_Info*>(m_frame->m_pEngine), nullptr);
}

// A refused file leaves the file listed before with its engine: its tree still
// previews, and Save would still name its output after it.
TEST_F(SettingsDialog, ARefusedAutoDetectKeepsThePreviousFileUsable) {
  const auto first = ListedFile("first.mdb", u"Customers");
  Open({.path = first, .mode = 1});
  MdbParent* engine = m_frame->m_pEngine;
  const Lines tree = TreeLines();
  const auto refused = HeaderFile("refused.mdb", 0xFF);
  m_boxes.Clear();

  bool stayed = false;
  m_dialogs.Then([&](CDialog& dialog) {
    Fill(dialog, {.path = refused, .mode = 0});
    user::Click(dialog, CDialog::kOkId);
    stayed = user::IsOpen(dialog);
    user::Click(dialog, CDialog::kCancelId);
  });
  m_frame->OnCommand(ID_OPEN_FILE);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(m_boxes.Texts(), (Lines{kAutoDetectFailed, kSelectCorruptFile}));
  EXPECT_EQ(m_frame->m_pEngine, engine);
  EXPECT_EQ(theApp.m_strFilePath, first.u16string());
  EXPECT_EQ(theApp.m_nRecoveryMode, 2);
  EXPECT_EQ(TreeLines(), tree);

  // The listed table still previews from the first file's engine.
  HTREEITEM table = m_frame->m_pTree->GetChildItem(m_frame->m_hTablesRoot);
  ASSERT_NE(table, nullptr);
  SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(table));
  WaitForWorkers();
  EXPECT_EQ(m_frame->m_pEngine, engine);
  EXPECT_TRUE(LogLines().back().ends_with(u" records found.")) << Utf8(LogLines().back());

  // The next file that passes takes the place of both.
  Open({.path = ListedFile("second.mdb", u"Orders")});
  EXPECT_EQ(Utf8(ChildrenOf(u"Tables")), std::vector<std::string>{"Orders"});
}

// The file may vanish between the dialog and the scan: nothing of the file listed
// before stays in the tree, since its engine is gone.
TEST_F(SettingsDialog, AFileTheEngineCannotOpenEndsTheScanWithAnEmptyTree) {
  Open({.path = ListedFile("first.mdb", u"Customers")});
  ASSERT_FALSE(ChildrenOf(u"Tables").empty());
  m_boxes.Clear();
  const size_t logLines = LogLines().size();

  theApp.m_strFilePath = (m_dir / "vanished.mdb").u16string();
  m_frame->DeleteEngine();
  m_frame->m_pEngine = new Mdb_Info;
  theApp.SetRunning(1);
  EXPECT_EQ(CMainFrame::OpenFileThreadProc(m_frame), 0u);

  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_TRUE(m_boxes.Boxes().empty());
  EXPECT_EQ(LogLines().size(), logLines);
  EXPECT_EQ(m_frame->m_pTree->GetCount(), 0u);
  EXPECT_TRUE(m_frame->m_vecTables.empty());
  // Save has nothing to write, and says so.
  m_frame->OnCommand(ID_SAVE_RECOVERED);
  EXPECT_EQ(m_boxes.Texts(), Lines{kSelectFileFirst});
}

// Keys typed through the display reach whichever window has the focus: these tests
// run alone (their suite names end in ByHand).
class SettingsDialogByHand : public SettingsDialog {};

TEST_F(SettingsDialogByHand, EnterAndEscapeDoNothing) {
  bool openAfterKeys = false;
  std::u16string typed;
  m_dialogs.Then([&](CDialog& dialog) {
    dialog.GetWindow()->Raise();
    auto* path = static_cast<wxTextCtrl*>(dialog.GetDlgItem(Dlg::IDC_FILE_PATH));
    path->SetFocus();
    // The display takes its time on a busy machine: the keys go once the field has
    // the focus, and are looked at once the typed one has arrived.
    PumpUntil([&] { return wxWindow::FindFocus() == path; });
    wxUIActionSimulator keys;
    keys.Char('a');
    keys.Char(WXK_RETURN);
    keys.Char(WXK_ESCAPE);
    PumpUntil([&] { return !path->GetValue().empty(); });
    PumpFor(std::chrono::milliseconds(200));
    openAfterKeys = user::IsOpen(dialog);
    typed = FromWxString(path->GetValue());
    // The same keys sent straight to the dialog, as the filter sees them.
    for (int key : {WXK_RETURN, WXK_NUMPAD_ENTER, WXK_ESCAPE}) {
      wxKeyEvent press(wxEVT_CHAR_HOOK);
      press.m_keyCode = key;
      press.SetEventObject(dialog.GetWindow());
      dialog.GetWindow()->ProcessWindowEvent(press);
    }
    openAfterKeys = openAfterKeys && user::IsOpen(dialog);
  });
  m_frame->OnCommand(ID_OPEN_FILE);
  EXPECT_TRUE(openAfterKeys);
  EXPECT_EQ(Utf8(typed), "a");
  // Neither OK's check nor a cancel ran before the script's own cancel.
  EXPECT_EQ(m_boxes.Texts(), Lines{kSelectCorruptFile});
}

}  // namespace

namespace {

// A path that exists but is no file that can be read: the message names the cause,
// the dialog stays, and nothing of the file listed before changes.
TEST_F(SettingsDialog, APathThatIsNoReadableFileKeepsTheDialogAndThePreviousFile) {
  const auto first = ListedFile("first.mdb", u"Customers");
  Open({.path = first});
  MdbParent* engine = m_frame->m_pEngine;

  // A socket exists in the folder like a file, but cannot be opened to be read.
  const std::filesystem::path socketPath = m_dir / "socket.mdb";
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socketFd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const std::pair<std::filesystem::path, std::u16string> cases[] = {
      {m_dir.path(), u"The selected path is a folder, not a file: please select the Access file itself."},
      {socketPath, u"File is in used by other process."},
  };
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path.string());
    const HWND dialogWindow = RefusedOpen({.path = path, .mode = 1});
    EXPECT_NE(dialogWindow, nullptr);
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, message);
    EXPECT_EQ(m_boxes.Boxes()[0].caption, kProductTitle);
    EXPECT_EQ(m_boxes.Boxes()[0].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(m_boxes.Boxes()[0].owner, dialogWindow);
    EXPECT_EQ(m_frame->m_pEngine, engine);
    EXPECT_EQ(theApp.m_strFilePath, first.u16string());
    EXPECT_EQ(theApp.m_nRecoveryMode, 1);
    EXPECT_EQ(Utf8(ChildrenOf(u"Tables")), std::vector<std::string>{"Customers"});
  }
  close(socketFd);
}

// A file in which no page of either size shows an Access file: Auto Detect says so
// at once instead of sending the user to choose a version that cannot read it
// either. So does a file shorter than one page, whatever its header names. The
// dialog stays for another file, and the file shown before stays usable.
TEST_F(SettingsDialog, AutoDetectTellsAtOnceThatAFileWithoutPagesHoldsNothing) {
  const auto first = ListedFile("first.mdb", u"Customers");
  Open({.path = first});
  MdbParent* engine = m_frame->m_pEngine;

  std::string text;
  while (text.size() < 3 * 4096) text += "Dear customer, your order 1024 has been shipped.\r\n";
  const std::pair<std::string, std::string> files[] = {
      {"empty.mdb", ""}, {"short.mdb", "hello"}, {"letter.mdb", text}, {"zeros.mdb", std::string(8192, '\0')}};
  std::vector<std::filesystem::path> paths;
  for (const auto& [name, bytes] : files) {
    paths.push_back(m_dir / name);
    std::ofstream(paths.back(), std::ios::binary) << bytes;
  }
  // Headers of Jet 4 and Jet 3 cut inside their first page: before the byte at
  // 1024 that Auto Detect reads, and just short of a whole page.
  paths.push_back(HeaderFile("header1024.mdb", 1, 0, 1024));
  paths.push_back(HeaderFile("jet4header.mdb", 1, 0, 4095));
  paths.push_back(HeaderFile("jet3header.mdb", 0, 0, 2047));
  for (const std::filesystem::path& path : paths) {
    SCOPED_TRACE(path.filename());
    EXPECT_NE(RefusedOpen({.path = path, .version = 0}), nullptr);
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, kNoAccessPages);
    EXPECT_EQ(m_boxes.Boxes()[0].caption, kProductTitle);
    EXPECT_EQ(m_boxes.Boxes()[0].owner, m_frame->m_hWnd);
    EXPECT_EQ(m_boxes.Boxes()[1].text, kSelectCorruptFile);
    EXPECT_EQ(m_frame->m_pEngine, engine);
    EXPECT_EQ(theApp.m_strFilePath, first.u16string());
  }
}

// The next file accepted takes the place of the one shown before on the whole
// screen: neither the SQL of its query nor the columns of its table stay.
TEST_F(SettingsDialog, AnAcceptedFileLeavesNothingOfThePreviousFileInThePreviewArea) {
  constexpr int32_t kTotals = -2147483640;
  AFB first = AFB::Jet4();
  first.AddListedTable(u"Customers");
  first.AddQuery(kTotals, u"Totals");
  first.AddQueryRow({.objectId = kTotals, .attribute = 0, .flag = 1});
  first.AddQueryRow({.objectId = kTotals, .attribute = 5, .name1 = u"Customers"});
  first.Write(m_dir / "first.mdb");
  Open({.path = m_dir / "first.mdb"});
  CCheckTree& tree = *m_frame->m_pTree;
  COmbrellStatic& preview = *m_frame->m_pPreview;

  SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(tree.GetChildItem(m_frame->m_hTablesRoot)));
  WaitForWorkers();
  ASSERT_EQ(preview.m_wndRecordList.GetColumnHeading(0), u"Id");
  ASSERT_NE(m_frame->m_hQueriesRoot, nullptr);
  SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(tree.GetChildItem(m_frame->m_hQueriesRoot)));
  ASSERT_EQ(preview.m_wndSqlView.GetWindowText(), u" SELECT *  FROM Customers ;");

  Open({.path = ListedFile("second.mdb", u"Orders")});
  EXPECT_TRUE(preview.m_wndSqlView.IsWindowVisible());
  EXPECT_EQ(preview.m_wndSqlView.GetWindowText(), u"");
  EXPECT_EQ(preview.m_wndRecordList.GetColumnCount(), 0);
  EXPECT_EQ(preview.m_wndRecordList.GetItemCount(), 0);
}

// Open shows the SQL view in place of the record list, and the progress bar until
// the scan ends; the choices of the dialog are the application's.
TEST_F(SettingsDialog, AnAcceptedFileStoresTheChoicesAndTheScanShowsItsProgress) {
  const auto file = ListedFile("file.mdb", u"Customers");
  Open({.path = file, .mode = 1, .version = 2, .systemTables = true, .deletedRecords = false});
  EXPECT_EQ(theApp.m_strFilePath, file.u16string());
  EXPECT_EQ(theApp.m_nRecoveryMode, 2);
  EXPECT_EQ(theApp.m_nFileVersion, 4);
  EXPECT_EQ(theApp.m_bShowSystemTables, 1);
  EXPECT_EQ(theApp.m_bShowDeletedRecords, 0);
  EXPECT_EQ(m_frame->m_bShowDeleted, 0);
  EXPECT_FALSE(m_frame->m_pPreview->m_wndRecordList.IsWindowVisible());
  EXPECT_TRUE(m_frame->m_pPreview->m_wndSqlView.IsWindowVisible());
  EXPECT_FALSE(m_frame->m_wndStatus->m_wndProgress->IsWindowVisible());
  EXPECT_EQ(CaptionText(*m_frame), file.u16string());
  EXPECT_EQ(LogLines().front(), file.u16string() + u" File is selected for recovery....");
}

}  // namespace
