// The settings file of the real program: what an exit writes, what a start
// restores, and how an unreadable or unwritable file is reported.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/Driver.h"
#include "tests/e2e/Files.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/ControlIds.h"

namespace {

using windriver::SendDpiChanged;

// "ＭＳ ゴシック" in code page 932, spelled out so that the check does not rest
// on the conversion under test.
const char kMsGothic932[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

int Dpi() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// A designed size at 96 dots per inch on this screen.
int Scaled(int designed) { return MulDiv(designed, Dpi(), 96); }

RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

std::vector<std::string> PlacementLines(HWND window) {
    RECT r = WindowRect(window);
    return {"FormTop=" + std::to_string(r.top), "FormLeft=" + std::to_string(r.left),
            "FormWidth=" + std::to_string(r.right - r.left), "FormHeight=" + std::to_string(r.bottom - r.top)};
}

// The fonts and pane sizes of a window with its designed layout.
std::vector<std::string> DesignedOtherLines() {
    return {"FrmMain_FontName=Tahoma",
            "FrmMain_FontSize=8",
            "FrmMain_FontCharset=1",
            "FrmMain_FontColor=-16777208",
            "FrmMain_FontBold=0",
            "FrmMain_FontItalic=0",
            "FrmMain_FontUnderLine=0",
            "FrmMain_FontStrikeOut=0",
            std::string("MemRireki_FontName=") + kMsGothic932,
            "MemRireki_FontSize=9",
            "MemRireki_FontCharset=128",
            "MemRireki_FontColor=-16777208",
            "MemRireki_FontBold=0",
            "MemRireki_FontItalic=0",
            "MemRireki_FontUnderLine=0",
            "MemRireki_FontStrikeOut=0",
            "SplittetTop=" + std::to_string(Scaled(159)),
            "SplittetLeft=" + std::to_string(Scaled(124)),
            "StayOnTop=0",
            "KeepHistory=0"};
}

// The file a first run writes when it ends in the normal state.
std::string FirstRunFile(HWND window) {
    std::vector<std::string> lines{"FormWindowState=0"};
    for (const std::string& line : PlacementLines(window)) lines.push_back(line);
    for (const std::string& line : DesignedOtherLines()) lines.push_back(line);
    return Lines(lines);
}

// A font handle does not cross processes, so a text box's font is judged by
// how the box lays out a two-line sample: the line height and the width of
// the first line, compared with this process's own layout in the expected font.
// Only characters that every face has: a face that lacks one lays it out with
// another font, which the text box and this process need not pick alike.
const std::wstring kSampleLine = L"MWiq mm il.";
const std::wstring kSample = kSampleLine + L"\r\nx";

struct TextLayout {
    int lineHeight;
    int width;
    bool operator==(const TextLayout&) const = default;
};

void PrintTo(const TextLayout& l, std::ostream* os) {
    *os << "line height " << l.lineHeight << ", width " << l.width;
}

// The layout of kSample in a text box that shows it.
TextLayout LaidOut(HWND edit) {
    auto at = [&](size_t index) {
        LRESULT p = SendMessageW(edit, EM_POSFROMCHAR, index, 0);
        return POINT{static_cast<short>(LOWORD(p)), static_cast<short>(HIWORD(p))};
    };
    POINT first = at(0), lineEnd = at(kSampleLine.size()), next = at(kSampleLine.size() + 2);
    return {static_cast<int>(next.y - first.y), static_cast<int>(lineEnd.x - first.x)};
}

// The pixel height of a font of that many points on this screen.
int PointsToPixels(int points) { return -MulDiv(points, Dpi(), 72); }

TextLayout LaidOutInPixels(const wchar_t* face, int height, bool bold, bool italic, BYTE charset) {
    HFONT font = CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE, charset,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE size{};
    GetTextExtentPoint32W(dc, kSampleLine.c_str(), static_cast<int>(kSampleLine.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return {static_cast<int>(metrics.tmHeight), static_cast<int>(size.cx)};
}

TextLayout LaidOut(const wchar_t* face, int points, bool bold, bool italic, BYTE charset) {
    return LaidOutInPixels(face, PointsToPixels(points), bold, italic, charset);
}

TextLayout DesignedHistoryFont() { return LaidOut(L"ＭＳ ゴシック", 9, false, false, SHIFTJIS_CHARSET); }

MorunamiProcess::Options WithIni(const std::string& bytes) {
    MorunamiProcess::Options options;
    options.prepare = [bytes](const std::wstring& folder) { WriteBytes(folder + L"\\Morunami.ini", bytes); };
    return options;
}

class SettingsE2E : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GetACP(), 932u) << "the driver needs a Japanese Wine"; }
};

TEST_F(SettingsE2E, FirstRunWritesTheDesignedSettingsInTheirOrder) {
    MorunamiProcess app;
    RECT client{};
    GetClientRect(app.Main(), &client);
    EXPECT_EQ(client.right, Scaled(469));
    EXPECT_EQ(client.bottom, Scaled(522));
    RECT pane = WindowRect(app.Control(kIdPnlTop)), list = WindowRect(app.Control(kIdLstClipMode));
    EXPECT_EQ(pane.bottom - pane.top, Scaled(159));
    EXPECT_EQ(list.right - list.left, Scaled(124));
    const std::string expected = FirstRunFile(app.Main());
    ASSERT_EQ(app.Close(), 0u);
    // 25 keys, CR LF, code page 932 without a byte-order mark.
    EXPECT_EQ(ReadBytes(app.IniPath()), expected);
}

TEST_F(SettingsE2E, AnExitAtTwiceTheScaleKeepsTheFontSizesAndStoresThePanesInThatScalesPixels) {
    std::string written;
    RECT moved{};
    {
        MorunamiProcess app;
        HWND main = app.Main();
        SetWindowPos(main, nullptr, 10, 10, 320, 300, SWP_NOZORDER);
        app.Sync();
        RECT client{};
        GetClientRect(main, &client);
        // Moved to a monitor of twice the scale: the client area doubles.
        moved = {10, 10, 10 + 320 + client.right, 10 + 300 + client.bottom};
        SendDpiChanged(main, 2 * Dpi(), moved);
        app.SetText(kIdMemRireki, kSample);
        EXPECT_EQ(LaidOut(app.Control(kIdMemRireki)),
                  LaidOutInPixels(L"ＭＳ ゴシック", 2 * PointsToPixels(9), false, false, SHIFTJIS_CHARSET));
        ASSERT_EQ(app.Close(), 0u);
        written = ReadBytes(app.IniPath());
    }
    // The fonts keep their points; the panes, like the placement, are pixels
    // of the monitor the window stood on.
    std::vector<std::string> lines{"FormWindowState=0", "FormTop=10", "FormLeft=10",
                                   "FormWidth=" + std::to_string(moved.right - moved.left),
                                   "FormHeight=" + std::to_string(moved.bottom - moved.top)};
    for (std::string line : DesignedOtherLines()) {
        if (line.starts_with("SplittetTop=")) line = "SplittetTop=" + std::to_string(2 * Scaled(159));
        if (line.starts_with("SplittetLeft=")) line = "SplittetLeft=" + std::to_string(2 * Scaled(124));
        lines.push_back(line);
    }
    EXPECT_EQ(written, Lines(lines));

    // The next start, here, takes those pixels as they stand, and the fonts at
    // their sizes.
    MorunamiProcess app(WithIni(written));
    RECT pane = WindowRect(app.Control(kIdPnlTop));
    EXPECT_EQ(pane.bottom - pane.top, 2 * Scaled(159));
    app.SetText(kIdMemRireki, kSample);
    EXPECT_EQ(LaidOut(app.Control(kIdMemRireki)), DesignedHistoryFont());
    EXPECT_EQ(app.Close(), 0u);
}

struct MaximizeCase {
    const char* how;
    int showCommand;    // at start
    bool maximizeLater; // by the driver, once the window shows
};

class SettingsMaximizedE2E : public SettingsE2E, public testing::WithParamInterface<MaximizeCase> {};

TEST_P(SettingsMaximizedE2E, PlacementKeysFollowOnlyAfterANormalExit) {
    std::string afterMaximized;
    {
        MorunamiProcess::Options options;
        options.showCommand = GetParam().showCommand;
        MorunamiProcess app(options);
        if (GetParam().maximizeLater) ShowWindowAsync(app.Main(), SW_MAXIMIZE);
        ASSERT_TRUE(WaitFor([&] { return IsZoomed(app.Main()) != FALSE; }));
        ASSERT_EQ(app.Close(), 0u);
        afterMaximized = ReadBytes(app.IniPath());
    }
    std::vector<std::string> lines{"FormWindowState=2"};
    for (const std::string& line : DesignedOtherLines()) lines.push_back(line);
    ASSERT_EQ(afterMaximized, Lines(lines));

    MorunamiProcess app(WithIni(afterMaximized));
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(app.Main()) != FALSE; })) << "not restored maximized";
    ShowWindowAsync(app.Main(), SW_RESTORE);
    ASSERT_TRUE(WaitFor([&] { return !IsZoomed(app.Main()) && !IsIconic(app.Main()); }));
    app.Sync();  // the state flips before the window has its restored rectangle
    lines[0] = "FormWindowState=0";
    for (const std::string& line : PlacementLines(app.Main())) lines.push_back(line);
    ASSERT_EQ(app.Close(), 0u);
    EXPECT_EQ(ReadBytes(app.IniPath()), Lines(lines));
}

