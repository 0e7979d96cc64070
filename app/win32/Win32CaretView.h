#pragma once
// What the hex and text views share: a fixed-pitch font counted in cells and
// lines, the caret while they hold the focus, the mouse held from a press to
// its release, the scroll bars and the wheel. Derived provides
//   void UpdateScrollBars();              // after its size or font changed
//   void PlaceCaret();                    // called only while focused
//   void Paint();
//   void OnScroll(int bar, int request);
//   void ScrollLines(long long lines);    // by the wheel, kept within its content
//   void OnKey(WPARAM key);
//   void OnMouse(LPARAM lParam, bool pressed, bool shift);  // pressed: the button went down
//   bool HasSelection() const;
//   void CopySelection();                 // Ctrl+C
//   void SelectAll();                     // Ctrl+A
// and hands each message to HandleViewMessage before its own handling. The
// right button, Shift+F10 and the menu key open the menu of a read-only edit
// control: copy and select all.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <optional>

#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Window.h"

inline constexpr wchar_t kCaretViewCopyCaption[] = L"コピー(&C)";
inline constexpr wchar_t kCaretViewSelectAllCaption[] = L"すべて選択(&A)";

template <class Derived>
class Win32CaretView : public Win32Window<Derived> {
protected:
    // The message's result when it is one of the shared ones.
    std::optional<LRESULT> HandleViewMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        Derived& self = static_cast<Derived&>(*this);
        const HWND window = this->Handle();
        switch (message) {
            case WM_PAINT: self.Paint(); return 0;
            case WM_ERASEBKGND: return 1;  // every pixel is painted
            case WM_SIZE:
                self.UpdateScrollBars();
                InvalidateRect(window, nullptr, FALSE);
                return 0;
            case WM_SETFONT:
                font_ = reinterpret_cast<HFONT>(wParam);
                MeasureFont();
                self.UpdateScrollBars();
                if (focused_) ShowOwnCaret();
                if (LOWORD(lParam)) InvalidateRect(window, nullptr, FALSE);
                return 0;
            case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
            case WM_VSCROLL: self.OnScroll(SB_VERT, LOWORD(wParam)); return 0;
            case WM_HSCROLL: self.OnScroll(SB_HORZ, LOWORD(wParam)); return 0;
            case WM_MOUSEWHEEL: {
                UINT lines = 3;
                SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
                const long long step = lines == WHEEL_PAGESCROLL ? static_cast<long long>(VisibleLines()) : lines;
                self.ScrollLines(-GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * step);
                return 0;
            }
            case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case WM_KEYDOWN: self.OnKey(wParam); return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                SetFocus(window);
                SetCapture(window);
                self.OnMouse(lParam, true, (wParam & MK_SHIFT) != 0);
                return 0;
            case WM_MOUSEMOVE:
                if (GetCapture() == window) self.OnMouse(lParam, false, false);
                return 0;
            case WM_LBUTTONUP:
                if (GetCapture() == window) ReleaseCapture();
                return 0;
            // As in an edit control: the right button takes the focus, and its
            // release (through the default handling) asks for the menu.
            case WM_RBUTTONDOWN: SetFocus(window); return 0;
            case WM_CONTEXTMENU: ShowContextMenu(lParam); return 0;
            case WM_SETFOCUS:
                focused_ = true;
                ShowOwnCaret();
                InvalidateRect(window, nullptr, FALSE);
                return 0;
            case WM_KILLFOCUS:
                focused_ = false;
                DestroyCaret();
                InvalidateRect(window, nullptr, FALSE);
                return 0;
            default: return std::nullopt;
        }
    }

    void MeasureFont() {
        const TEXTMETRICW tm = FontMetrics(this->Handle(), font_);
        cellWidth_ = std::max<int>(tm.tmAveCharWidth, 1);
        lineHeight_ = std::max<int>(tm.tmHeight, 1);
    }
    std::size_t VisibleLines() const {
        RECT client{};
        GetClientRect(this->Handle(), &client);
        return static_cast<std::size_t>(std::max<LONG>(client.bottom / lineHeight_, 1));
    }
    int VisibleColumns() const {
        RECT client{};
        GetClientRect(this->Handle(), &client);
        return std::max<int>(client.right / cellWidth_, 1);
    }

    HFONT font_ = nullptr;  // the parent's to keep; the system's fixed font when none
    int cellWidth_ = 8, lineHeight_ = 16;
    bool focused_ = false;

private:
    void ShowContextMenu(LPARAM lParam) {
        Derived& self = static_cast<Derived&>(*this);
        const HWND window = this->Handle();
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (lParam == -1) {
            // From the keyboard: below the caret, within the view when the
            // caret is scrolled out of it.
            at = {};
            if (focused_) GetCaretPos(&at);
            RECT client{};
            GetClientRect(window, &client);
            at.x = std::clamp<LONG>(at.x, 0, client.right);
            at.y = std::clamp<LONG>(at.y + lineHeight_, 0, client.bottom);
            ClientToScreen(window, &at);
        }
        enum : UINT { kCopy = 1, kSelectAll };
        MenuHandle menu(CreatePopupMenu());
        if (!menu) return;
        AppendMenuW(menu.Get(), MF_STRING | (self.HasSelection() ? 0 : MF_GRAYED), kCopy, kCaretViewCopyCaption);
        AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu.Get(), MF_STRING, kSelectAll, kCaretViewSelectAllCaption);
        switch (TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr)) {
            case kCopy: self.CopySelection(); break;
            case kSelectAll: self.SelectAll(); break;
            default: break;
        }
    }
    void ShowOwnCaret() {
        CreateCaret(this->Handle(), nullptr, 2, lineHeight_);
        ShowCaret(this->Handle());
        static_cast<Derived&>(*this).PlaceCaret();
    }
};
