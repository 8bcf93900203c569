#pragma once
#include "platform/core/WinTypes.h"

// Sent to the window the owner named (m_hNotifyWnd) when an item label is clicked:
// wParam the hit-test flags (4, on the label), lParam the item.
constexpr UINT WM_TREEITEM_CLICKED = WM_USER + 150;
// Sent to the main window on every right-button press: wParam the hit-test flags,
// lParam the item under the cursor or null.
constexpr UINT WM_TREEITEM_RCLICKED = WM_USER + 152;

// Registered at start-up; wParam a CHECKTREEMSGDATA pointer.
extern const UINT WM_CHECKTREE_CHECKBOX_CLICKED;  // lParam: the check value
extern const UINT WM_CHECKTREE_ITEM_EXPANDED;     // lParam: the new expanded flag
extern const UINT WM_CHECKTREE_DISPLAY_TOOLTIP;   // lParam: the tooltip; a nonzero reply suppresses the tip
extern const UINT WM_CHECKTREE_INIT_TOOLTIP;      // lParam: the tooltip, after its tools were rebuilt
