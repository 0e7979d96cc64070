#pragma once
// What the dialog manager does for a dialog, for a top-level window of our
// own: the control that had the focus when the window went inactive gets it
// back when the window is active again. Without it the window itself holds
// the focus after activation and the keys reach no control.
#include <windows.h>

class Win32FocusMemory {
public:
    // From WM_ACTIVATE: keeps the focused control as the window goes inactive.
    void Activated(HWND window, WPARAM wParam) {
        if (LOWORD(wParam) != WA_INACTIVE) return;
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus) && (GetWindowLongW(focus, GWL_STYLE) & WS_TABSTOP)) last_ = focus;
    }
    // The control to give the focus to now, or nullptr when the kept one is
    // gone, disabled or hidden.
    HWND Kept() const {
        return last_ && IsWindow(last_) && IsWindowEnabled(last_) && IsWindowVisible(last_) ? last_ : nullptr;
    }
    void Keep(HWND control) { last_ = control; }
    void Forget() { last_ = nullptr; }

private:
    HWND last_ = nullptr;
};
