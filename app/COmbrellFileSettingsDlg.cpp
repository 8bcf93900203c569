#include "app/COmbrellFileSettingsDlg.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "app/Resource.h"
#include "app/ResourceImages.h"
#include "platform/core/FileChooserService.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WideText.h"
#include "platform/ui/WxText.h"

COmbrellFileSettingsDlg g_FileSettingsDlg;

namespace {

constexpr int kDialogWidthDu = 395;
constexpr int kDialogHeightDu = 146;

constexpr char16_t kCaption[] = u"Select File Path";
constexpr char16_t kBrowseFilter[] = u"Ms Access Files (*.mdb;*.accdb)|*.mdb;*.accdb||";
constexpr char16_t kInvalidPath[] = u"Please select valid file path to continue the recovery process.";
constexpr char16_t kFileInUse[] = u"File is in used by other process.";
constexpr char16_t kFolderNotFile[] = u"The selected path is a folder, not a file: please select the Access file itself.";

constexpr char16_t kModeHelp[] =
    u"Select Standard Mode to get data from MS Access file in case of minor corruption or Select Advanced mode if "
    u"standard mode is not showing corrupt data.";
constexpr char16_t kSystemTablesHelp[] = u"Select this option to show system tables data during recovery process.";
constexpr char16_t kDeletedRecordsHelp[] = u"Select this option to show Deleted records during recovery process.";
// The text after a click lacks the word "know"; both end with a blank.
constexpr char16_t kVersionHelpAtOpening[] =
    u"Select \"Auto-Detect\" option if you do not know the version of selected MS Access file,select \"Access 97\" "
    u"to treat selected MS Access file as Access 97(JET3) database or select \"Access(2000-2010) to treat selected "
    u"MS Access file as Access(2000-2010)(JET4) database. ";
constexpr char16_t kVersionHelpAfterClick[] =
    u"Select \"Auto-Detect\" option if you do not the version of selected MS Access file,select \"Access 97\" "
    u"to treat selected MS Access file as Access 97(JET3) database or select \"Access(2000-2010) to treat selected "
    u"MS Access file as Access(2000-2010)(JET4) database. ";

constexpr const char16_t* kRecoveryModes[] = {u"Standard Mode", u"Advanced Mode"};
constexpr const char16_t* kFileVersions[] = {u"Auto Detect", u"Access 97", u"Access(2000-2010)"};

// Gaps of the template, in dialog units.
constexpr int kColumnGapDu = 6;      // between a label or control and the next in its row
constexpr int kRowGapDu = 4;         // between two rows
constexpr int kGroupPaddingDu = 8;   // between the controls and the group box's right edge
constexpr int kGroupBottomDu = 3;    // between the last row and the group box's bottom edge
constexpr int kButtonsGapDu = 6;     // between the group box and OK / Cancel
constexpr int kBottomMarginDu = 3;   // below OK / Cancel

}  // namespace

COmbrellFileSettingsDlg::COmbrellFileSettingsDlg() : CDialog({kCaption, kDialogWidthDu, kDialogHeightDu, 8}) {}

std::u16string COmbrellFileSettingsDlg::ToolTipAtOpening(int helpButtonId) {
  switch (helpButtonId) {
    case IDC_MODE_HELP: return kModeHelp;
    case IDC_VERSION_HELP: return kVersionHelpAtOpening;
    case IDC_SYSTEM_TABLES_HELP: return kSystemTablesHelp;
    case IDC_DELETED_RECORDS_HELP: return kDeletedRecordsHelp;
    default: return u"";
  }
}

std::u16string COmbrellFileSettingsDlg::ToolTipAfterClick(int helpButtonId) {
  return helpButtonId == IDC_VERSION_HELP ? std::u16string(kVersionHelpAfterClick) : ToolTipAtOpening(helpButtonId);
}