// A pane size saved on a bigger screen, in a maximized window, started
// minimized (a shortcut set to run minimized): once restored, the panes are
// judged against the window as it is, and the history keeps its room.
TEST_F(SettingsE2E, AMaximizedFileStartedMinimizedKeepsRoomForTheHistory) {
    std::vector<std::string> lines{"FormWindowState=2"};
    for (std::string line : DesignedOtherLines()) {
        if (line.starts_with("SplittetTop=")) line = "SplittetTop=5000";
        lines.push_back(line);
    }
    MorunamiProcess::Options options = WithIni(Lines(lines));
    options.showCommand = SW_SHOWMINNOACTIVE;
    MorunamiProcess app(options);
    ASSERT_TRUE(IsIconic(app.Main()));
    ShowWindowAsync(app.Main(), SW_RESTORE);
    ASSERT_TRUE(WaitFor([&] { return !IsIconic(app.Main()); }));
    app.Sync();
    const RECT history = WindowRect(app.Control(kIdPnlRireki));
    EXPECT_GE(history.bottom - history.top, Scaled(30));
    ASSERT_EQ(app.Close(), 0u);
    const std::string written = ReadBytes(app.IniPath());
    EXPECT_EQ(written.find("SplittetTop=5000"), std::string::npos) << written;
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsMaximizedE2E,
                         testing::Values(MaximizeCase{"StartedMaximized", SW_SHOWMAXIMIZED, false},
                                         MaximizeCase{"MaximizedByTheUser", SW_SHOWNORMAL, true}),
                         [](const auto& info) { return std::string(info.param.how); });

