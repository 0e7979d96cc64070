#include "settings/UIniFrmMain.h"

namespace {

// Misspelt, but every settings file written so far holds the pane sizes
// under these keys: correcting them would lose the user's sizes.
constexpr std::u16string_view kPnlTopHeightKey = u"SplittetTop";
constexpr std::u16string_view kLstClipModeWidthKey = u"SplittetLeft";

}  // namespace

void TIniFrmMain::WriteOtherProperty(const IFormWindow& form) {
    const auto& window = dynamic_cast<const IMainWindowSettings&>(form);
    WriteFont(window.GetFont(), u"FrmMain");
    WriteFont(window.GetMemRirekiFont(), u"MemRireki");
    WriteInteger(kPnlTopHeightKey, window.GetPnlTopHeight());
    WriteInteger(kLstClipModeWidthKey, window.GetLstClipModeWidth());
}

void TIniFrmMain::ReadOtherProperty(IFormWindow& form) {
    auto& window = dynamic_cast<IMainWindowSettings&>(form);
    TFontDesc font = window.GetFont();
    ReadFont(font, u"FrmMain");
    window.SetFont(font);
    TFontDesc memoFont = window.GetMemRirekiFont();
    ReadFont(memoFont, u"MemRireki");
    window.SetMemRirekiFont(memoFont);
    window.SetPnlTopHeight(ReadLength(kPnlTopHeightKey));
    window.SetLstClipModeWidth(ReadLength(kLstClipModeWidthKey));
}
