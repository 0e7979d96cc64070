#include "settings/UIniFrmMain.h"

void TIniFrmMain::WriteOtherProperty(const IFormWindow& form) {
    const auto& window = dynamic_cast<const IMainWindowSettings&>(form);
    WriteFont(window.GetFont(), u"FrmMain");
    WriteFont(window.GetMemRirekiFont(), u"MemRireki");
    WriteInteger(u"SplittetTop", window.GetPnlTopHeight());
    WriteInteger(u"SplittetLeft", window.GetLstClipModeWidth());
}

void TIniFrmMain::ReadOtherProperty(IFormWindow& form) {
    auto& window = dynamic_cast<IMainWindowSettings&>(form);
    TFontDesc font = window.GetFont();
    ReadFont(font, u"FrmMain");
    window.SetFont(font);
    TFontDesc memoFont = window.GetMemRirekiFont();
    ReadFont(memoFont, u"MemRireki");
    window.SetMemRirekiFont(memoFont);
    window.SetPnlTopHeight(ReadInteger(u"SplittetTop"));
    window.SetLstClipModeWidth(ReadInteger(u"SplittetLeft"));
}
