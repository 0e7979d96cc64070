// The font settings dialog's logic, the settings command of the main window,
// and the settings steps of the window's creation and destruction.
#include <gtest/gtest.h>

#include <stdexcept>

#include "FormHarness.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeSettings.h"
#include "platform/Exception.h"
#include "platform/Guard.h"
#include "ui/UFrmSetting.h"

namespace {

const FontDesc kTahoma{u"Tahoma", -11, 1, kClWindowText};
const FontDesc kGothic{u"ＭＳ ゴシック", -12, 128, kClWindowText};
const FontDesc kMeiryo{u"Meiryo UI", -16, 128, 0x000000FF, true, true, false, false};
const FontDesc kCourier{u"Courier New", -13, 0, 0x00008000, false, false, true, true};

// ---- TfrmSetting -----------------------------------------------------------

struct DialogParts {
    FakeScreenDpi screen;
    FakeFontEdit edtClip, edtText;
    FakeFontDialog dlgFont;
    TfrmSetting form{edtClip, edtText, dlgFont, screen};
};

TEST(SettingDialog, ShowFontInEditWritesFaceAndWholePointsInThatFont) {
    const struct {
        FontDesc font;
        int dpi;
        std::u16string text;
    } cases[] = {
        {kTahoma, 96, u"Tahoma, 8"},  // 8.25 points
        {kGothic, 96, u"ＭＳ ゴシック, 9"},
        {{u"Arial", -14}, 96, u"Arial, 11"},  // 10.5 points round up
        {{u"Arial", -15}, 120, u"Arial, 9"},
        {{u"Arial", -16}, 120, u"Arial, 10"},  // 9.6 points
        {{u"Arial", -1}, 96, u"Arial, 1"},     // 0.75 points
        {{u"Arial", 0}, 96, u"Arial, 0"},      // the system's default height
        {kMeiryo, 144, u"Meiryo UI, 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.text));
        DialogParts d;
        d.screen.dpi = c.dpi;
        d.edtText.text = u"before";
        d.form.ShowFontInEdit(c.font, d.edtText);
        EXPECT_EQ(d.edtText.text, c.text);
        EXPECT_EQ(d.edtText.font, c.font);
        EXPECT_EQ(d.edtClip.text, u"");  // the other box is left alone
    }
}

TEST(SettingDialog, ClickingABoxChoosesItsFontInTheFontDialog) {
    DialogParts d;
    d.form.ShowFontInEdit(kTahoma, d.edtClip);
    d.form.ShowFontInEdit(kGothic, d.edtText);

    // Cancelled: the box keeps font and text.
    d.form.edtClipClick(d.edtText);
    ASSERT_EQ(d.dlgFont.openedWith.size(), 1u);
    EXPECT_EQ(d.dlgFont.openedWith[0], kGothic);
    EXPECT_EQ(d.edtText.font, kGothic);
    EXPECT_EQ(d.edtText.text, u"ＭＳ ゴシック, 9");

    // A cancel after changing the font in the dialog changes nothing either.
    d.dlgFont.user = [](FontDesc& font) {
        font = kCourier;
        return false;
    };
    d.form.edtClipClick(d.edtText);
    EXPECT_EQ(d.edtText.font, kGothic);
    EXPECT_EQ(d.edtText.text, u"ＭＳ ゴシック, 9");

    // OK: the box takes the chosen font.
    d.dlgFont.user = [](FontDesc& font) {
        font = kMeiryo;
        return true;
    };
    d.form.edtClipClick(d.edtText);
    EXPECT_EQ(d.edtText.font, kMeiryo);
    EXPECT_EQ(d.edtText.text, u"Meiryo UI, 12");

    // The next click starts from that choice.
    d.dlgFont.user = [](FontDesc& font) {
        font.Height = -14;
        return true;
    };
    d.form.edtClipClick(d.edtText);
    ASSERT_EQ(d.dlgFont.openedWith.size(), 4u);
    EXPECT_EQ(d.dlgFont.openedWith[3], kMeiryo);
    FontDesc expected = kMeiryo;
    expected.Height = -14;
    EXPECT_EQ(d.edtText.font, expected);
    EXPECT_EQ(d.edtText.text, u"Meiryo UI, 11");

    // Only the clicked box ever changed.
    EXPECT_EQ(d.edtClip.font, kTahoma);
    EXPECT_EQ(d.edtClip.text, u"Tahoma, 8");
}

// ---- actSettingExecute -----------------------------------------------------

using Dialog = FakeSettingDialogFactory::Dialog;

// The user picks a font for a box in the font dialog and confirms it.
void Choose(Dialog& d, IFontEdit& edit, const FontDesc& font) {
    d.dlgFont.user = [font](FontDesc& f) {
        f = font;
        return true;
    };
    d.form.edtClipClick(edit);
}

TEST(SettingCommand, OpensWithTheFontsInUseAndOkAppliesBoth) {
    FormHarness w;
    w.dialogs.user = [](Dialog& d) {
        EXPECT_EQ(d.factory.released, 0);
        EXPECT_EQ(d.edtClip.text, u"Tahoma, 8");
        EXPECT_EQ(d.edtClip.font, kTahoma);
        EXPECT_EQ(d.edtText.text, u"ＭＳ ゴシック, 9");
        EXPECT_EQ(d.edtText.font, kGothic);
        Choose(d, d.edtClip, kMeiryo);
        Choose(d, d.edtText, kCourier);
        return mrOk;
    };
    w.form.actSetting.Execute();
    EXPECT_EQ(w.window.font, kMeiryo);
    EXPECT_EQ(w.window.memoFont, kCourier);
    EXPECT_EQ(w.window.fontBuilds, 1);  // both fonts at once
    EXPECT_EQ(w.dialogs.released, 1);
    EXPECT_TRUE(w.app.reports.empty());
}

TEST(SettingCommand, AnyResultButOkChangesNothing) {
    // mrCancel: the Cancel button or the close box.
    for (int result : {mrCancel, 0, 3}) {
        SCOPED_TRACE(result);
        FormHarness w;
        w.dialogs.user = [result](Dialog& d) {
            Choose(d, d.edtClip, kMeiryo);
            Choose(d, d.edtText, kCourier);
            return result;
        };
        w.form.actSetting.Execute();
        EXPECT_EQ(w.window.font, kTahoma);
        EXPECT_EQ(w.window.memoFont, kGothic);
        EXPECT_EQ(w.window.fontBuilds, 0);
        EXPECT_EQ(w.dialogs.released, 1);
    }
}

TEST(SettingCommand, AFailureWhileShownReleasesTheDialogAndIsReported) {
    FormHarness w;
    w.dialogs.user = [](Dialog& d) -> int {
        Choose(d, d.edtClip, kMeiryo);
        throw Exception(u"失敗しました");
    };
    RunGuarded(w.app, [&] { w.form.actSetting.Execute(); });
    EXPECT_EQ(w.dialogs.released, 1);
    EXPECT_EQ(w.app.reports, std::vector<std::u16string>{u"失敗しました."});
    EXPECT_EQ(w.window.fontBuilds, 0);

    // A failure of another kind leaves no dialog behind either.
    w.dialogs.user = [](Dialog&) -> int { throw std::runtime_error("broken"); };
    EXPECT_THROW(w.form.actSettingExecute(), std::runtime_error);
    EXPECT_EQ(w.dialogs.released, 2);
}

TEST(SettingCommand, EveryRunStartsFromTheFontsInUse) {
    FormHarness w;
    std::vector<FontDesc> openedClip, openedText;
    auto user = [&](int result) {
        return [&, result](Dialog& d) {
            openedClip.push_back(d.edtClip.font);
            openedText.push_back(d.edtText.font);
            Choose(d, d.edtClip, result == mrOk ? kMeiryo : kCourier);
            Choose(d, d.edtText, kCourier);
            return result;
        };
    };
    w.dialogs.user = user(mrCancel);
    w.form.actSettingExecute();
    w.dialogs.user = user(mrOk);
    w.form.actSettingExecute();
    w.dialogs.user = user(mrCancel);
    w.form.actSettingExecute();
    EXPECT_EQ(openedClip, (std::vector<FontDesc>{kTahoma, kTahoma, kMeiryo}));
    EXPECT_EQ(openedText, (std::vector<FontDesc>{kGothic, kGothic, kCourier}));
    EXPECT_EQ(w.window.font, kMeiryo);
    EXPECT_EQ(w.window.memoFont, kCourier);
    EXPECT_EQ(w.dialogs.released, 3);
}

// ---- FormCreate / FormDestroy settings steps -------------------------------

const std::u16string kFolder = u"C:\\Tools\\Morunami";
const std::u16string kIni = kFolder + u"\\Morunami.ini";

std::vector<std::u16string> IniLines(FormHarness& w) {
    TIniDataList list(SystemText());
    list.SetText(SystemText().AnsiToUnicode(w.files.files[kIni]));
    return list.Lines();
}

const std::vector<std::u16string> kDesignedKeys = [] {
    std::vector<std::u16string> keys = {u"FormWindowState=0", u"FormTop=120", u"FormLeft=240",
                                        u"FormWidth=485", u"FormHeight=560"};
    keys.insert(keys.end(), kDesignedOtherKeys.begin(), kDesignedOtherKeys.end());
    return keys;
}();

TEST(MainWindowLifecycleSettings, WithoutAFileNothingIsRestoredAndTheWindowJoinsTheChain) {
    FormHarness w;
    w.form.FormCreate();
    EXPECT_EQ(w.window.applies, 0);
    EXPECT_EQ(w.files.reads, 0);
    EXPECT_EQ(w.chain.joins, 1);
    EXPECT_EQ(w.files.writes, 0);  // nothing is written before the exit
    w.form.FormDestroy();
    EXPECT_EQ(IniLines(w), kDesignedKeys);  // beside the executable
}

TEST(MainWindowLifecycleSettings, AFileIsRestoredBeforeJoiningTheChain) {
    FormHarness w;
    w.files.files[kIni] = "FormWindowState=0\r\nFormTop=5\r\nSplittetTop=77\r\n";
    int appliesAtJoin = -1;
    w.chainProbe.onJoin = [&] { appliesAtJoin = w.window.applies; };
    w.form.FormCreate();
    EXPECT_EQ(appliesAtJoin, 1);
    EXPECT_EQ(w.window.top, 5);
    EXPECT_EQ(w.window.pnlTopHeight, 77);
    EXPECT_EQ(w.chain.joins, 1);
}

// Each move, font build and layout of the real window is a full round of
// work: a restore of every setting costs one of each.
TEST(MainWindowLifecycleSettings, AStartWithAFileMovesBuildsFontsAndLaysOutOnce) {
    FormHarness w;
    std::u16string text;
    for (const auto& line : kDesignedKeys) text += line + u"\r\n";
    w.files.files[kIni] = SystemText().UnicodeToAnsi(text);
    w.form.FormCreate();
    EXPECT_EQ(w.window.applies, 1);
    EXPECT_EQ(w.window.moves, 1);
    EXPECT_EQ(w.window.fontBuilds, 1);
    EXPECT_EQ(w.window.layouts, 1);
}

TEST(MainWindowLifecycleSettings, AFileLockedAgainstReadingEndsCreationOutsideTheChain) {
    FormHarness w;
    w.files.files[kIni] = "FormTop=5\r\nUnknown=kept?\r\n";
    w.files.lockedAgainstReading.insert(kIni);
    w.form.BeginHistoryEdit();  // sets the busy flag that creation clears
    RunGuarded(w.app, [&] { w.form.FormCreate(); });

    const std::u16string message = u"ファイル " + kIni +
                                   u" は開けません。 プロセスはファイルにアクセスできません。"
                                   u"別のプロセスが使用中です。 ";
    EXPECT_EQ(w.app.reports, std::vector<std::u16string>{message});  // ends in a blank: no "."
    EXPECT_EQ(w.chain.joins, 0);
    EXPECT_FALSE(w.form.SnapshotWelcome());  // the steps after the restore did not run
    EXPECT_EQ(w.window.applies, 0);

    // Once the other program lets go, the exit reads the file after all and
    // writes the window's values over its lines; the others stay, and so do
    // the two switches it never read (absent here).
    w.files.lockedAgainstReading.clear();
    w.window.top = 9;
    w.form.FormDestroy();
    std::vector<std::u16string> expected = {u"FormTop=9", u"Unknown=kept?"};
    for (const auto& line : kDesignedKeys)
        if (!line.starts_with(u"FormTop=") && !line.starts_with(u"StayOnTop=") && !line.starts_with(u"KeepHistory="))
            expected.push_back(line);
    EXPECT_EQ(IniLines(w), expected);
}

TEST(MainWindowLifecycleSettings, DestroyWritesEveryKeyTwice) {
    FormHarness w;
    w.form.FormCreate();
    w.form.FormDestroy();
    EXPECT_EQ(IniLines(w), kDesignedKeys);
    EXPECT_EQ(w.files.writes, 2);
    EXPECT_TRUE(w.app.reports.empty());
    // The store is gone: a second call writes nothing.
    w.form.FormDestroy();
    EXPECT_EQ(w.files.writes, 2);
}

TEST(MainWindowLifecycleSettings, AnUnwritableFolderIsReportedOnceWithNoSecondSave) {
    FormHarness w;
    w.form.FormCreate();
    w.files.readOnlyFolders.insert(kFolder);
    RunGuarded(w.app, [&] { w.form.FormDestroy(); });

    const std::u16string report =
        u"ファイル \"" + kIni + u"\" を作成できません。アクセスが拒否されました。.";
    EXPECT_EQ(w.app.reports, std::vector<std::u16string>{report});
    EXPECT_EQ(w.files.writes, 1);
    EXPECT_EQ(w.files.files.count(kIni), 0u);

    // Nothing is left to write on a later destruction call.
    RunGuarded(w.app, [&] { w.form.FormDestroy(); });
    EXPECT_EQ(w.files.writes, 1);
    EXPECT_EQ(w.app.reports.size(), 1u);
}

}  // namespace
