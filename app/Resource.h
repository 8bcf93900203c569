#pragma once
// Resource and command ids of the program, and the texts that stand for its
// string resources.
#include "platform/core/WinTypes.h"

// Texts
constexpr char16_t kProductTitle[] = u"Ombrell Tabrevive(Demo) v22.0";
constexpr char16_t kProductName[] = u"Ombrell Tabrevive(Demo)";
constexpr char16_t kRegistryKey[] = u"OmbrellQuillodemov22.0";
constexpr char16_t kInstanceMutexName[] = u"Global\\{OMBRELLSOFTMSACCESSV4.0_EXE_RUNNING1}";
constexpr char16_t kOleInitFailed[] =
    u"OLE initialization failed.  Make sure that the OLE libraries are the correct version.";
constexpr char16_t kAnotherInstanceRunning[] = u"Another instance of application is already running";
constexpr char16_t kStopBeforeNextProcess[] = u"Please stop the running process to continue the next process.";
constexpr char16_t kSelectFileFirst[] = u"Please select file to recover data.";
constexpr char16_t kStopBeforeClosing[] = u"Please stop the running process to close the application.";
constexpr char16_t kConfirmStop[] = u"Are you sure to stop the running process?";
constexpr char16_t kConfirmClose[] = u"Do you want to close the application?";
constexpr char16_t kApplicationClosed[] = u"Application has been closed.";
constexpr char16_t kApplicationLookEntry[] = u"ApplicationLook";
constexpr int kDefaultApplicationLook = 215;

// Strings, pictures and icons
constexpr UINT IDP_OLE_INIT_FAILED = 100;
constexpr UINT IDR_MAINFRAME = 128;       // document template string, application icon
constexpr UINT IDB_PANEL_ICONS = 113;     // 16x16 cells
constexpr UINT IDB_RIBBON_SMALL = 115;    // 16x16 cells, one per button
constexpr UINT IDI_LOG_PANE = 165;
constexpr UINT IDI_LOG_PANE_HC = 166;     // the high-colour form
constexpr UINT IDB_APPLICATION_BUTTON = 316;
constexpr UINT IDB_RIBBON_LARGE = 345;    // 32x32 cells, one per button
constexpr UINT IDB_SPLASH = 347;          // 550 x 330, cut by RGB(255, 0, 255)
constexpr UINT IDB_TREE_IMAGES = 355;     // four 16x16 cells
constexpr UINT IDB_HELP_BUTTON = 356;     // 16x16, the settings dialog's help buttons
constexpr UINT IDB_ABOUT = 357;           // 395 x 85

// Status bar
constexpr UINT ID_STATUS_PANE = 120;
constexpr UINT IDS_STATUS_PANE1 = 122;
constexpr UINT IDS_STATUS_PANE2 = 123;

// Commands
constexpr UINT ID_VIEW_APPLOOK_FIRST = 210;
constexpr UINT ID_VIEW_APPLOOK_LAST = 218;
constexpr UINT ID_VIEW_CAPTION_BAR = 221;
constexpr UINT ID_OPEN_FILE = 313;
constexpr UINT ID_STOP_PROCESS = 314;
constexpr UINT ID_SAVE_RECOVERED = 315;
constexpr UINT ID_SAVE_LOG = 317;
constexpr UINT ID_HELP_GUIDE = 322;
constexpr UINT ID_ABOUT = 323;

// Child windows
constexpr UINT IDC_FOLDER_TREE = 310;
constexpr UINT IDC_FOLDER_PANE = 311;
constexpr UINT IDC_LOG_PANE = 324;
constexpr UINT IDC_LOG_LIST = 332;
constexpr UINT IDC_PREVIEW_HOST = 333;
constexpr UINT IDC_PROGRESS = 337;
constexpr UINT IDC_SQL_VIEW = 340;
constexpr UINT IDC_RECORD_LIST = 345;

// The maker's pages and addresses
constexpr char16_t kProductPageUrl[] = u"https://www.tabrevive.example/";
constexpr char16_t kHelpGuideUrl[] = u"https://www.tabrevive.example/guide/access-recovery.html";
constexpr char16_t kMakerWebAddress[] = u"https://www.tabrevive.example";
constexpr char16_t kSupportEmail[] = u"support@tabrevive.example";
constexpr char16_t kSalesEmail[] = u"sales@tabrevive.example";
constexpr char16_t kLegalNotice[] = u"Copyright \u00A9 Ombrell Software. All rights reserved.";
