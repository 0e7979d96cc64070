/*
 * Runs the main window's settings through whole program runs on a fake file system and a fake
 * window: restore at the start, changes by the user, a write at exit, then a second write when the
 * store is freed. Restore hands the window's current values to the store, which lays the file's
 * values over them, and the window applies the result only if a file was read. The window's
 * counters show what work the restore caused, and the saved lines show which keys were replaced in
 * place and which were appended. Failing reads and writes must leave the user's file as it was.
 */
#include <gtest/gtest.h>

#include "fakes/FakeFileSystem.h"
#include "fakes/FakeSettings.h"
#include "platform/Exception.h"
#include "platform/SystemText.h"
#include "platform/Text.h"
#include "settings/UFormIni.h"
#include "settings/UIniFrmMain.h"
#include "ui/MainLayout.h"

namespace {

using Lines = std::vector<std::u16string>;

const std::u16string kIni = u"C:\\Tools\\Morunami\\Morunami.ini";

std::string CrLfFile(const Lines& lines) {
    std::u16string text;
    for (const auto& line : lines) text += line + u"\r\n";
    return SystemText().UnicodeToAnsi(text);
}

// Splits the bytes by the store's own line rules, but always decodes them as code page text, so it
// suits only files saved in that form, without a mark.
Lines FileLines(const std::string& bytes) {
    TIniDataList list(SystemText());
    list.SetText(SystemText().AnsiToUnicode(bytes));
    return list.Lines();
}

// FontKeysUnderAPrefix pairs these with its values by index, so the order has to be the one in
// which WriteFont writes the keys.
const Lines kFontKeys = {u"_FontName=",   u"_FontSize=",   u"_FontCharset=",   u"_FontColor=",
                         u"_FontBold=",   u"_FontItalic=", u"_FontUnderLine=", u"_FontStrikeOut="};


// The first list is taken by value, so the shared constants passed in stay unchanged.
Lines Concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What the window did for the restore: applies, moves, font builds, layouts.
std::vector<int> Work(const FakeMainWindow& w) { return {w.applies, w.moves, w.fontBuilds, w.layouts}; }
// The numbers stand in the order Work returns them: applies, moves, font builds, layouts.
const std::vector<int> kNoRestore = {0, 0, 0, 0};
const std::vector<int> kFullRestore = {1, 1, 1, 1};
const std::vector<int> kRestoreWithoutPlacement = {1, 0, 1, 1};

// As the window's creation restores: the file's settings over the window's own.
void Restore(TIniFrmMain& store, FakeMainWindow& window) {
    // Starting from the window's own values matters for what the file cannot supply: an empty face
    // name, for example, leaves the current one. An exception from the read passes through before
    // Apply is reached.
    MainWindowSettings settings{window.Current(), {}};
    if (store.ReadMainWindowSettings(settings)) window.Apply(settings.Frame);
}

class MainWindowSettingsTest : public ::testing::Test {
protected:
    FakeFileSystem files;
    SettingsServices services{files, SystemText()};

