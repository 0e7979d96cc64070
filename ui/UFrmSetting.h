#pragma once
// TfrmSetting: the font settings dialog. It proposes the main window's font
// ("クリップボードビュー") and the history's font ("テキスト履歴") in two
// read-only edit boxes that show each font's name and size in that very font;
// clicking a box opens the system's font dialog for it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Font.h"
#include "platform/FontDialog.h"

// An edit box of the dialog that shows a font.
class IFontEdit {
public:
    virtual ~IFontEdit() = default;
    virtual FontDesc GetFont() const = 0;
    virtual void SetFont(const FontDesc& font) = 0;
    virtual std::u16string GetText() const = 0;
    virtual void SetText(std::u16string_view text) = 0;
};

class TfrmSetting {
public:
    TfrmSetting(IFontEdit& edtClip, IFontEdit& edtText, IFontDialog& dlgFont, const IScreenDpi& screen)
        : edtClip(edtClip), edtText(edtText), dlgFont(dlgFont), screen_(screen) {}
    TfrmSetting(const TfrmSetting&) = delete;
    TfrmSetting& operator=(const TfrmSetting&) = delete;

    IFontEdit& edtClip;
    IFontEdit& edtText;
    IFontDialog& dlgFont;

    // The box takes a copy of the font and shows "face, points".
    void ShowFontInEdit(const FontDesc& font, IFontEdit& edit);
    // Click handler of both boxes.
    void edtClipClick(IFontEdit& edit);

private:
    const IScreenDpi& screen_;
};

inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// The dialog's window, made anew for each run of the settings command.
class ISettingDialog {
public:
    virtual ~ISettingDialog() = default;
    virtual TfrmSetting& Form() = 0;
    // Shows the dialog modally over the main window; returns its modal result.
    virtual int ShowModal() = 0;
};

class ISettingDialogFactory {
public:
    virtual ~ISettingDialogFactory() = default;
    virtual std::unique_ptr<ISettingDialog> CreateSettingDialog() = 0;
};
