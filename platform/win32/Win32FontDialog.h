#pragma once
// The system's font dialog (comdlg32), as the settings dialog opens it.
#include <windows.h>

#include "platform/Font.h"
#include "platform/FontDialog.h"

// ChooseFontW: screen fonts with the effects group, no Apply button, no size
// limit, opened with the font selected.
// The font's height is in pixels at the window's scale (dpi; 0 for the
// system's), the dialog's at the system's: both ways it goes through points.
class Win32FontDialog final : public IFontDialog {
public:
    explicit Win32FontDialog(HWND owner = nullptr, int dpi = 0) : owner_(owner), dpi_(dpi) {}
    void SetOwner(HWND owner) { owner_ = owner; }
    bool Execute(FontDesc& font) override;

private:
    HWND owner_;
    int dpi_;
};

// What the font dialog's OK makes of the font it started from: face, height
// and style as chosen; the colour only when the user changed the colour
// choice; the character set only when the user changed the script choice or
// chose another face (letter case aside).
FontDesc FontFromChoice(const FontDesc& start, const LOGFONTW& chosen, COLORREF chosenColor,
                         bool colorChanged, bool scriptChanged);
