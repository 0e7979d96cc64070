#pragma once
// The hex view: offset, 16 bytes in hex and the same bytes as characters, a
// row at a time. Only the visible rows are formatted and painted, so a block
// of hundreds of megabytes scrolls and jumps to its end as a small one does.
// Arrows, Page Up/Down and Ctrl+Home/End move the caret (Shift selects), the
// mouse selects, Ctrl+A selects all and Ctrl+C (or the menu) hands the
// selection as hex text to the copy handler.
#include <windows.h>

#include <functional>
#include <string_view>

#include "app/win32/CaretViewWindow.h"
#include "clipboard/FormatCopy.h"
#include "formatview/HexView.h"
#include "platform/Application.h"

class HexViewWindow final : public CaretViewWindow<HexViewWindow> {
public:
    static constexpr const wchar_t* kClassName = L"TMorunamiHexView";
    using CopyHandler = std::function<void(std::u16string_view hexText)>;

    // The bytes to show (none: an empty view); the view keeps them alive and
    // starts at the top with nothing selected.
    void SetData(SharedBytes data);
    void SetCopyHandler(CopyHandler handler) { copy_ = std::move(handler); }

    std::size_t TopRow() const { return topLine_; }
    HexSelection Selection() const { return selection_; }

private:
    friend class Win32Window<HexViewWindow>;
    friend class CaretViewWindow<HexViewWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnNcDestroy() { data_.reset(); }

    Bytes Data() const;
    std::size_t RowCount() const;  // with a row for a caret past a full last row
    void UpdateScrollBars();
    void OnKey(WPARAM key);
    void OnMouse(LPARAM lParam, bool pressed, bool shift);
    void Select(HexSelection selection);
    bool HasSelection() const;
    void CopySelection();
    void SelectAll();
    void PlaceCaret();
    void Paint();
    void PaintRow(HDC dc, std::size_t row, int y, const RECT& client);

    SharedBytes data_;
    CopyHandler copy_;
    HexSelection selection_;
    std::size_t dragFrom_ = 0;  // the byte the left button went down on
};
