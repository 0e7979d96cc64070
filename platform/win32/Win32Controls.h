#pragma once
#include <windows.h>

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
    bool Focused() const override { return edit_ && GetFocus() == edit_; }
    void SetFocus() override { ::SetFocus(edit_); }

private:
    HWND edit_ = nullptr;
};

class Win32ListBox final : public IListBox {
public:
    void Attach(HWND list) { list_ = list; }
    HWND Handle() const { return list_; }
    void Clear() override;
    void Add(std::u16string_view line) override;
    int ItemIndex() const override { return static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0)); }
    // WM_SETREDRAW off; on again, and the list invalidated, at the outermost end.
    void BeginUpdate() override;
    void EndUpdate() override;

private:
    HWND list_ = nullptr;
    int updates_ = 0;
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
