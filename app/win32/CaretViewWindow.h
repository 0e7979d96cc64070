#pragma once
// What the hex and text views share: a fixed-pitch font counted in cells and
// lines, the caret while they hold the focus, the mouse held from a press to
// its release, the scroll position with its bars, and the wheel. Derived provides
//   static constexpr const wchar_t* kClassName;
//   void UpdateScrollBars();              // keeps topLine_ and leftColumn_ within its content
//   void PlaceCaret();                    // PutCaret, only with the focus
//   void Paint();
//   void OnKey(WPARAM key);               // but Ctrl+A and Ctrl+C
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
#include <climits>
#include <optional>

#include "platform/Application.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Util.h"
#include "platform/win32/Win32Window.h"

inline constexpr wchar_t kCaretViewCopyCaption[] = L"コピー(&C)";
inline constexpr wchar_t kCaretViewSelectAllCaption[] = L"すべて選択(&A)";

template <class Derived>
class CaretViewWindow : public Win32Window<Derived> {
public:
    // A hidden child of parent with both scroll bars and a sunken edge
    // besides style. Throws when it cannot be created.
    void Create(IApplication& app, HWND parent, int id, DWORD style) {
        this->CreateWindowFor(app, WS_EX_CLIENTEDGE, L"", WS_CHILD | WS_VSCROLL | WS_HSCROLL | style, 0, 0, 0, 0,
                              parent, id);
        MeasureFont();
        static_cast<Derived&>(*this).UpdateScrollBars();
    }

protected:
    static void DescribeClass(WNDCLASSEXW& wc) {
        wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
        wc.hbrBackground = nullptr;  // every pixel is painted
        wc.lpszClassName = Derived::kClassName;
        wc.style = CS_DBLCLKS;
    }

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
            case WM_VSCROLL: OnScroll(SB_VERT, LOWORD(wParam)); return 0;
            case WM_HSCROLL: OnScroll(SB_HORZ, LOWORD(wParam)); return 0;
            case WM_MOUSEWHEEL: {
                UINT lines = 3;
                SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
                const long long step = lines == WHEEL_PAGESCROLL ? static_cast<long long>(VisibleLines()) : lines;
                ScrollLines(-WheelLines(GET_WHEEL_DELTA_WPARAM(wParam), step));
                return 0;
            }
            case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case WM_KEYDOWN:
                if (GetKeyState(VK_CONTROL) < 0 && wParam == 'A')
                    self.SelectAll();
                else if (GetKeyState(VK_CONTROL) < 0 && wParam == 'C')
                    self.CopySelection();
                else
                    self.OnKey(wParam);
                return 0;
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

    // The scroll bars count in int: a 32 GB block passes that in hex rows.
    static int ScrollUnits(long long value) { return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX)); }
    // The caret at a line and cell column of the content; out of sight with
    // its line.
    void PutCaret(std::size_t line, long long column) {
        if (line < topLine_ || line - topLine_ > VisibleLines()) {
            SetCaretPos(-cellWidth_ * 4, -lineHeight_ * 2);
            return;
        }
        SetCaretPos(static_cast<int>(column - leftColumn_) * cellWidth_,
                    static_cast<int>(line - topLine_) * lineHeight_);
    }
    // Shows the content from that line and cell column on.
    void ScrollTo(std::size_t line, long long column) {
        if (line == topLine_ && column == leftColumn_) return;
        topLine_ = line;
        leftColumn_ = column;
        Refresh();
    }
    // After new content: shown from its start.
    void ShowFromStart() {
        topLine_ = 0;
        leftColumn_ = 0;
        Refresh();
    }

    HFONT font_ = nullptr;  // the parent's to keep; the system's fixed font when none
    int cellWidth_ = 8, lineHeight_ = 16;
    bool focused_ = false;
    long long wheelRest_ = 0;  // of a line, in WHEEL_DELTA parts
    std::size_t topLine_ = 0;  // the first line shown
    long long leftColumn_ = 0;  // the first cell column shown

private:
    void Refresh() {
        if (!this->Handle()) return;
        Derived& self = static_cast<Derived&>(*this);
        self.UpdateScrollBars();
        self.PlaceCaret();
        InvalidateRect(this->Handle(), nullptr, FALSE);
    }
    // Precision touchpads send parts of a notch: what does not make a whole
    // line is carried to the next message, and dropped when the wheel turns
    // the other way, as the system's own controls do.
    long long WheelLines(int delta, long long linesPerNotch) {
        if ((delta < 0 && wheelRest_ > 0) || (delta > 0 && wheelRest_ < 0)) wheelRest_ = 0;
        wheelRest_ += static_cast<long long>(delta) * linesPerNotch;
        const long long lines = wheelRest_ / WHEEL_DELTA;
        wheelRest_ -= lines * WHEEL_DELTA;
        return lines;
    }
    void ScrollLines(long long lines) {
        const long long top = static_cast<long long>(topLine_) + lines;
        ScrollTo(static_cast<std::size_t>(std::max<long long>(top, 0)), leftColumn_);
    }
    void OnScroll(int bar, int request) {
        const std::optional<long long> pos = ScrollRequestPosition(this->Handle(), bar, request);
        if (!pos) return;
        if (bar == SB_VERT)
            ScrollTo(static_cast<std::size_t>(*pos), leftColumn_);
        else
            ScrollTo(topLine_, *pos);
    }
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
