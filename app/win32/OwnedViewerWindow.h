#pragma once
// What the windows owned by the main window (the format viewer, the change
// log) share: they open beside it or where they were left, keep their place
// for the settings, take the dialog manager's keys, only hide when closed and
// come back to the control that had the focus. Derived provides, beside what
// Win32Window asks,
//   void Layout();
//   void ApplyDpi(int dpi);  // sets dpi_
//   void Close();            // its own clean-up, then Hide()
//   static constexpr SIZE kMinimumSize;  // at 96 dots per inch
#include <windows.h>

#include <string>

#include "app/win32/OwnedWindowPlace.h"
#include "platform/FormWindow.h"
#include "platform/Text.h"
#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32FocusMemory.h"
#include "platform/win32/Win32Window.h"

template <class Derived>
class OwnedViewerWindow : public Win32Window<Derived> {
public:
    void SetOwner(HWND owner) { owner_ = owner; }
    // Where it opens (the normal rectangle, in pixels); a zero size opens it
    // beside the owner.
    void SetPlacement(const FormPlacement& placement) { placement_ = placement; }
    // Its normal rectangle as it stands or was last left.
    FormPlacement Placement() const {
        return this->Handle() ? NormalPlacement(this->Handle(), placement_) : placement_;
    }

protected:
    explicit OwnedViewerWindow(Win32Application& app) : app_(app) {}

    // Creates the window where it opens, at its designed size (at 96 dots per
    // inch) when none is kept. Throws when it cannot.
    void CreateOwned(const std::u16string& title, int designedWidth, int designedHeight) {
        const RECT r = OpeningRect(placement_, owner_, designedWidth, designedHeight);
        this->CreateWindowFor(app_, WS_EX_CONTROLPARENT, W(title), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, r.left,
                              r.top, r.right - r.left, r.bottom - r.top, owner_, 0);
        app_.AddViewer(this->Handle());
    }

    // Hidden, the owner active again; opened again, it starts at its first control.
    void Hide() {
        ShowWindow(this->Handle(), SW_HIDE);
        focus_.Forget();
        if (owner_) SetActiveWindow(owner_);
    }

    // The messages every such window answers alike; the default handling for the rest.
    LRESULT HandleOwnedMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        Derived& self = static_cast<Derived&>(*this);
        const HWND window = this->Handle();
        switch (message) {
            case WM_SIZE: self.Layout(); return 0;
            case WM_ACTIVATE:
                focus_.Activated(window, wParam);
                return DefWindowProcW(window, message, wParam, lParam);
            case WM_GETMINMAXINFO: {
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                info->ptMinTrackSize = {Scaled(Derived::kMinimumSize.cx, dpi_), Scaled(Derived::kMinimumSize.cy, dpi_)};
                return 0;
            }
            case WM_DPICHANGED:
                TakeSuggestedRect(window, *reinterpret_cast<const RECT*>(lParam));
                self.ApplyDpi(HIWORD(wParam));
                return 0;
            case WM_CLOSE: self.Close(); return 0;
            case WM_DESTROY:
                // Gone before the main window saves the settings: its place stays.
                placement_ = Placement();
                app_.RemoveViewer(window);
                return 0;
            default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    Win32Application& app_;
    HWND owner_ = nullptr;
    FormPlacement placement_;
    Win32FocusMemory focus_;
    int dpi_ = 96;
};