BOOL COmbrellFileSettingsDlg::OnInitDialog() {
  // 1.
  CreateControls();

  // 2.
  for (const char16_t* mode : kRecoveryModes) m_cmbRecoveryMode->Append(ToWxString(mode));
  for (const char16_t* version : kFileVersions) m_cmbFileVersion->Append(ToWxString(version));
  m_cmbRecoveryMode->SetSelection(0);
  m_cmbFileVersion->SetSelection(0);

  // 3.
  for (wxBitmapButton* help : {m_btnModeHelp, m_btnVersionHelp, m_btnSystemTablesHelp, m_btnDeletedRecordsHelp}) {
    help->SetBitmap(LoadBitmapResource(IDB_HELP_BUTTON));
    help->SetToolTip(ToWxString(ToolTipAtOpening(help->GetId())));
  }

  // 4.
  m_chkShowDeletedRecords->SetValue(true);
  m_chkShowSystemTables->SetValue(false);
  m_editFilePath->SetFocus();
  return TRUE;
}

void COmbrellFileSettingsDlg::CreateControls() {
  wxDialog* dialog = GetWindow();
  auto label = [&](const char16_t* text, DuRect du) {
    return Placed{new wxStaticText(dialog, wxID_ANY, ToWxString(text)), du};
  };
  auto helpButton = [&](int id) {
    auto* button = new wxBitmapButton(dialog, id, wxBitmapBundle(LoadBitmapResource(IDB_HELP_BUTTON)));
    button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnHelpButton(id); });
    return button;
  };

  auto* group = new wxStaticBox(dialog, wxID_ANY, ToWxString(u"File settings"));
  m_editFilePath = new wxTextCtrl(dialog, IDC_FILE_PATH, wxEmptyString);
  auto* browse = new wxButton(dialog, IDC_BROWSE, ToWxString(u"..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
  m_cmbRecoveryMode = new wxChoice(dialog, IDC_RECOVERY_MODE);
  m_btnModeHelp = helpButton(IDC_MODE_HELP);
  m_cmbFileVersion = new wxChoice(dialog, IDC_FILE_VERSION);
  m_btnVersionHelp = helpButton(IDC_VERSION_HELP);
  m_chkShowSystemTables = new wxCheckBox(dialog, IDC_SHOW_SYSTEM_TABLES, ToWxString(u"Show System Tables"));
  m_btnSystemTablesHelp = helpButton(IDC_SYSTEM_TABLES_HELP);
  m_chkShowDeletedRecords = new wxCheckBox(dialog, IDC_SHOW_DELETED_RECORDS, ToWxString(u"Show Deleted Records"));
  m_btnDeletedRecordsHelp = helpButton(IDC_DELETED_RECORDS_HELP);
  auto* ok = new wxButton(dialog, kOkId, ToWxString(u"OK"));
  ok->SetDefault();
  auto* cancel = new wxButton(dialog, kCancelId, ToWxString(u"Cancel"));

  // The template's rectangles, row by row. A drop-down list's rectangle is as high
  // as its open list; the closed list keeps the height of one line.
  const std::vector<Row> rows = {
      {label(u"Select file for recovery:", {15, 24, 76, 8}),
       {{m_editFilePath, {97, 21, 257, 15}}, {browse, {359, 20, 20, 16}}}},
      {label(u"Select Recovery Mode:", {15, 45, 75, 8}),
       {{m_cmbRecoveryMode, {97, 43, 109, 32}}, {m_btnModeHelp, {212, 42, 16, 16}}}},
      {label(u"Select file version:", {15, 66, 60, 8}),
       {{m_cmbFileVersion, {97, 63, 109, 12}}, {m_btnVersionHelp, {212, 62, 16, 16}}}},
      {std::nullopt, {{m_chkShowSystemTables, {97, 84, 81, 10}}, {m_btnSystemTablesHelp, {212, 82, 16, 16}}}},
      {std::nullopt, {{m_chkShowDeletedRecords, {97, 104, 88, 10}}, {m_btnDeletedRecordsHelp, {212, 102, 16, 16}}}},
  };
  FitToFonts(rows, {group, {7, 9, 380, 112}}, {{ok, {139, 127, 50, 16}}, {cancel, {194, 127, 50, 16}}});

  // The dialog forgets its controls with its window.
  dialog->Bind(wxEVT_DESTROY, [this, dialog](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != dialog) return;
    m_cmbRecoveryMode = m_cmbFileVersion = nullptr;
    m_btnModeHelp = m_btnVersionHelp = m_btnSystemTablesHelp = m_btnDeletedRecordsHelp = nullptr;
    m_chkShowSystemTables = m_chkShowDeletedRecords = nullptr;
    m_editFilePath = nullptr;
  });
}

