#include "ui/UFrmSetting.h"

#include "platform/Text.h"

void TfrmSetting::ShowFontInEdit(const TFontDesc& font, IFontEdit& edit) {
    edit.SetFont(font);
    edit.SetText(font.Name + u", " + IntToStr(FontPointsFromHeight(font.Height, screen_.PixelsPerInch())));
}

void TfrmSetting::edtClipClick(IFontEdit& edit) {
    TFontDesc font = edit.GetFont();
    if (!dlgFont.Execute(font)) return;
    ShowFontInEdit(font, edit);
}