// A file written by hand: headings, comments, an empty line, an unknown key
// and a key in another letter case among the program's own. Both faces exist
// in the test's Wine and lay text out unlike the fallback for a face it lacks
// (so a garbled name shows).
std::wstring PreparedSettings(const std::wstring& placementTopKey) {
    return L"[Main]\r\n"
           L"FormWindowState=0\r\n" +
           placementTopKey +
           L"=40\r\n"
           L"FormLeft=60\r\n"
           L"FormWidth=520\r\n"
           L"FormHeight=470\r\n"
           L"; comment\r\n"
           L"FrmMain_FontName=DejaVu Serif\r\n"
           L"FrmMain_FontSize=10\r\n"
           L"FrmMain_FontCharset=0\r\n"
           L"FrmMain_FontColor=255\r\n"
           L"FrmMain_FontBold=-1\r\n"
           L"FrmMain_FontItalic=-1\r\n"
           L"FrmMain_FontUnderLine=0\r\n"
           L"FrmMain_FontStrikeOut=0\r\n"
           L"\r\n"
           L"Unknown=keep me\r\n"
           L"MemRireki_FontName=ＭＳ Ｐゴシック\r\n"
           L"MemRireki_FontSize=12\r\n"
           L"MemRireki_FontCharset=128\r\n"
           L"MemRireki_FontColor=-16777208\r\n"
           L"MemRireki_FontBold=-1\r\n"
           L"MemRireki_FontItalic=0\r\n"
           L"MemRireki_FontUnderLine=0\r\n"
           L"MemRireki_FontStrikeOut=0\r\n"
           L"SplittetTop=200\r\n"
           L"SplittetLeft=150\r\n"
           L"StayOnTop=0\r\n"
           L"KeepHistory=0\r\n";
}

