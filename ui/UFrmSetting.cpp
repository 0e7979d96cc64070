/*
 * Each edit box itself stores the proposed font; a click edits a copy.
 */
#include "ui/UFrmSetting.h"

#include "platform/Text.h"

void TfrmSetting::ShowFontInEdit(const FontDesc& font, IFontEdit& edit) {
    edit.SetFont(font);
    edit.SetText(font.Name + u", " + IntToStr(FontPointsFromHeight(font.Height, screen_.PixelsPerInch())));
}

void TfrmSetting::edtClipClick(IFontEdit& edit) {
    FontDesc font = edit.GetFont();
    // On cancel the copy is dropped and the box stays unchanged.
    if (!dlgFont.Execute(font)) return;
    ShowFontInEdit(font, edit);
}
