/*
 * Draws a raised edge around a group of controls and sends their notices and colour questions one
 * window up, handing back the parent's answer.
 */
#include "app/win32/Panel.h"

#include "platform/win32/OwnedHandle.h"

void Panel::DescribeClass(WNDCLASSEXW& wc) {
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
}

void Panel::Create(IApplication& app, HWND parent, int id) {
    // WS_EX_CONTROLPARENT lets the Tab key reach the controls inside the panel.
    CreateWindowFor(app, WS_EX_CONTROLPARENT, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                    parent, id);
}

LRESULT Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            const PaintDC dc(Handle());
            RECT r;
            GetClientRect(Handle(), &r);
            DrawEdge(dc.Get(), &r, BDR_RAISEDOUTER, BF_RECT);
            return 0;
        }
        case WM_CLOSE:
            // A panel lives as long as the window: nothing may close it alone.
            return 0;
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
            // The result must be passed back: for a colour question it is the brush the control is
            // painted with.
            return SendMessageW(GetParent(Handle()), message, wParam, lParam);
        default:
            return DefWindowProcW(Handle(), message, wParam, lParam);
    }
}
