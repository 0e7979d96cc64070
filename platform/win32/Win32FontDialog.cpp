/*
 * Shows the system's font dialog for a font description and merges the answer into it. Execute
 * converts the height to the screen's scale, runs the dialog, lets FontFromChoice take over the
 * choices and then sets the height for the window's scale. Meanwhile a hook notes in a ChoiceWatch
 * whether the user changed the colour or the script, because the stored values should survive a
 * dialog where neither was touched.
 */
#include "platform/win32/Win32FontDialog.h"

#include <commdlg.h>
#include <dlgs.h>

#include <cwchar>

#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Font.h"
#include "platform/win32/Win32Util.h"
#include "platform/Dpi.h"

namespace {

// Which choices the user changed while the font dialog was open.
struct ChoiceWatch {
    bool armed = false;
    bool colorChanged = false;
    bool scriptChanged = false;
};

constexpr wchar_t kChoiceWatchProp[] = L"Morunami.ChoiceWatch";

// Posted to the font dialog once it is set up: selection changes that the
// dialog makes for itself while it fills its lists are no choice of the user.
UINT ArmMessage() {
    static const UINT message = RegisterWindowMessageW(L"Morunami.ChoiceWatch.Arm");
    return message;
}

UINT_PTR CALLBACK FontDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* choose = reinterpret_cast<CHOOSEFONTW*>(lParam);
        // Only WM_INITDIALOG brings the CHOOSEFONTW, so the watch is kept as a window property for
        // later messages. It lives on Execute's stack, which outlasts the modal dialog.
        SetPropW(dialog, kChoiceWatchProp, reinterpret_cast<HANDLE>(choose->lCustData));
        PostMessageW(dialog, ArmMessage(), 0, 0);
        return TRUE;
    }
    auto* watch = static_cast<ChoiceWatch*>(GetPropW(dialog, kChoiceWatchProp));
    // Messages that arrive before WM_INITDIALOG find no property yet.
    if (!watch) return 0;
    if (message == ArmMessage()) {
        watch->armed = true;
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && watch->armed) {
        if (LOWORD(wParam) == cmb4) watch->colorChanged = true;
        if (LOWORD(wParam) == cmb5) watch->scriptChanged = true;
    } else if (message == WM_DESTROY) {
        RemovePropW(dialog, kChoiceWatchProp);
    }
    return 0;
}

}  // namespace

bool Win32FontDialog::Execute(FontDesc& font) {
    // The dialog converts points with the screen's LOGPIXELSY.
    const int systemDpi = SystemDpi(), windowDpi = dpi_ > 0 ? dpi_ : systemDpi;
    LOGFONTW chosen = LogFontOf(font);
    // A height of -24 in a 144 dpi window is 12 points; on a 96 dpi screen the dialog needs -16 to
    // show the same size.
    chosen.lfHeight = DpiLength{font.Height, windowDpi}.At(systemDpi);
    ChoiceWatch watch;
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner_;
    choose.lpLogFont = &chosen;
    // The hook only watches which choices the user changes.
    choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
    choose.rgbColors = ColorFromDesc(font.Color);
    choose.lCustData = reinterpret_cast<LPARAM>(&watch);
    choose.lpfnHook = &FontDialogHook;
    // Cancelling and failing both end here, with font untouched.
    if (!ChooseFontW(&choose)) return false;
    font = FontFromChoice(font, chosen, choose.rgbColors, watch.colorChanged, watch.scriptChanged);
    // Must follow FontFromChoice, which copied the height at the screen's scale.
    font.Height = ChosenFontHeight(choose.iPointSize, chosen.lfHeight, systemDpi, windowDpi);
    return true;
}

FontDesc FontFromChoice(const FontDesc& start, const LOGFONTW& chosen, COLORREF chosenColor, bool colorChanged,
                         bool scriptChanged) {
    FontDesc font = start;
    const size_t n = wcsnlen(chosen.lfFaceName, LF_FACESIZE);
    font.Name = U(chosen.lfFaceName, n);
    font.Height = chosen.lfHeight;
    // The description knows only bold or not: a weight of 600 is stored as bold and comes back
    // from LogFontOf as 700.
    font.Bold = chosen.lfWeight > FW_NORMAL;
    font.Italic = chosen.lfItalic != 0;
    font.Underline = chosen.lfUnderline != 0;
    font.StrikeOut = chosen.lfStrikeOut != 0;
    // A stored system colour enters the dialog already resolved. Writing it back unchanged would
    // turn it into a fixed colour that no longer follows the system.
    if (colorChanged) font.Color = static_cast<std::int32_t>(chosenColor);
    const bool sameFace = CompareStringOrdinal(W(start.Name), static_cast<int>(start.Name.size()),
                                               chosen.lfFaceName, static_cast<int>(n), TRUE) == CSTR_EQUAL;
    // A different face brings its own character set; the same face, compared without regard to
    // case, keeps the stored one unless the user picked a script.
    if (scriptChanged || !sameFace) font.Charset = chosen.lfCharSet;
    return font;
}
