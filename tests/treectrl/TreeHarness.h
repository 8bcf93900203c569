#pragma once
// A check tree as the "Folder List" pane holds it: in a pane of a main frame, both
// with window handles that record what they are sent, plus the window that
// receives the label clicks. Input goes in as toolkit events, the way the user's does.
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "platform/core/WindowHandles.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/WxDispatcher.h"
#include "platform/ui/WxWindowMap.h"
#include "tests/treectrl/WxTestApp.h"
#include "treectrl/CCheckTree.h"

namespace wxtest {

// A window handle that records every message and answers from a rule.
class RecordingWindow : public MessageTarget {
 public:
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT notifyCode = 0;            // WM_NOTIFY: the code
    HTREEITEM item = nullptr;       // the item the message is about
  };

  RecordingWindow() : m_hWnd(CreateWindowHandle(this, WxDispatcher::Instance())) {}
  ~RecordingWindow() override { DestroyWindowHandle(m_hWnd); }

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    Message m{message, wParam, lParam};
    if (message == WM_NOTIFY) {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      m.notifyCode = header->code;
      if (header->code == TVN_SELCHANGEDW || header->code == TVN_SELCHANGINGW) {
        m.item = reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem;
      }
    } else if (message >= 0xC000) {
      m.item = reinterpret_cast<CHECKTREEMSGDATA*>(wParam)->hItem;
    } else {
      m.item = reinterpret_cast<HTREEITEM>(lParam);
    }
    messages.push_back(m);
    return reply ? reply(message, wParam, lParam) : 0;
  }

  std::vector<Message> Of(UINT message) const {
    std::vector<Message> out;
    for (const Message& m : messages) {
      if (m.message == message) out.push_back(m);
    }
    return out;
  }
  std::vector<Message> Notifications(UINT code) const {
    std::vector<Message> out;
    for (const Message& m : messages) {
      if (m.message == WM_NOTIFY && m.notifyCode == code) out.push_back(m);
    }
    return out;
  }

  HWND m_hWnd;
  std::vector<Message> messages;
  std::function<LRESULT(UINT, WPARAM, LPARAM)> reply;
};

struct TreeHarness {
  static constexpr DWORD kPaneStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                      TVS_SHOWSELALWAYS | TVS_INFOTIP | TVS_FULLROWSELECT;

  explicit TreeHarness(int width = 300, int height = 400, bool withImages = true) {
    frame = new wxFrame(nullptr, wxID_ANY, "Folder List", wxPoint(20, 20), wxSize(width + 100, height + 100));
    pane = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(width + 40, height + 40));
    WxWindowMap::Attach(frameWindow.m_hWnd, frame);
    WxWindowMap::Attach(paneWindow.m_hWnd, pane);
    wxTheApp->SetTopWindow(frame);
    tree.Create(kPaneStyle, RECT{1, 1, 1 + width, 1 + height}, pane, 310);
    if (withImages) {
      // Four 16 x 16 pictures, as the pane gives the tree.
      images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 0);
      wxBitmap strip(64, 16, 24);
      {
        wxMemoryDC dc(strip);
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        dc.SetBrush(wxBrush(wxColour(220, 170, 60)));
        for (int i = 0; i < 4; ++i) dc.DrawRectangle(i * 16 + 2, 3, 12, 10);
      }
      images.Add(strip, RGB(255, 0, 255));
      tree.SetImageList(&images, TVSIL_NORMAL);
    }
    tree.Initialize(TRUE, TRUE);
    tree.SetSmartCheck(TRUE).SetItemImages(TRUE).SetReadOnly(FALSE);
    tree.m_hNotifyWnd = notifyWindow.m_hWnd;
    frame->Show();
    Pump();
  }

  ~TreeHarness() {
    tree.DestroyWindow();
    WxWindowMap::Detach(frameWindow.m_hWnd);
    WxWindowMap::Detach(paneWindow.m_hWnd);
    frame->Destroy();
    Pump();
  }

  HTREEITEM Add(const std::u16string& text, HTREEITEM parent = TVI_ROOT) {
    return tree.InsertItem(text, 0, 0, parent, TVI_FIRST);
  }

  UINT StateImage(HTREEITEM item) { return STATEIMAGEMASKTOINDEX(tree.GetItemState(item, TVIS_STATEIMAGEMASK)); }

  // The first point on the item's row whose hit test gives exactly flags; x -1 when there is none.
  POINT PointOn(HTREEITEM item, UINT flags) {
    RECT row{};
    if (!tree.GetItemRect(item, &row, FALSE)) return POINT{-1, -1};
    const int y = (row.top + row.bottom) / 2;
    for (int x = 0; x < row.right; ++x) {
      UINT got = 0;
      if (tree.HitTest(POINT{x, y}, &got) == item && got == flags) return POINT{x + 1 < row.right ? x + 1 : x, y};
    }
    return POINT{-1, -1};
  }

  void Mouse(wxEventType type, POINT at) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(at.x, at.y));
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) event.SetLeftDown(true);
    if (type == wxEVT_RIGHT_DOWN) event.SetRightDown(true);
    event.SetEventObject(tree.GetWxWindow());
    tree.GetWxWindow()->GetEventHandler()->ProcessEvent(event);
  }
  void Click(POINT at) { Mouse(wxEVT_LEFT_DOWN, at); }
  void DoubleClick(POINT at) { Mouse(wxEVT_LEFT_DCLICK, at); }
  void RightClick(POINT at) { Mouse(wxEVT_RIGHT_DOWN, at); }
  void Hover(POINT at) { Mouse(wxEVT_MOTION, at); }

  // A key as the toolkit delivers it: the key press, then the character it types, if any.
  void Key(int keyCode, wxChar typed = 0) {
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = keyCode;
    down.SetEventObject(tree.GetWxWindow());
    const bool passedOn = !tree.GetWxWindow()->GetEventHandler()->ProcessEvent(down) || down.GetSkipped();
    if (typed && passedOn) {
      wxKeyEvent character(wxEVT_CHAR);
      character.m_keyCode = typed;
      character.m_uniChar = typed;
      character.SetEventObject(tree.GetWxWindow());
      tree.GetWxWindow()->GetEventHandler()->ProcessEvent(character);
    }
  }

  // The client area as the tree paints it.
  wxImage Render() {
    RECT client;
    tree.GetClientRect(&client);
    wxBitmap bitmap(client.Width(), client.Height(), 24);
    {
      wxMemoryDC dc(bitmap);
      tree.PrintClient(dc);
    }
    return bitmap.ConvertToImage();
  }

  wxFrame* frame = nullptr;
  wxPanel* pane = nullptr;
  RecordingWindow frameWindow;
  RecordingWindow paneWindow;
  RecordingWindow notifyWindow;
  CImageList images;
  CCheckTree tree;
};

inline COLORREF PixelAt(const wxImage& image, int x, int y) {
  return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

}  // namespace wxtest