    // One run of the program: create the window's store and restore, let the
    // user change things, then write at exit and free the store.
    template <class Change>
    void Run(FakeMainWindow& window, Change&& change) {
        auto store = std::make_unique<TIniFrmMain>(services);
        Restore(*store, window);
        change(window);
        store->WriteMainWindowSettings({window.Current(), {}});
        // Freed here and not left to the end of the scope to make the second write of the exit
        // explicit; the next Run then reads what that write left.
        store.reset();
    }
    void Run(FakeMainWindow& window) {
        Run(window, [](FakeMainWindow&) {});
    }
};

TEST_F(MainWindowSettingsTest, FirstRunInTheNormalStateWritesTheKeysInOrderTwice) {
    FakeMainWindow window;
    auto store = std::make_unique<TIniFrmMain>(services);
    Restore(*store, window);
    EXPECT_EQ(Work(window), kNoRestore);
    EXPECT_EQ(files.reads, 0);

    store->WriteMainWindowSettings({window.Current(), {}});
    // Fatal on failure, because the bytes compared from here on come from this write.
    ASSERT_EQ(files.writes, 1);
    const std::string first = files.files[kIni];
    store.reset();
    EXPECT_EQ(files.writes, 2);
    EXPECT_EQ(files.files[kIni], first);

    EXPECT_EQ(first, CrLfFile(Concat({u"FormWindowState=0", u"FormTop=120", u"FormLeft=240",
                                      u"FormWidth=485", u"FormHeight=560"},
                                     kDesignedOtherKeys)));
}

// An exit while maximized stores the state but no placement. The next run therefore opens
// maximized where the system put the window, and its normal exit replaces the state in its place
// and appends the four placement keys at the end, since the file did not have them yet.
TEST_F(MainWindowSettingsTest, MaximizedFirstExitThenPlacementFollowsAtTheNextNormalExit) {
    FakeMainWindow first;
    first.state = TWindowState::wsMaximized;
    Run(first);
    EXPECT_EQ(FileLines(files.files[kIni]), Concat({u"FormWindowState=2"}, kDesignedOtherKeys));

    FakeMainWindow second;
    second.top = 33, second.left = 44;  // where the system put the new window
    Run(second, [](FakeMainWindow& w) {
        EXPECT_EQ(w.state, TWindowState::wsMaximized);
        EXPECT_EQ(Work(w), kRestoreWithoutPlacement);
        EXPECT_EQ(w.top, 33);
        w.state = TWindowState::wsNormal;
    });
    EXPECT_EQ(FileLines(files.files[kIni]),
              Concat(Concat({u"FormWindowState=0"}, kDesignedOtherKeys),
                     {u"FormTop=33", u"FormLeft=44", u"FormWidth=485", u"FormHeight=560"}));
}

TEST_F(MainWindowSettingsTest, ARestartRestoresWhatTheLastExitHad) {
    FakeMainWindow first;
    // A negative top and a left beyond 1920 are valid on a desktop of several monitors and must
    // come back unchanged.
    first.top = -8, first.left = 1930, first.width = 700, first.height = 400;
    first.font = {u"Meiryo UI", -14, 128, 0x00FF0000, true, false, true, false};
    first.memoFont = {u"ＭＳ 明朝", -16, 128, 0x000000FF, false, true, false, true};
    first.pnlTopHeight = 30;
    first.lstClipModeWidth = 0;
    Run(first);

    FakeMainWindow second;
    Run(second, [&](FakeMainWindow& w) {
        EXPECT_EQ(Work(w), kFullRestore);
        EXPECT_EQ(w.top, -8);
        EXPECT_EQ(w.left, 1930);
        EXPECT_EQ(w.width, 700);
        EXPECT_EQ(w.height, 400);
        // 10.5 points are stored as 11 and come back one pixel larger.
        EXPECT_EQ(w.font, (FontDesc{u"Meiryo UI", -15, 128, 0x00FF0000, true, false, true, false}));
        // Unlike the window's font this one returns exactly: 16 pixels at 96 dpi are 12 whole
        // points, so nothing is rounded.
        EXPECT_EQ(w.memoFont, first.memoFont);
        EXPECT_EQ(w.pnlTopHeight, 30);
        EXPECT_EQ(w.lstClipModeWidth, 0);
    });
}

TEST_F(MainWindowSettingsTest, StoredStateDecidesStateAndPlacement) {
    const Lines placement = {u"FormTop=10", u"FormLeft=20", u"FormWidth=300", u"FormHeight=200"};
    // Only a stored 2 opens maximized and leaves the window's own 120, 240, 485 and 560 alone. Any
    // other number, or none, opens normal and applies the placement, with 0 for a missing key;
    // 99999 as a width is cut to 32767.
    const struct {
        const char* what;
        Lines lines;
        TWindowState state;
        int top, left, width, height;
    } cases[] = {
        {"normal", Concat({u"FormWindowState=0"}, placement), TWindowState::wsNormal, 10, 20, 300, 200},
        {"minimized opens normal", Concat({u"FormWindowState=1"}, placement), TWindowState::wsNormal,
         10, 20, 300, 200},
        {"maximized ignores placement", Concat({u"FormWindowState=2"}, placement),
         TWindowState::wsMaximized, 120, 240, 485, 560},
        {"unknown number opens normal", Concat({u"FormWindowState=3"}, placement),
         TWindowState::wsNormal, 10, 20, 300, 200},
        {"negative opens normal", Concat({u"FormWindowState=-1"}, placement), TWindowState::wsNormal,
         10, 20, 300, 200},
        {"minimized without placement", {u"FormWindowState=1"}, TWindowState::wsNormal, 0, 0, 0, 0},
        {"no state, no placement", {u"x=1"}, TWindowState::wsNormal, 0, 0, 0, 0},
        // The window brings it within reach; a width beyond any screen is cut first.
        {"placement applied as read, within a screen", {u"formtop=-30000", u"FORMWIDTH=99999"},
         TWindowState::wsNormal, -30000, 0, 32767, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        fs.files[kIni] = CrLfFile(c.lines);
        FakeMainWindow window;
        // No case expects this state, so a window that still has it afterwards was not set by the
        // restore.
        window.state = TWindowState::wsMinimized;
        TIniFrmMain store({fs, SystemText()});
        Restore(store, window);
        EXPECT_EQ(window.state, c.state);
        EXPECT_EQ(window.top, c.top);
        EXPECT_EQ(window.left, c.left);
        EXPECT_EQ(window.width, c.width);
        EXPECT_EQ(window.height, c.height);
    }
}

TEST_F(MainWindowSettingsTest, AnEmptyFileZeroesEverythingButTheFaceNames) {
    // An empty file is still a file: the restore runs in full, and a missing number counts as 0, a
    // missing switch as false. A missing face name counts as empty, and an empty name never
    // replaces the window's face.
    files.files[kIni] = "";
    FakeMainWindow window;
    TIniFrmMain store(services);
    Restore(store, window);
    EXPECT_EQ(Work(window), kFullRestore);
    EXPECT_EQ(window.state, TWindowState::wsNormal);
    EXPECT_EQ((std::vector<int>{window.top, window.left, window.width, window.height}),
              (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(window.font, (FontDesc{u"Tahoma", 0, 0, 0}));
    EXPECT_EQ(window.memoFont, (FontDesc{u"ＭＳ ゴシック", 0, 0, 0}));
    EXPECT_EQ(window.pnlTopHeight, 0);
    EXPECT_EQ(window.lstClipModeWidth, 0);
}

TEST_F(MainWindowSettingsTest, PaneSizesAreTakenAsStored) {
    Lines lines = {u"FormWindowState=0"};
    for (const auto& line : kDesignedOtherKeys)
        if (!line.starts_with(u"SplittetTop=")) lines.push_back(line);
    // Replaces the last line collected, so this relies on the designed keys ending with
    // SplittetLeft; with another key last, the file would hold SplittetLeft twice.
    lines.back() = u"SplittetLeft=5000";
    files.files[kIni] = CrLfFile(lines);
    FakeMainWindow window;
    TIniFrmMain store(services);
    Restore(store, window);
    EXPECT_EQ(window.pnlTopHeight, 0);
    // Wider than the window itself, yet not cut down to it: only the limit of 32767 applies when
    // the value is read.
    EXPECT_EQ(window.lstClipModeWidth, 5000);
}

// Any 32-bit number may stand in the file (an edited file, another program's
// bug). What the window gets is within a screen's reach, so laying it out
// cannot overflow (the native tests run under UBSan, which stops on it).
TEST_F(MainWindowSettingsTest, ExtremeStoredSizesReachTheWindowWithinAScreensReach) {
    // Positions are held to -32768..32767 and lengths to 0..32767. "$80000000" is hexadecimal and
    // wraps to -2147483648, so it ends as -32768 for a position and 0 for a length; -1 stays a
    // valid position but gives a length of 0.
    const struct {
        const char16_t* stored;
        int placement, length;  // as the window gets them
    } cases[] = {
        {u"2147483647", 32767, 32767},
        {u"-2147483648", -32768, 0},
        {u"$80000000", -32768, 0},
        {u"-1", -1, 0},
        {u"480", 480, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.stored));
        const std::u16string v = c.stored;
        // State 0 is needed here, since a maximized state would skip the placement.
        files.files[kIni] = CrLfFile({u"FormWindowState=0", u"FormTop=" + v, u"FormLeft=" + v,
                                      u"FormWidth=" + v, u"FormHeight=" + v, u"SplittetTop=" + v,
                                      u"SplittetLeft=" + v, u"FormatViewLeft=" + v, u"FormatViewTop=" + v,
                                      u"FormatViewWidth=" + v, u"FormatViewHeight=" + v, u"ChangeLogLeft=" + v,
                                      u"ChangeLogTop=" + v, u"ChangeLogWidth=" + v, u"ChangeLogHeight=" + v});
        FakeMainWindow window;
        TIniFrmMain store(services);
        Restore(store, window);
        EXPECT_EQ((std::vector<int>{window.top, window.left}), (std::vector<int>{c.placement, c.placement}));
        EXPECT_EQ((std::vector<int>{window.width, window.height, window.pnlTopHeight, window.lstClipModeWidth}),
                  (std::vector<int>(4, c.length)));
        // The format viewer's and the change log's places are judged by the same arithmetic.
        for (const FormPlacement& viewer : {window.formatWindow, window.changeLogWindow})
            EXPECT_EQ((std::vector<int>{viewer.Left, viewer.Top, viewer.Width, viewer.Height}),
                      (std::vector<int>{c.placement, c.placement, c.length, c.length}));
        // The pane sizes are lengths at 96 dpi, so at 192 the largest one doubles to 65534, far
        // beyond the client area, and the list's height must still not fall below 0.
        for (int dpi : {96, 192}) {
            const LayoutBox client = DesignedClient(dpi);
            const MainLayout l = LayOutMainWindow(client.width, client.height, DpiLength{window.pnlTopHeight, 96}.At(dpi),
                                                  DpiLength{window.lstClipModeWidth, 96}.At(dpi), dpi);
            EXPECT_GE(l.pnlRireki.height, 0);
        }
    }
}

TEST_F(MainWindowSettingsTest, LinesOfAnEarlierFileKeepTheirPlaces) {
    // The odd case of two keys tests that they are found and rewritten in place, with the writer's
    // spelling. FormTop becomes 120 and not 5, because the stored state 2 made the restore ignore
    // the placement.
    files.files[kIni] = CrLfFile({u"[Main]", u"formtop=5", u"", u"Unknown=1", u"; comment",
                                  u"SPLITTETLEFT=77", u"FormWindowState=2"});
    FakeMainWindow window;
    Run(window, [](FakeMainWindow& w) {
        // The user goes back to the normal state and the designed fonts and panes.
        const FakeMainWindow designed;
        w.state = TWindowState::wsNormal;
        // The file has no font keys, so the restore has set sizes, charsets and colours to 0.
        // Without putting the designed values back, the exit would write those zeros and the
        // expected lines would not match.
        w.font = designed.font;
        w.memoFont = designed.memoFont;
        w.pnlTopHeight = designed.pnlTopHeight;
        w.lstClipModeWidth = designed.lstClipModeWidth;
    });
    Lines expected = {u"[Main]", u"FormTop=120", u"", u"Unknown=1", u"; comment",
                      u"SplittetLeft=124", u"FormWindowState=0", u"FormLeft=240", u"FormWidth=485",
                      u"FormHeight=560"};
    // SplittetLeft already has its place in the file; the other keys are new and follow in the
    // order they are written.
    for (const auto& line : kDesignedOtherKeys)
        if (!line.starts_with(u"SplittetLeft=")) expected.push_back(line);
    EXPECT_EQ(FileLines(files.files[kIni]), expected);
}

TEST_F(MainWindowSettingsTest, AnUnreadableFileStopsTheRestore) {
    const std::string old = CrLfFile({u"FormWindowState=2", u"Unknown=1"});
    files.files[kIni] = old;
    files.lockedAgainstReading.insert(kIni);
    FakeMainWindow window;
    auto store = std::make_unique<TIniFrmMain>(services);
    try {
        Restore(*store, window);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"ファイル " + kIni +
                                   u" は開けません。 プロセスはファイルにアクセスできません。"
                                   u"別のプロセスが使用中です。 ");
    }
    // The exception left Restore before Apply, so the window keeps what it had.
    EXPECT_EQ(Work(window), kNoRestore);
    EXPECT_EQ(store->Count(), 0u);

    // At exit the file is read again, so its lines stay under the window's
    // values; the switches it never read stay as found (absent here).
    files.lockedAgainstReading.clear();
    // This second read is what keeps "Unknown=1": the list was empty after the failed load, and a
    // save from it alone would have dropped the line.
    store->WriteMainWindowSettings({window.Current(), {}});
    store.reset();
    std::vector<std::u16string> others = kDesignedOtherKeys;
    std::erase_if(others, [](const std::u16string& line) {
        return line.starts_with(u"StayOnTop=") || line.starts_with(u"KeepHistory=");
    });
    EXPECT_EQ(FileLines(files.files[kIni]),
              Concat({u"FormWindowState=0", u"Unknown=1", u"FormTop=120", u"FormLeft=240", u"FormWidth=485",
                      u"FormHeight=560"},
                     others));
}

// A virus scanner or a second copy of the program holds the file through the
// whole run: the user's settings are not replaced by the designed values.
TEST_F(MainWindowSettingsTest, AFileUnreadableFromStartToExitIsLeftAsItIs) {
    const std::string old = CrLfFile({u"FormWindowState=0", u"FormTop=7", u"Unknown=1"});
    files.files[kIni] = old;
    files.lockedAgainstReading.insert(kIni);
    FakeMainWindow window;
    auto store = std::make_unique<TIniFrmMain>(services);
    EXPECT_THROW(Restore(*store, window), Exception);
    EXPECT_NO_THROW(store->WriteMainWindowSettings({window.Current(), {}}));
    EXPECT_NO_THROW(store.reset());
    // Failed attempts are counted too, so 0 means that neither the exit nor the destructor even
    // tried to write. With nothing read, a write could only have replaced the user's lines.
    EXPECT_EQ(files.writes, 0);
    EXPECT_EQ(files.files[kIni], old);
}

TEST_F(MainWindowSettingsTest, AnUnwritableFileAtExitRaisesAndKeepsTheOldFile) {
    const std::string old = CrLfFile({u"FormWindowState=0", u"FormTop=1"});
    files.files[kIni] = old;
    // The read still succeeds, so the store knows the file's lines and does attempt the save,
    // which then fails. That error reaches the caller, while the destructor's own failure must
    // stay silent.
    files.diskFullAfter = 100;
    FakeMainWindow window;
    auto store = std::make_unique<TIniFrmMain>(services);
    Restore(*store, window);
    try {
        store->WriteMainWindowSettings({window.Current(), {}});
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"ファイル \"" + kIni + u"\" を作成できません。ディスクに十分な空き領域がありません。");
    }
    EXPECT_NO_THROW(store.reset());
    EXPECT_EQ(files.files[kIni], old);
    // No partly written temporary file may remain beside the old one.
    EXPECT_EQ(files.files.size(), 1u);
}

// Points are stored, so a font keeps its size on a monitor of another scale.
TEST_F(MainWindowSettingsTest, FontSizesFollowTheWindowsScale) {
    FakeMainWindow first;  // Tahoma at -11 px is 6.6 points at 120 dpi
    first.dpi = 120;
    Run(first);
    Lines lines = FileLines(files.files[kIni]);
    // 11 * 72 / 120 = 6.6, stored as 7 whole points.
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"FrmMain_FontSize=7"), lines.end());
    FakeMainWindow second;
    second.dpi = 120;
    // 7 points at 120 dpi are 11.67 pixels, rounded to 12. At exit 12 pixels are 7.2 points,
    // stored as 7 again, so repeated runs do not let the font grow.
    Run(second, [](FakeMainWindow& w) { EXPECT_EQ(w.font.Height, -12); });
    FakeMainWindow third;
    third.dpi = 192;
    // The same 7 points at 192 dpi: 7 * 192 / 72 = 18.67, rounded to 19.
    Run(third, [](FakeMainWindow& w) { EXPECT_EQ(w.font.Height, -19); });
}