// The rectangles were drawn for a font this desktop does not use. Each control
// starts at its place in the template and gets at least the size its text takes in
// the font shown; the controls move right as far as the widest label needs, rows
// move apart so that none touches the next, each label sits level with its row's
// controls, and the group box and the dialog grow around what they hold.
void COmbrellFileSettingsDlg::FitToFonts(const std::vector<Row>& rows, const Placed& group,
                                        const std::vector<Placed>& buttons) {
  auto px = [&](int du) { return MapDialogRect(0, 0, du, 0).width; };
  auto py = [&](int du) { return MapDialogRect(0, 0, 0, du).height; };
  auto sizeOf = [&](const Placed& p) {
    const wxSize best = p.control->GetBestSize();
    const wxRect drawn = MapDialogRect(p.du.left, p.du.top, p.du.width, p.du.height);
    const bool dropDown = dynamic_cast<wxChoice*>(p.control) != nullptr;
    return wxSize(std::max(drawn.width, best.x), dropDown ? best.y : std::max(drawn.height, best.y));
  };

  // Across: labels at their places, the controls of a row from left to right, each
  // clear of the one before it; controls that share a column in the template (the
  // help buttons) share it here.
  int shift = 0;
  for (const Row& row : rows) {
    if (row.label) {
      const int labelEnd = px(row.label->du.left) + sizeOf(*row.label).x + px(kColumnGapDu);
      shift = std::max(shift, labelEnd - px(row.controls.front().du.left));
    }
  }
  std::map<int, int> columnLeft;  // template left -> left here
  for (const Row& row : rows) {
    int previousRight = row.label ? px(row.label->du.left) + sizeOf(*row.label).x : 0;
    for (const Placed& p : row.controls) {
      const int left = std::max(px(p.du.left) + shift, previousRight + px(kColumnGapDu));
      columnLeft[p.du.left] = std::max(columnLeft[p.du.left], left);
      previousRight = columnLeft[p.du.left] + sizeOf(p).x;
    }
  }
  int right = 0;
  for (const Row& row : rows) {
    for (const Placed& p : row.controls) right = std::max(right, columnLeft[p.du.left] + sizeOf(p).x);
  }
  const wxRect groupDrawn = MapDialogRect(group.du.left, group.du.top, group.du.width, group.du.height);
  const int groupRight = std::max(groupDrawn.GetRight() + 1, right + px(kGroupPaddingDu));
  const int rightMargin = px(kDialogWidthDu - group.du.left - group.du.width);
  const int width = std::max(px(kDialogWidthDu), groupRight + rightMargin);

  // Down: each row as high as its highest control, no higher up than in the
  // template and a gap below the row before it; everything centred in its row.
  int bottom = 0;
  for (const Row& row : rows) {
    const bool first = &row == &rows.front();
    int templateTop = row.label ? row.label->du.top : row.controls.front().du.top;
    int height = row.label ? sizeOf(*row.label).y : 0;
    for (const Placed& p : row.controls) {
      templateTop = std::min(templateTop, p.du.top);
      height = std::max(height, sizeOf(p).y);
    }
    const int top = first ? py(templateTop) : std::max(py(templateTop), bottom + py(kRowGapDu));
    auto put = [&](const Placed& p, int left) {
      const wxSize size = sizeOf(p);
      p.control->SetSize(left, top + (height - size.y) / 2, size.x, size.y);
    };
    if (row.label) put(*row.label, px(row.label->du.left));
    for (const Placed& p : row.controls) put(p, columnLeft[p.du.left]);
    bottom = top + height;
  }
  group.control->SetSize(groupDrawn.x, groupDrawn.y, groupRight - groupDrawn.x,
                         std::max(groupDrawn.height, bottom + py(kGroupBottomDu) - groupDrawn.y));

  // OK and Cancel below the group box, as far from the middle as in the template.
  const int buttonsTop = group.control->GetRect().GetBottom() + 1 + py(kButtonsGapDu);
  int buttonsBottom = buttonsTop;
  for (const Placed& p : buttons) {
    const wxSize size = sizeOf(p);
    p.control->SetSize(px(p.du.left) + (width - px(kDialogWidthDu)) / 2, buttonsTop, size.x, size.y);
    buttonsBottom = std::max(buttonsBottom, buttonsTop + size.y);
  }
  GetWindow()->SetClientSize(width, std::max(py(kDialogHeightDu), buttonsBottom + py(kBottomMarginDu)));
}