struct EncodingCase {
    const char* name;
    std::string (*encode)(const std::wstring&);
};

class SettingsPreparedE2E : public SettingsE2E, public testing::WithParamInterface<EncodingCase> {};

TEST_P(SettingsPreparedE2E, RestoresEverythingAndSavesOtherLinesInPlace) {
    ClipboardWriter writer;
    writer.Empty();
    MorunamiProcess app(WithIni(GetParam().encode(PreparedSettings(L"formtop"))));

    RECT r = WindowRect(app.Main());
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 520);
    EXPECT_EQ(r.bottom - r.top, 470);
    RECT pane = WindowRect(app.Control(kIdPnlTop)), list = WindowRect(app.Control(kIdLstClipMode));
    EXPECT_EQ(pane.bottom - pane.top, 200);
    EXPECT_EQ(list.right - list.left, 150);

    // The clipboard puts the sample into both text boxes.
    writer.PutText(kSample);
    ASSERT_TRUE(WaitFor([&] { return app.Text(kIdMemClipText) == kSample; }));
    ASSERT_TRUE(WaitFor([&] { return app.Text(kIdMemRireki) == kSample + L"\r\n"; }));
    const TextLayout windowFont = LaidOut(L"DejaVu Serif", 10, true, true, ANSI_CHARSET),
                     historyFont = LaidOut(L"ＭＳ Ｐゴシック", 12, true, false, SHIFTJIS_CHARSET);
    ASSERT_NE(windowFont, LaidOut(L"Tahoma", 8, false, false, DEFAULT_CHARSET)) << "the sample cannot tell";
    ASSERT_NE(historyFont, DesignedHistoryFont()) << "the sample cannot tell";
    EXPECT_EQ(LaidOut(app.Control(kIdMemClipText)), windowFont);
    EXPECT_EQ(LaidOut(app.Control(kIdMemRireki)), historyFont);

    ASSERT_EQ(app.Close(), 0u);
    // Same lines in the same places, in code page 932; the key found in
    // another letter case is written as the program spells it.
    EXPECT_EQ(ReadBytes(app.IniPath()), Encode(932, PreparedSettings(L"FormTop")));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsPreparedE2E,
    testing::Values(EncodingCase{"Ansi", [](const std::wstring& s) { return Encode(932, s); }},
                    EncodingCase{"Utf8WithBom",
                                 [](const std::wstring& s) { return "\xEF\xBB\xBF" + Encode(CP_UTF8, s); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The prepared file with the values of the first-run file put over its own.
std::string PreparedUnderFirstRunValues(HWND window) {
    std::vector<std::string> firstRun;
    const std::string first = FirstRunFile(window);
    for (size_t at = 0, end; (end = first.find("\r\n", at)) != std::string::npos; at = end + 2)
        firstRun.push_back(first.substr(at, end - at));
    const std::string prepared = Encode(932, PreparedSettings(L"FormTop"));
    std::string out;
    for (size_t at = 0, end; (end = prepared.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::string line = prepared.substr(at, end - at);
        const size_t eq = line.find('=');
        for (const std::string& value : firstRun)
            if (eq != std::string::npos && value.compare(0, eq + 1, line, 0, eq + 1) == 0) line = value;
        out += line + "\r\n";
    }
    return out;
}

struct LockCase {
    const char* name;
    bool freedBeforeExit;
};

class SettingsLockedE2E : public SettingsE2E, public testing::WithParamInterface<LockCase> {};

TEST_P(SettingsLockedE2E, FileLockedAtStartIsReportedAndNeverReplacedByDefaults) {
    ClipboardWriter writer;
    writer.PutText(L"present at start");
    // Held by the driver, as another program would hold it.
    struct Lock {
        HANDLE handle = INVALID_HANDLE_VALUE;
        void Release() {
            if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
            handle = INVALID_HANDLE_VALUE;
        }
        ~Lock() { Release(); }
    } lock;
    const std::string prepared = Encode(932, PreparedSettings(L"FormTop"));
    MorunamiProcess::Options options;
    options.waitVisible = false;
    options.prepare = [&](const std::wstring& folder) {
        const std::wstring path = folder + L"\\Morunami.ini";
        WriteBytes(path, prepared);
        // Writing, and nobody else may read.
        lock.handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    MorunamiProcess app(options);
    ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);

    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = app.FindMessageBox()) != nullptr; }, 20000)) << "no message box";
    EXPECT_EQ(MorunamiProcess::MessageBoxText(box),
              ErrorReport(L"ファイル " + app.IniPath() + L" は開けません。 " +
                          SystemText(ERROR_SHARING_VIOLATION) + L" "));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return app.FindMain() && IsWindowVisible(app.Main()); }, 20000));
    app.Sync();

    // Nothing of the file was applied.
    RECT client{}, pane = WindowRect(app.Control(kIdPnlTop));
    GetClientRect(app.Main(), &client);
    EXPECT_EQ(client.right, Scaled(469));
    EXPECT_EQ(client.bottom, Scaled(522));
    EXPECT_EQ(pane.bottom - pane.top, Scaled(159));
    app.SetText(kIdMemRireki, kSample);
    EXPECT_EQ(LaidOut(app.Control(kIdMemRireki)), DesignedHistoryFont());

    // Outside the viewer chain: neither the clipboard at start nor a change
    // reaches the window (a snapshot would show within 50 ms of a notice).
    writer.PutText(L"changed");
    EXPECT_FALSE(WaitFor([&] {
        return !app.Text(kIdMemClipText).empty() || !app.ListItems(kIdLstClipMode).empty();
    }, 1500)) << "a clipboard change was shown";

    // Freed again, the file is read at exit: its other lines stay under the
    // window's values. Still held, it is left as it is, without a word more.
    if (GetParam().freedBeforeExit) lock.Release();
    const std::string expected = GetParam().freedBeforeExit ? PreparedUnderFirstRunValues(app.Main()) : prepared;
    ASSERT_EQ(app.Close(), 0u);
    lock.Release();
    EXPECT_EQ(ReadBytes(app.IniPath()), expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsLockedE2E,
                         testing::Values(LockCase{"FreedBeforeExit", true}, LockCase{"HeldThroughExit", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A placement saved on a monitor that is gone, or larger than this screen,
// or none at all; panes taller or wider than the window allows.
TEST_F(SettingsE2E, ARestoredWindowComesBackWhereTheUserCanReachIt) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    RECT designed{0, 0, Scaled(469), Scaled(522)};
    AdjustWindowRectEx(&designed, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW | WS_EX_CONTROLPARENT);
    const int designedWidth = designed.right - designed.left, designedHeight = designed.bottom - designed.top;
    const struct {
        const char* name;
        std::vector<std::string> placement;
        int width, height;  // expected
    } cases[] = {
        {"left of the screen", {"FormTop=-30000", "FormLeft=-30000", "FormWidth=400", "FormHeight=450"}, 400, 450},
        {"right of the screen", {"FormTop=100", "FormLeft=30000", "FormWidth=400", "FormHeight=450"}, 400, 450},
        {"caption above the screen", {"FormTop=-200", "FormLeft=10", "FormWidth=400", "FormHeight=450"}, 400, 450},
        {"off the screen and larger than it",
         {"FormTop=-30000", "FormLeft=-30000", "FormWidth=30000", "FormHeight=30000"}, workWidth, workHeight},
        {"no placement stored", {}, designedWidth, designedHeight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines{"FormWindowState=0"};
        lines.insert(lines.end(), c.placement.begin(), c.placement.end());
        lines.push_back("SplittetTop=5000");
        lines.push_back("SplittetLeft=5000");
        MorunamiProcess app(WithIni(Lines(lines)));
        app.Sync();
        const RECT r = WindowRect(app.Main());
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        EXPECT_GE(r.left, work.left);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.right, work.right);
        EXPECT_LE(r.bottom, work.bottom);

        // The panes as far as a drag could take them: the history keeps 30
        // pixels, the clipboard view keeps the splitter's 4 and 30.
        RECT client{}, pane = WindowRect(app.Control(kIdPnlTop)), list = WindowRect(app.Control(kIdLstClipMode));
        GetClientRect(app.Main(), &client);
        EXPECT_EQ(pane.bottom - pane.top, client.bottom - 30 - 2 * Scaled(26) - Scaled(8));
        EXPECT_EQ(list.right - list.left, (pane.right - pane.left) - 34);
        ASSERT_EQ(app.Close(), 0u);
    }
}

struct UnwritableCase {
    const char* name;
    bool folder;  // a folder named like the file instead of a read-only file
};

class SettingsUnwritableE2E : public SettingsE2E, public testing::WithParamInterface<UnwritableCase> {};

TEST_P(SettingsUnwritableE2E, ExitReportsTheFailedWriteOnceAndStillEndsWithZero) {
    const std::string old = Encode(932, PreparedSettings(L"FormTop"));
    MorunamiProcess::Options options;
    options.prepare = [&](const std::wstring& folder) {
        const std::wstring path = folder + L"\\Morunami.ini";
        if (GetParam().folder) {
            CreateDirectoryW(path.c_str(), nullptr);
        } else {
            WriteBytes(path, old);
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
        }
    };
    MorunamiProcess app(options);
    PostMessageW(app.Main(), WM_CLOSE, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = app.FindMessageBox()) != nullptr; }, 10000)) << "no message box";
    EXPECT_EQ(MorunamiProcess::MessageBoxText(box),
              ErrorReport(L"ファイル \"" + app.IniPath() + L"\" を作成できません。" +
                          SystemText(ERROR_ACCESS_DENIED)));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // A second report (of a second save) would keep the program from ending.
    EXPECT_EQ(app.WaitForExit(), 0u);

    const std::wstring path = app.IniPath();
    if (GetParam().folder) {
        DWORD attributes = GetFileAttributesW(path.c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
        EXPECT_TRUE(FolderEntries(path).empty());
    } else {
        EXPECT_EQ(ReadBytes(path), old);
    }
    // Nothing left behind beside the file.
    std::vector<std::wstring> entries = FolderEntries(app.Folder());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"Morunami.exe", L"Morunami.ini"}));
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsUnwritableE2E,
                         testing::Values(UnwritableCase{"ReadOnlyFile", false},
                                         UnwritableCase{"FolderOfThatName", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
