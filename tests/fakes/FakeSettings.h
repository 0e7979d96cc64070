#pragma once
// Fakes for the settings store's users: the screen, the main window and the
// settings dialog.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "settings/UIniFrmMain.h"
#include "ui/UFrmSetting.h"

class FakeScreenDpi final : public IScreenDpi {
public:
    int dpi = 96;
    int PixelsPerInch() const override { return dpi; }
};

inline constexpr std::int32_t kClWindowText = -16777208;  // system colour 8

// The keys the store writes after state and placement for FakeMainWindow's
// designed fonts and pane sizes, in the order they are written.
inline const std::vector<std::u16string> kDesignedOtherKeys = {
    u"FrmMain_FontName=Tahoma",
    u"FrmMain_FontSize=8",
    u"FrmMain_FontCharset=1",
    u"FrmMain_FontColor=-16777208",
    u"FrmMain_FontBold=0",
    u"FrmMain_FontItalic=0",
    u"FrmMain_FontUnderLine=0",
    u"FrmMain_FontStrikeOut=0",
    u"MemRireki_FontName=ＭＳ ゴシック",
    u"MemRireki_FontSize=9",
    u"MemRireki_FontCharset=128",
    u"MemRireki_FontColor=-16777208",
    u"MemRireki_FontBold=0",
    u"MemRireki_FontItalic=0",
    u"MemRireki_FontUnderLine=0",
    u"MemRireki_FontStrikeOut=0",
    u"SplittetTop=159",
    u"SplittetLeft=124",
    u"StayOnTop=0",
    u"KeepHistory=0",
};

// The main window with its designed fonts and pane sizes (the program's own
// defaults, so that the files the tests expect show what they write), which it
// keeps in pixels at its scale as the real one does. It counts what the real window
// does for a change: moves, font builds and layouts.
class FakeMainWindow final : public IMainWindowSettings {
public:
    TWindowState state = TWindowState::wsNormal;
    int top = 120, left = 240, width = 485, height = 560;
    FontDesc font = kDesignedWindowFont.At(96);
    FontDesc memoFont = kDesignedMemRirekiFont.At(96);
    int pnlTopHeight = kDesignedPnlTopHeight, lstClipModeWidth = kDesignedLstClipModeWidth;
    FormPlacement formatWindow{}, changeLogWindow{};
    int dpi = 96;  // of the monitor it is on
    int applies = 0, moves = 0, fontBuilds = 0, layouts = 0;

    FrameSettings Current() const override {
        return {{state, left, top, width, height}, FontInPoints::Of(font, dpi), FontInPoints::Of(memoFont, dpi),
                pnlTopHeight, lstClipModeWidth, formatWindow, changeLogWindow};
    }
    void Apply(const FrameSettings& s) override {
        ++applies;
        state = s.Form.State;
        if (state == TWindowState::wsNormal) {
            left = s.Form.Left, top = s.Form.Top, width = s.Form.Width, height = s.Form.Height;
            ++moves;
        }
        font = s.Font.At(dpi), memoFont = s.MemRirekiFont.At(dpi);
        ++fontBuilds;
        pnlTopHeight = s.PnlTopHeight, lstClipModeWidth = s.LstClipModeWidth;
        formatWindow = s.FormatWindow;
        changeLogWindow = s.ChangeLogWindow;
        ++layouts;
    }
    FontDesc GetFont() const override { return font; }
    FontDesc GetMemRirekiFont() const override { return memoFont; }
    void SetFonts(const FontDesc& f, const FontDesc& memo) override {
        font = f, memoFont = memo;
        ++fontBuilds;
    }
    bool stayOnTop = false;
    void SetStayOnTop(bool on) override { stayOnTop = on; }
};

class FakeFontEdit final : public IFontEdit {
public:
    FontDesc font;
    std::u16string text;
    FontDesc GetFont() const override { return font; }
    void SetFont(const FontDesc& f) override { font = f; }
    std::u16string GetText() const override { return text; }
    void SetText(std::u16string_view t) override { text.assign(t); }
};

// The system font dialog: a test says what the user picks, or cancels.
class FakeFontDialog final : public IFontDialog {
public:
    std::function<bool(FontDesc&)> user;  // unset: the user cancels
    std::vector<FontDesc> openedWith;
    bool Execute(FontDesc& font) override {
        openedWith.push_back(font);
        return user ? user(font) : false;
    }
};

// The settings dialog; `user` plays what happens while it is shown.
class FakeSettingDialogFactory final : public ISettingDialogFactory {
public:
    struct Dialog final : ISettingDialog {
        FakeFontEdit edtClip, edtText;
        FakeFontDialog dlgFont;
        TfrmSetting form;
        FakeSettingDialogFactory& factory;
        Dialog(FakeSettingDialogFactory& f, const IScreenDpi& screen)
            : form(edtClip, edtText, dlgFont, screen), factory(f) {}
        TfrmSetting& Form() override { return form; }
        int ShowModal() override {
            factory.shown = this;
            return factory.user ? factory.user(*this) : mrCancel;
        }
        ~Dialog() override { ++factory.released; }
    };
    explicit FakeSettingDialogFactory(const IScreenDpi& screen) : screen_(screen) {}
    std::function<int(Dialog&)> user;
    Dialog* shown = nullptr;
    int released = 0;
    std::unique_ptr<ISettingDialog> CreateSettingDialog() override {
        return std::make_unique<Dialog>(*this, screen_);
    }

private:
    const IScreenDpi& screen_;
};
