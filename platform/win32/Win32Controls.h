#pragma once
#include <windows.h>

#include "platform/Application.h"
#include "platform/Controls.h"

// A multi-line EDIT control.
class Win32Memo final : public IMemo {
public:
    void Attach(HWND edit);
    HWND Handle() const { return edit_; }

    std::u16string GetText() const override;
    size_t GetTextLength() const override;
    size_t GetLineCount() const override;
    std::u16string GetTextRange(size_t start, size_t end) const override;
    void SetText(const std::u16string& text) override;
    TMemoSelection GetSel() const override;
    void SetSel(size_t start, size_t end) override;
    void ReplaceSel(const std::u16string& text) override;
    void ReplaceAll(const std::u16string& text) override;
    void ScrollCaret() override;
    void SetEnabled(bool enabled) override;
    void SetRedraw(bool redraw) override;

private:
    HWND edit_ = nullptr;
};

class Win32ListBox final : public IListBox {
public:
    void Attach(HWND list) { list_ = list; }
    HWND Handle() const { return list_; }
    void Clear() override;
    void Add(std::u16string_view line) override;

private:
    HWND list_ = nullptr;
};

// A window timer: WM_TIMER with its id reaches the window while enabled.
class Win32Timer final : public ITimer {
public:
    Win32Timer(UINT_PTR id, UINT intervalMs) : id_(id), interval_(intervalMs) {}
    void Attach(HWND window) { window_ = window; }
    UINT_PTR Id() const { return id_; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;

private:
    HWND window_ = nullptr;
    UINT_PTR id_;
    UINT interval_;
    bool enabled_ = false;
};

class Win32Application final : public IApplication {
public:
    Win32Application() = default;
    ~Win32Application() override;
    void SetMainWindow(HWND window) { main_ = window; }
    // The window-wide shortcut keys of window and its controls; the table is
    // the application's to destroy from now on.
    void SetShortcuts(HWND window, HACCEL table);
    // A modeless dialog whose keys go through the dialog manager (nullptr: none).
    void SetDialog(HWND dialog) { dialog_ = dialog; }
    void ProcessMessages() override;
    void SetBusyCursor(bool busy) override;
    void ShowException(const Exception& e) override;
    bool Busy() const { return busy_; }
    // Runs the message loop until WM_QUIT; returns its exit code.
    int Run();
    // The keys of a message of the loop: the modeless dialog's own, then the
    // main window's shortcuts, Tab / Shift+Tab among its controls and Escape,
    // which does nothing. True when the message has been handled.
    bool PreTranslate(MSG& msg);

private:
    bool NavigationKey(const MSG& msg);

    HWND main_ = nullptr;
    HWND dialog_ = nullptr;
    HWND shortcutWindow_ = nullptr;
    HACCEL shortcuts_ = nullptr;
    bool busy_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
};
