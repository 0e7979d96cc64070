#pragma once
// The one window procedure of the program's own window classes. A window is
// served by an object of Derived, which provides
//   static void DescribeClass(WNDCLASSEXW& wc);  // name, cursor, background, icons
//   LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
// and where it needs them
//   void OnNcDestroy();  // the window is gone; Handle() is null already
// Its child controls raise callbacks of their own (Win32Control).
// Every message is handled under the one RunGuarded boundary: what escapes
// a handler is reported, the system sees 0, and the program goes on.
#include <windows.h>
#include <commctrl.h>

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Guard.h"
#include "platform/win32/Win32Util.h"

template <class Derived>
class Win32Window {
public:
    HWND Handle() const { return window_; }

    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

protected:
    Win32Window() = default;
    ~Win32Window() {
        // Messages that still reach the window go to the default handling.
        if (window_ && IsWindow(window_)) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    }

    // Registers the class on first use, then creates the window, served by
    // this object from its first message on. Throws when either fails.
    void CreateWindowFor(IApplication& app, DWORD exStyle, const wchar_t* title, DWORD style, int x, int y,
                         int width, int height, HWND parent, int id) {
        const ATOM windowClass = RegisterOnce();
        reportTo_ = &app;
        HWND window = CreateWindowExW(exStyle, MAKEINTATOM(windowClass), title, style, x, y, width, height, parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                      GetModuleHandleW(nullptr), static_cast<Derived*>(this));
        if (!window) throw Exception(u"ウィンドウを作成できません");
    }

    // For a handler whose failure must not stop what comes after it in the
    // same message: reported the same way, then the message goes on.
    template <class Handler>
    void Guarded(Handler&& handler) {
        RunGuarded(*reportTo_, handler);
    }

    void OnNcDestroy() {}

private:
    static ATOM RegisterOnce() {
        // A throwing initializer runs again on the next call.
        static const ATOM registered = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpfnWndProc = &WindowProc;
            Derived::DescribeClass(wc);
            // Fails also when someone else took the name: better loud than a
            // window that silently does nothing.
            const ATOM atom = RegisterClassExW(&wc);
            if (!atom) throw Exception(SystemErrorText(GetLastError()));
            return atom;
        }();
        return registered;
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Derived* self = nullptr;
        if (message == WM_NCCREATE) {
            self = static_cast<Derived*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            self->Win32Window::window_ = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        } else {
            self = reinterpret_cast<Derived*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        }
        if (!self) return DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            self->Win32Window::window_ = nullptr;
            RunGuarded(*self->reportTo_, [&] { self->OnNcDestroy(); });
            return DefWindowProcW(window, message, wParam, lParam);
        }
        LRESULT result = 0;
        RunGuarded(*self->reportTo_, [&] { result = self->HandleMessage(message, wParam, lParam); });
        return result;
    }

    IApplication* reportTo_ = nullptr;  // where what escapes a handler is reported
    HWND window_ = nullptr;
};
