#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

#include "platform/Application.h"
#include "platform/Controls.h"

// The part every control wrapper shares: once it raises callbacks, the
// control's own messages (its keys) and the notices and colour questions its
// parent reflects to it (Reflect) come to the wrapper, not to a parent that
// tells its controls apart by their handles. What escapes a callback is
// reported, never thrown through the control's procedure.
class Win32Control {
public:
    HWND Handle() const { return control_; }

    // Subclasses the control; from now on until it or the wrapper goes, its
    // messages raise the callbacks.
    void RaiseCallbacks(IApplication& reportTo);
    // The text colour, as a font description holds it (a system colour is
    // looked up at each paint), on the system's window colour. Without one
    // the control keeps the colours it draws in itself.
    void SetTextColor(std::int32_t color);

    // For a parent's WM_COMMAND and WM_CTLCOLOR*: the message goes to the
    // wrapper of the control it names. True, and result the message's answer,
    // when that wrapper took it; false for a control without one.
    static bool Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // WM_SETCURSOR over the control: true when the cursor is set and the
    // control's own must not be.
    std::function<bool()> OnSetCursor;

    Win32Control(const Win32Control&) = delete;
    Win32Control& operator=(const Win32Control&) = delete;

protected:
    Win32Control() = default;
    ~Win32Control();
    void Bind(HWND control) { control_ = control; }
    // A WM_COMMAND notice of the control; true when a callback took it.
    virtual bool Notified(WORD code) = 0;
    virtual void KeyDown(WORD key) = 0;
    // WM_CONTEXTMENU (at is -1 from the keyboard); true when a callback
    // showed a menu of its own in place of the control's.
    virtual bool ContextMenu(LPARAM) { return false; }
    // WM_COPY or WM_CUT; true when a callback did it in place of the control.
    virtual bool ClipboardCommand(UINT) { return false; }
    // Runs a callback under the report.
    template <class Callback>
    void Raise(Callback&& callback) {
        if (reportTo_) RunCallback([&] { callback(); });
    }

private:
    void RunCallback(const std::function<void()>& callback);
    void Unbind();
    static LRESULT CALLBACK Proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR data);

    HWND control_ = nullptr;
    IApplication* reportTo_ = nullptr;  // set while the control is subclassed
    std::int32_t textColor_ = 0;
    bool colored_ = false;
};

// A multi-line EDIT control.
class Win32Memo final : public IMemo, public Win32Control {
public:
    void Attach(HWND edit);

    // The text changed (the user's typing, undo, cut and paste included).
    std::function<void()> OnChange;
    // A key went down in the memo; it gets the key afterwards whatever the
    // callback made of it.
    std::function<void(std::uint16_t key, bool ctrl)> OnKeyDown;
    // The right button, Shift+F10 or the menu key, with the screen point the
    // menu opens at; while set, the system's own edit menu is not shown.
    std::function<void(POINT screen)> OnContextMenu;
    // Copy and cut of the selection, from the keys (Ctrl+C, Ctrl+Insert,
    // Ctrl+X, Shift+Delete) or a menu: while set, they replace the control's
    // own, whose clipboard write would be taken for another program's copy.
    std::function<void()> OnCopy;
    std::function<void()> OnCut;

    std::u16string GetText() const override;
    size_t GetTextLength() const override;
    size_t GetLineCount() const override;
    std::u16string GetTextRange(size_t start, size_t end) const override;
    void SetText(const std::u16string& text) override;
    MemoSelection GetSel() const override;
    void SetSel(size_t start, size_t end) override;
    void ReplaceSel(const std::u16string& text) override;
    void ReplaceAll(const std::u16string& text) override;
    void ScrollCaret() override;
    void SetEnabled(bool enabled) override;
    void SetRedraw(bool redraw) override;
    bool Focused() const override { return Handle() && GetFocus() == Handle(); }
    void SetFocus() override { ::SetFocus(Handle()); }
    bool CanUndo() const override { return SendMessageW(Handle(), EM_CANUNDO, 0, 0) != 0; }
    bool Undo() override { return SendMessageW(Handle(), WM_UNDO, 0, 0) != 0; }
    void Paste() override { SendMessageW(Handle(), WM_PASTE, 0, 0); }
    void DeleteSelection() override { SendMessageW(Handle(), WM_CLEAR, 0, 0); }

private:
    bool Notified(WORD code) override;
    void KeyDown(WORD key) override;
    bool ContextMenu(LPARAM at) override;
    bool ClipboardCommand(UINT message) override;
    // Where a menu asked for from the keyboard opens: below the caret, within
    // the control when the caret is scrolled out of it.
    POINT MenuPointAtCaret() const;
};

class Win32ListBox final : public IListBox, public Win32Control {
public:
    void Attach(HWND list) { Bind(list); }

    // An item double-clicked, and Enter pressed in the list.
    std::function<void()> OnDoubleClick;
    std::function<void()> OnEnter;

    void Clear() override;
    void Add(std::u16string_view line) override;
    int ItemIndex() const override { return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0)); }
    // WM_SETREDRAW off; on again, and the list invalidated, at the outermost end.
    void BeginUpdate() override;
    void EndUpdate() override;

private:
    bool Notified(WORD code) override;
    void KeyDown(WORD key) override;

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
