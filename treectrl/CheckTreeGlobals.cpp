// The tree's process-wide objects, in the order they are built: the
// visual-styles loader, then the four registered messages.
#include "platform/ui/WindowMessages.h"
#include "treectrl/CThemeLibrary.h"
#include "treectrl/CheckTreeMessages.h"

CThemeLibrary g_ThemeLibrary;

const UINT WM_CHECKTREE_CHECKBOX_CLICKED = RegisterWindowMessageW(u"WM_CHECKTREE_CHECKBOX_CLICKED");
const UINT WM_CHECKTREE_ITEM_EXPANDED = RegisterWindowMessageW(u"WM_CHECKTREE_ITEM_EXPANDED");
const UINT WM_CHECKTREE_DISPLAY_TOOLTIP = RegisterWindowMessageW(u"WM_CHECKTREE_DISPLAY_TOOLTIP");
const UINT WM_CHECKTREE_INIT_TOOLTIP = RegisterWindowMessageW(u"WM_CHECKTREE_INIT_TOOLTIP");
