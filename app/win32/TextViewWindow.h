#pragma once
// A read-only text view that lays out and paints only the visible lines, so
// a million characters (on one line or many) show as fast as a few: an edit
// control takes most of a second for them. Lines end at CR LF, LF or CR.
// Arrows, Home/End, Page Up/Down and Ctrl+Home/End move the caret (Shift
// selects), the mouse selects, Ctrl+A selects all, Ctrl+C (or the menu)
// hands the selection to the copy handler. WM_GETTEXT gives the whole text.
// The lines and the caret are the portable TextLayout's: this window turns
// keys and the mouse into it and paints what it says.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "app/win32/CaretViewWindow.h"
#include "formatview/TextLayout.h"
#include "platform/Application.h"

class TextViewWindow final : public CaretViewWindow<TextViewWindow> {
public:
    static constexpr const wchar_t* kClassName = L"TMorunamiTextView";
    using CopyHandler = std::function<void(std::u16string_view text)>;

    // Shown from the top, nothing selected.
    void SetText(std::u16string text);
    void SetCopyHandler(CopyHandler handler) { copy_ = std::move(handler); }

    std::size_t TopLine() const { return topLine_; }
    std::size_t LineCount() const { return layout_.LineCount(); }
    // The selection as offsets into the text, begin <= end.
    std::size_t SelectionBegin() const { return caret_.Begin(); }
    std::size_t SelectionEnd() const { return caret_.End(); }

private:
    friend class Win32Window<TextViewWindow>;
    friend class CaretViewWindow<TextViewWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnNcDestroy() { SetText({}); }

    void UpdateScrollBars();
    void OnKey(WPARAM key);
    // The caret moved: into sight, moving as little as possible, and painted.
    void Show(TextCaret caret);
    bool HasSelection() const { return caret_.HasSelection(); }
    void CopySelection();
    void SelectAll();
    void OnMouse(LPARAM lParam, bool pressed, bool shift);
    void PlaceCaret();
    void Paint();

    TextLayout layout_;
    TextCaret caret_;
    CopyHandler copy_;
};