TEST_F(MainWindowSettingsTest, OnlyAFileIsRead) {
    TIniFrmMain store(services);
    // Kept for comparison: a read that returns false must leave the caller's settings untouched.
    const MainWindowSettings before{FakeMainWindow().Current(), {}};
    MainWindowSettings settings = before;
    files.folders.insert(kIni);  // a folder of that name is no file
    EXPECT_FALSE(store.ReadMainWindowSettings(settings));
    files.folders.clear();
    EXPECT_FALSE(store.ReadMainWindowSettings(settings));  // no file at all
    EXPECT_EQ(settings, before);
    // Finding out that there is no file must not count as an attempt to open one.
    EXPECT_EQ(files.reads, 0);
    files.files[kIni] = "FormWindowState=2\r\n";
    EXPECT_TRUE(store.ReadMainWindowSettings(settings));
    EXPECT_EQ(settings.Frame.Form.State, TWindowState::wsMaximized);
}

TEST_F(MainWindowSettingsTest, FontKeysUnderAPrefix) {
    TFormPropertyToIniData store(services);
    // The height is 0 because the size travels as the 11 points beside it. The charset 0x81 is
    // written in decimal as 129, and a switch as -1 or 0.
    FontInPoints font{{u"Tahoma", 0, 0x81, -16777208, true, true, false, true}, 11};
    store.WriteFont(font, u"Pre");
    Lines expected;
    const Lines values = {u"Tahoma", u"11", u"129", u"-16777208", u"-1", u"-1", u"0", u"-1"};
    for (size_t i = 0; i < kFontKeys.size(); ++i) expected.push_back(u"Pre" + kFontKeys[i] + values[i]);
    EXPECT_EQ(store.Lines(), expected);

    // Other spellings of the same values: "$A" is 10, 384 is 0x180 and its low 8 bits give 128,
    // and $FF000008 wraps to -16777208. As switches, 1.5 and 2 are true because they are not zero,
    // while "yes" is no known form and gives false.
    const struct {
        const char* what;
        Lines lines;
        FontInPoints font;
    } cases[] = {
        {"as written", expected, font},
        {"other value forms",
         {u"pre_fontname=Arial", u"Pre_FontSize=$A", u"Pre_FontCharset=384", u"Pre_FontColor=$FF000008",
          u"Pre_FontBold=True", u"Pre_FontItalic=1.5", u"Pre_FontUnderLine=yes", u"Pre_FontStrikeOut=2"},
         {{u"Arial", 0, 128, -16777208, true, true, false, true}, 10}},
        {"empty name keeps the face", {u"Pre_FontName=", u"Pre_FontSize=0"}, {{u"Old", 0, 0, 0}, 0}},
        {"negative charset, low 8 bits", {u"Pre_FontCharset=-1"}, {{u"Old", 0, 255, 0}, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the whole list, so no key of the previous case can answer for a missing one.
        store.Assign(c.lines);
        // Apart from the face and the height, the starting values differ from what a missing key
        // gives, so a field the read skipped would show up in the comparison.
        FontInPoints read{{u"Old", 0, 7, 99, true, true, true, true}, 20};
        store.ReadFont(read, u"Pre");
        EXPECT_EQ(read, c.font);
    }
}

}  // namespace
