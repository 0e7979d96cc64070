#pragma once
// A read-only text view that lays out and paints only the visible lines, so
// a million characters (on one line or many) show as fast as a few: an edit
// control takes most of a second for them. Lines end at CR LF, LF or CR.
// Arrows, Home/End, Page Up/Down and Ctrl+Home/End move the caret (Shift
// selects), the mouse selects, Ctrl+A selects all, Ctrl+C (or the menu)
// hands the selection to the copy handler. WM_GETTEXT gives the whole text.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/win32/Win32CaretView.h"
#include "platform/Application.h"

class Win32TextView final : public Win32CaretView<Win32TextView> {
public:
    static constexpr const wchar_t* kClassName = L"TMorunamiTextView";
    using CopyHandler = std::function<void(std::u16string_view text)>;

    // Shown from the top, nothing selected.
    void SetText(std::u16string text);
    void SetCopyHandler(CopyHandler handler) { copy_ = std::move(handler); }

    std::size_t TopLine() const { return topLine_; }
    std::size_t LineCount() const { return lineStarts_.size(); }
    // The selection as offsets into the text, begin <= end.
    std::size_t SelectionBegin() const { return std::min(caret_, anchor_); }
    std::size_t SelectionEnd() const { return std::max(caret_, anchor_); }

private:
    friend class Win32Window<Win32TextView>;
    friend class Win32CaretView<Win32TextView>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnNcDestroy() { SetText({}); }

    std::size_t LineOf(std::size_t offset) const;
    std::size_t LineEnd(std::size_t line) const;  // before its line break
    // The offset in a line nearest a cell column, and a column of an offset.
    std::size_t OffsetAtColumn(std::size_t line, long long column) const;
    long long ColumnOf(std::size_t offset) const;
    void UpdateScrollBars();
    void OnKey(WPARAM key);
    void MoveCaret(std::size_t offset, bool extend);
    bool HasSelection() const { return SelectionBegin() < SelectionEnd(); }
    void CopySelection();
    void SelectAll();
    void OnMouse(LPARAM lParam, bool pressed, bool shift);
    void PlaceCaret();
    void Paint();

    std::u16string text_;
    std::vector<std::size_t> lineStarts_{0};
    long long widestLine_ = 0;  // in cells
    CopyHandler copy_;
    std::size_t caret_ = 0, anchor_ = 0;
    long long wantedColumn_ = 0;  // where Up and Down aim
};