void COmbrellFileSettingsDlg::OnHelpButton(int helpButtonId) {
  if (wxWindow* button = GetDlgItem(helpButtonId)) button->SetToolTip(ToWxString(ToolTipAfterClick(helpButtonId)));
}

void COmbrellFileSettingsDlg::OnBrowse() {
  wxBusyCursor wait;
  OpenRequest request;
  request.owner = m_hWnd;
  request.filter = kBrowseFilter;
  request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
  if (auto chosen = FileChooserService::Current().ChooseFileToOpen(request)) m_editFilePath->SetValue(ToWxString(*chosen));
}

void COmbrellFileSettingsDlg::OnOK() {
  // Once Close was answered Yes no file is taken any more: the program is ending.
  if (const auto* closing = dynamic_cast<CMainFrame*>(GetParent()); closing && closing->IsClosing()) {
    EndDialog(IDCANCEL);
    return;
  }

  // 1. and 2.
  const std::u16string path = FromWxString(m_editFilePath->GetValue());
  if (path.empty() || access(text::ToUtf8(path).c_str(), F_OK) != 0) {
    MessageBoxW(m_hWnd, kInvalidPath, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }

  // A folder exists but holds no database of its own.
  std::error_code ignored;
  if (std::filesystem::is_directory(std::filesystem::path(text::ToUtf8(path)), ignored)) {
    MessageBoxW(m_hWnd, kFolderNotFile, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }

  // 3. and 4. The path and mode reach the application only with the file's engine:
  // a file refused below must not give its name to a Save of the file still shown.
  const int recoveryMode = m_cmbRecoveryMode->GetSelection() == 1 ? 2 : 1;

  // 5.
  auto* frame = dynamic_cast<CMainFrame*>(GetParent());
  if (!frame) return;
  const int versionIndex = m_cmbFileVersion->GetSelection();

  // 6.
  if (frame->m_probeFile.IsOpen()) frame->m_probeFile.Close();
  if (!frame->m_probeFile.Open(path, CFile::modeRead)) {
    frame->m_probeFile.Close();
    MessageBoxW(m_hWnd, kFileInUse, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }

  // 7. to 10. A file that Auto Detect refuses leaves the previous file's engine in
  // place, so the tree it still shows keeps working after a Cancel.
  if (!frame->ReplaceEngine(path, versionIndex)) return;

  // 11. and 12.
  theApp.m_strFilePath = path;
  theApp.m_nRecoveryMode = recoveryMode;
  theApp.m_bShowDeletedRecords = m_chkShowDeletedRecords->GetValue() ? 1 : 0;
  theApp.m_bShowSystemTables = m_chkShowSystemTables->GetValue() ? 1 : 0;
  EndDialog(IDOK);
}
