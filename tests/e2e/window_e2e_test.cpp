// The main window as a user sees and handles it: places and sizes, toolbar
// buttons and their tooltips, splitters, keys, start and close. All input is
// real mouse and keyboard input through the system's queue.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

#include "tests/e2e/Driver.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/ControlIds.h"
#include "ui/UFrmMain.h"

using namespace windriver;

namespace {

// Both numbers follow from kPlaces and must change with it. Down the window the rows add up to 26
// + 159 + 8 + 26 + 303 = 522. Across the top panel, a border of one pixel on either side encloses
// 339 + 4 + 124, so 1 + 467 + 1 = 469.
constexpr int kClientWidth = 469;
constexpr int kClientHeight = 522;

struct Place {
    const char* name;
    int id;
    int parentId;  // 0: the window itself
    // Compared without regard to case, since Windows treats class names that way and may report
    // another spelling.
    const wchar_t* cls;
    // Relative to the parent named by parentId, not to the window: MemClipText stands at 1, 1
    // inside pnlTop, which itself starts at 26.
    Box box;
};

// The designed layout at 96 dots per inch.
const Place kPlaces[] = {
    {"atbTop", kIdAtbTop, 0, L"ToolbarWindow32", {0, 0, 469, 26}},
    {"pnlTop", kIdPnlTop, 0, L"TPanel", {0, 26, 469, 159}},
    {"MemClipText", kIdMemClipText, kIdPnlTop, L"Edit", {1, 1, 339, 157}},
    {"splSide", kIdSplSide, kIdPnlTop, L"TSplitter", {340, 1, 4, 157}},
    {"LstClipMode", kIdLstClipMode, kIdPnlTop, L"ListBox", {344, 1, 124, 157}},
    {"splMain", kIdSplMain, 0, L"TSplitter", {0, 185, 469, 8}},
    {"atbRireki", kIdAtbRireki, 0, L"ToolbarWindow32", {0, 193, 469, 26}},
    {"pnlRireki", kIdPnlRireki, 0, L"TPanel", {0, 219, 469, 303}},
    {"MemRireki", kIdMemRireki, kIdPnlRireki, L"Edit", {1, 1, 467, 301}},
};

struct ToolItem {
    int command;  // 0: a separator
    // Compared with the picture number the toolbar reports. It describes the state at start: the
    // recording button starts with 2 and shows 3 while it is off.
    int image;
    const wchar_t* caption;  // shown on the button; nullptr: picture only
    const wchar_t* hint;
};

// Order matters here: the toolbar test compares entry by entry, so separators need their own lines
// to keep the positions and the count in step.
const std::vector<ToolItem> kTopItems = {
    {cmdClear, 1, nullptr, L"クリップボードをクリアします"},
    {0, 0, nullptr, nullptr},
    {cmdTextRec, 2, L"テキスト履歴(記録中)", L"クリップボードのテキストデータを記録します"},
    {cmdPlanText, 13, L"強制テキスト変換", L"クリップボードデータをテキスト形式に変換します"},
    {0, 0, nullptr, nullptr},
    {cmdSetting, 12, nullptr, L"アプリケーションの設定を行います"},
};

const std::vector<ToolItem> kRirekiItems = {
    {cmdTextCls, 1, nullptr, L"テキスト履歴をクリアします"},
    {0, 0, nullptr, nullptr},
    {cmdDelLine, 14, nullptr, L"空行を削除します"},
    {cmdDelSpc, 15, nullptr, L"先頭および末尾部分の空白と制御文字を削除します"},
    {cmdDupDel, 16, nullptr, L"前後で重複する行を削除します"},
    {cmdUCase, 17, nullptr, L"英字の小文字を大文字に変換します"},
    {cmdLCase, 18, nullptr, L"英字の大文字を小文字に変換します"},
    {cmdAscSort, 6, nullptr, L"テキスト履歴の内容を昇順でソートします"},
    {cmdDescSort, 7, nullptr, L"テキスト履歴の内容を降順でソートします"},
    {cmdGridChg, 11, nullptr, L"テキスト履歴を表形式のデータとして行と列の位置を置き換えます"},
    {0, 0, nullptr, nullptr},
    {cmdCopy, 0, nullptr, L"テキスト履歴の内容をクリップボードにコピーします"},
};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
// RECT has no equality operator, so rectangles are turned into a Box before they are compared.
Box BoxOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

RECT WindowRectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// What fonts and pictures look like, measured through the controls: line
// heights of the text boxes, the list's item height, and the buttons (a
// picture-only one, and one with a caption beside its picture).
struct Look {
    int historyLine, viewLine, listItem;
    int pictureWidth, pictureHeight, captionWidth;
    // Exact equality is wanted by the DPI test, which demands the very same look after the return
    // to 100 %. A new field joins the comparison by itself, but PrintTo has to be extended by
    // hand.
    bool operator==(const Look&) const = default;
};

// GoogleTest finds this function through the argument's namespace, so it has to stay in the same
// one as Look. Without it a failed comparison would print raw bytes.
void PrintTo(const Look& l, std::ostream* os) {
    *os << "lines " << l.historyLine << "/" << l.viewLine << ", item " << l.listItem << ", button "
        << l.pictureWidth << "x" << l.pictureHeight << ", caption button " << l.captionWidth;
}

// The width of a caption in the toolbars' font.
int CaptionWidth(const std::wstring& text) {
    // The negative height asks for a character height of 11 pixels rather than a cell height. Face
    // and size have to match what the toolbars use at 100 %, or the button widths checked against
    // this measure no longer fit.
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // A font must not be deleted while it is selected into a device context, so the old one goes
    // back first; then the context is released and the font deleted.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return size.cx;
}

// Gives each test its own running program with an empty history and the window in front. The
// clipboard and the view still hold the start text at that point, so a test that needs other
// content puts it there and waits for it to be shown.
class WindowE2E : public testing::Test {
protected:
    // The steps depend on their order: the text has to be on the clipboard before the process
    // starts, and the history may be emptied only after the text was recorded, or the late entry
    // would land in a test. A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override {
        // Text on the clipboard at start: once it is recorded the first
        // snapshot is over, and no clipboard write of a test can meet it.
        writer.PutText(L"(start)");
        app = std::make_unique<MorunamiProcess>();
        ASSERT_TRUE(WaitFor([&] { return History() == L"(start)\r\n"; }));
        app->SetText(kIdMemRireki, L"");
        // Room on every side of the window for drags beyond its edges.
        SetWindowPos(app->Main(), nullptr, 150, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ASSERT_TRUE(BringToFront(app->Main()));
    }
    void TearDown() override {
        // The pointer is still null if SetUp ended before the process was created. Otherwise each
        // test also checks that the program ends with exit code 0, so one that dies on the way
        // fails here even if its own checks passed.
        if (app) {
            EXPECT_EQ(app->Close(), 0u);
        }
    }

    HWND Ctl(int id) const { return app->Control(id); }
    Box PlaceOf(int id) const { return PlaceInParent(Ctl(id)); }
    std::wstring History() const { return app->Text(kIdMemRireki); }
    std::wstring View() const { return app->Text(kIdMemClipText); }

    // Reads the button afresh on each call, because its caption, state and rectangle can change
    // between two calls. The check is an EXPECT since the fatal kind cannot be used in a function
    // that returns a value; -1 marks a button that was not found.
    ToolButton Button(int toolbarId, int command) const {
        ToolButton b = FindButton(Ctl(toolbarId), command);
        EXPECT_NE(b.command, -1) << "no button " << command;
        return b;
    }
    void ClickButton(int toolbarId, int command) {
        // The rectangle is looked up at the moment of the click: a new caption on one button moves
        // those to its right. A fatal failure in this helper leaves the helper only, and the
        // calling test goes on.
        ASSERT_TRUE(Click(Center(Ctl(toolbarId), Button(toolbarId, command).rect)));
    }
    // Clicks a control; the click gives it the focus.
    void ClickInto(int id) {
        ASSERT_TRUE(BringToFront(app->Main()));
        ASSERT_TRUE(ClickToFocus(Ctl(id))) << "no focus on " << id;
    }
    // Keys go to the foreground window.
    void Keys(const std::vector<WORD>& keys) {
        ASSERT_TRUE(BringToFront(app->Main()));
        Chord(keys);
    }
    std::pair<int, int> Selection(int id) const {
        // Without pointers EM_GETSEL returns start and end packed into two 16-bit halves, so this
        // works for positions up to 65535. The longest text used here has little more than a
        // thousand characters.
        const LRESULT packed = SendMessageW(Ctl(id), EM_GETSEL, 0, 0);
        return {LOWORD(packed), HIWORD(packed)};
    }
    Look LookNow() const {
        // One sample of each kind: the copy button has a picture only, and the conversion button
        // has a caption that stays the same when it is switched, unlike the recording button's.
        const RECT picture = Button(kIdAtbRireki, cmdCopy).rect;
        const RECT caption = Button(kIdAtbTop, cmdPlanText).rect;
        return {LineHeight(Ctl(kIdMemRireki)),
                LineHeight(Ctl(kIdMemClipText)),
                static_cast<int>(SendMessageW(Ctl(kIdLstClipMode), LB_GETITEMHEIGHT, 0, 0)),
                Width(picture),
                Height(picture),
                Width(caption)};
    }
    // The outer rectangle of the window with its top-left corner at x, y and
    // a client area of width x height.
    RECT OuterFor(int x, int y, int width, int height) const {
        RECT r{0, 0, width, height};
        // Grows the client rectangle outwards by the frame and title that the window's own styles
        // call for. FALSE stands for a window without a menu bar.
        AdjustWindowRectEx(&r, GetWindowLongW(app->Main(), GWL_STYLE), FALSE,
                           GetWindowLongW(app->Main(), GWL_EXSTYLE));
        // The frame has moved the left and top edges to negative values, so they are subtracted.
        // With a left edge of -8 and x = 20 the rectangle shifts by 28, and its outer corner lands
        // on 20.
        OffsetRect(&r, x - r.left, y - r.top);
        return r;
    }
    // At 100 %, a window of that client size at 20, 20 (room for it twice as
    // large on the screen); returns its outer rectangle.
    RECT PlaceSmall(int width, int height) {
        const RECT outer = OuterFor(20, 20, width, height);
        SetWindowPos(app->Main(), nullptr, outer.left, outer.top, Width(outer), Height(outer), SWP_NOZORDER);
        // Waits for the client size, not the outer one, since the layout is computed from it. As
        // the method returns a value, a miss is reported without ending the test.
        EXPECT_TRUE(WaitFor([&] { return ClientBox(app->Main()) == (Box{0, 0, width, height}); }));
        return outer;
    }
    // Drags a splitter by its middle.
    void DragBar(int id, int dx, int dy) {
        // The movement is relative to the bar's present place, so a pane changes by exactly dx or
        // dy unless a limit stops it. Dragging splSide to the left, with a negative dx, makes the
        // list wider.
        POINT from = Center(Ctl(id));
        ASSERT_TRUE(Drag(Ctl(id), from, {from.x + dx, from.y + dy})) << "drag of " << id;
    }

    // Holds what a resize or a change of scale can alter. Parents and classes stay the same and
    // are checked through kPlaces.
    struct Expected {
        const char* name;
        int id;
        Box box;
    };
    // Where every control stands for a client size, a top panel height and a
    // format list width, on a monitor at 100, 150 or 200 percent.
    static std::vector<Expected> LayoutFor(int width, int height, int pnlTop, int list, int percent = 100) {
        // The fixed parts scale without a remainder at the three percentages: 26, 8 and 4 become
        // 39, 12 and 6 at 150, and 52, 16 and 8 at 200. The panel height and the list width come
        // in already scaled, as their rounding is what the callers test.
        const int bar = 26 * percent / 100, splMain = 8 * percent / 100, splSide = 4 * percent / 100;
        // The history panel gets what the rows above leave: 522 - (26 + 159 + 8 + 26) = 303. For a
        // client height of 200 that would be -19, so it is held at 0, and the text box inside it
        // likewise. The one-pixel panel borders do not grow with the scale.
        const int rirekiTop = bar + pnlTop + splMain + bar, rest = std::max(0, height - rirekiTop);
        return {
            {"atbTop", kIdAtbTop, {0, 0, width, bar}},
            {"pnlTop", kIdPnlTop, {0, bar, width, pnlTop}},
            {"MemClipText", kIdMemClipText, {1, 1, width - 2 - list - splSide, pnlTop - 2}},
            {"splSide", kIdSplSide, {width - 1 - list - splSide, 1, splSide, pnlTop - 2}},
            {"LstClipMode", kIdLstClipMode, {width - 1 - list, 1, list, pnlTop - 2}},
            {"splMain", kIdSplMain, {0, bar + pnlTop, width, splMain}},
            {"atbRireki", kIdAtbRireki, {0, bar + pnlTop + splMain, width, bar}},
            {"pnlRireki", kIdPnlRireki, {0, rirekiTop, width, rest}},
            {"MemRireki", kIdMemRireki, {1, 1, width - 2, std::max(0, rest - 2)}},
        };
    }
    // The window moves its controls one by one: waits for all of them, then
    // reports each.
    void ExpectLayout(const std::vector<Expected>& expected) {
        // The result is dropped on purpose. After a timeout the loop below measures again and
        // names the controls that are out of place, which says more than a failed wait.
        WaitFor([&] {
            return std::all_of(expected.begin(), expected.end(),
                               [&](const Expected& e) { return PlaceOf(e.id) == e.box; });
        });
        for (const Expected& e : expected) EXPECT_EQ(PlaceOf(e.id), e.box) << e.name;
    }

    // Declared before app, so it is destroyed after it: the program goes away while the clipboard
    // writer still exists.
    ClipboardWriter writer;
    std::unique_ptr<MorunamiProcess> app;
};

// ---- Layout ------------------------------------------------------------------

TEST_F(WindowE2E, OpensWithItsCaptionAndTheDesignedLayout) {
    HWND main = app->Main();
    EXPECT_EQ(WindowText(main), L"Morunami");
    // The parentheses around the Box are needed, because the macro would otherwise take the commas
    // between the braces as separators of its own arguments.
    EXPECT_EQ(ClientBox(main), (Box{0, 0, kClientWidth, kClientHeight}));
    EXPECT_FALSE(IsZoomed(main) || IsIconic(main));
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.name);
        HWND w = Ctl(p.id);
        // Fatal, since the queries below mean nothing without a window.
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(IsWindowVisible(w));
        EXPECT_EQ(_wcsicmp(ClassOf(w).c_str(), p.cls), 0) << Utf8(ClassOf(w));
        EXPECT_EQ(GetParent(w), p.parentId ? Ctl(p.parentId) : main);
        EXPECT_EQ(PlaceInParent(w), p.box);
    }
}

TEST_F(WindowE2E, TextBoxesAndListHaveTheirStyles) {
    struct Case {
        const char* name;
        int id;
        bool readOnly;
    };
    for (const Case& c : {Case{"MemClipText", kIdMemClipText, true}, Case{"MemRireki", kIdMemRireki, false}}) {
        SCOPED_TRACE(c.name);
        const LONG style = GetWindowLongW(Ctl(c.id), GWL_STYLE);
        EXPECT_EQ((style & ES_READONLY) != 0, c.readOnly);
        EXPECT_TRUE(style & ES_MULTILINE);
        // Long lines stay on one line and scroll sideways.
        EXPECT_TRUE(style & ES_AUTOHSCROLL);
        // Comparing the masked value demands both scroll bars. A plain truth test of the mask
        // would pass with one of them.
        EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);
    }
    const LONG list = GetWindowLongW(Ctl(kIdLstClipMode), GWL_STYLE);
    // None of these bits set means that the list keeps the order in which entries are added and
    // lets one entry be selected at a time.
    EXPECT_EQ(list & (LBS_SORT | LBS_MULTIPLESEL | LBS_EXTENDEDSEL), 0);
}

TEST_F(WindowE2E, ResizingKeepsRowHeightsAndTheListWidth) {
    const struct {
        // Larger than designed, smaller, then too low for the rows: at a height of 200 the 219
        // pixels above the history panel leave it nothing. The last size is the designed one
        // again, which shows that the squeezed layout lost no height or width for good.
        int width, height;
    } sizes[] = {{700, 800}, {300, 300}, {250, 200}, {kClientWidth, kClientHeight}};
    HWND main = app->Main();
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        RECT outer{0, 0, s.width, s.height};
        AdjustWindowRectEx(&outer, GetWindowLongW(main, GWL_STYLE), FALSE, GetWindowLongW(main, GWL_EXSTYLE));
        // SWP_NOMOVE makes the zeros for the position count for nothing. The size is a difference
        // of edges because the left and top of the adjusted rectangle are not zero.
        SetWindowPos(main, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_TRUE(WaitFor([&] { return ClientBox(main) == (Box{0, 0, s.width, s.height}); }));
        ExpectLayout(LayoutFor(s.width, s.height, 159, 124));
    }
}

// ---- Toolbars ----------------------------------------------------------------

TEST_F(WindowE2E, ToolbarsHoldTheirButtonsInOrderWithCaptionsOnlyWhereShown) {
    // Serves as the measure for both toolbars: picture-only buttons must be exactly this wide, and
    // those with a caption wider by at least the text.
    const int pictureOnlyWidth = Width(Button(kIdAtbTop, cmdClear).rect);
    for (auto [toolbarId, items] : {std::pair{kIdAtbTop, kTopItems}, std::pair{kIdAtbRireki, kRirekiItems}}) {
        SCOPED_TRACE(toolbarId);
        const auto buttons = ToolbarButtons(Ctl(toolbarId));
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(buttons.size(), items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const ToolItem& item = items[i];
            const ToolButton& b = buttons[i];
            EXPECT_EQ(b.separator, item.command == 0);
            // A separator has no command, picture or caption to compare, and its width is not
            // checked.
            if (b.separator) continue;
            EXPECT_EQ(b.command, item.command);
            EXPECT_EQ(b.image, item.image);
            EXPECT_TRUE(b.state & TBSTATE_ENABLED);
            // In a toolbar that mixes both kinds, this style decides whether a button's text is
            // drawn beside its picture.
            EXPECT_EQ((b.style & BTNS_SHOWTEXT) != 0, item.caption != nullptr);
            if (item.caption) {
                EXPECT_EQ(b.text, item.caption);
                // Room for the caption beside the picture.
                EXPECT_GE(Width(b.rect), pictureOnlyWidth + CaptionWidth(item.caption));
            } else {
                EXPECT_FALSE(b.hasText) << Utf8(b.text);
                EXPECT_EQ(Width(b.rect), pictureOnlyWidth);
            }
        }
    }
    // Recording is on at start, conversion off.
    EXPECT_TRUE(Button(kIdAtbTop, cmdTextRec).state & TBSTATE_CHECKED);
    EXPECT_FALSE(Button(kIdAtbTop, cmdPlanText).state & TBSTATE_CHECKED);
}

TEST_F(WindowE2E, HoveringEachButtonShowsItsHint) {
    // A tooltip is a window of its own and not a child of the toolbar, so it is looked up by the
    // process it belongs to.
    const DWORD pid = app->ProcessId();
    for (auto [toolbarId, items] : {std::pair{kIdAtbTop, kTopItems}, std::pair{kIdAtbRireki, kRirekiItems}}) {
        for (const ToolItem& item : items) {
            if (!item.command) continue;
            SCOPED_TRACE(item.command);
            ASSERT_TRUE(MoveMouse(Center(Ctl(toolbarId), Button(toolbarId, item.command).rect)));
            std::wstring shown;
            EXPECT_TRUE(WaitFor([&] {
                // There may be no tooltip yet, or still the one of the button before, so the wait
                // compares the text and not just the presence. The variable lives outside the
                // lambda so that a failure can print what was seen last.
                HWND tip = VisibleTooltip(pid);
                shown = tip ? WindowText(tip) : L"";
                return shown == item.hint;
            })) << "tooltip: " << Utf8(shown);
        }
    }
}

TEST_F(WindowE2E, ClearButtonEmptiesTheClipboard) {
    writer.PutText(L"to be cleared");
    ASSERT_TRUE(WaitFor([&] { return View() == L"to be cleared"; }));
    // Puts the focus in a known place for the last check, which would otherwise not tell whether
    // the toolbar click had moved it.
    ClickInto(kIdMemRireki);
    ClickButton(kIdAtbTop, cmdClear);
    EXPECT_TRUE(WaitFor([&] { return ClipboardWriter::Formats().empty(); }));
    // The clipboard is empty first; the view and the format list follow when the program has
    // handled the change, so they get a wait of their own.
    EXPECT_TRUE(WaitFor([&] { return View().empty() && app->ListItems(kIdLstClipMode).empty(); }));
    // Toolbar buttons take no focus.
    EXPECT_EQ(FocusOf(app->Main()), Ctl(kIdMemRireki));
}

TEST_F(WindowE2E, RecordingButtonFlipsItsCaptionAndTheNextButtonFollows) {
    // Taken before the first click, as the measure for how far the buttons move and for the return
    // to the old places at the end.
    const ToolButton rec = Button(kIdAtbTop, cmdTextRec), plan = Button(kIdAtbTop, cmdPlanText),
                     setting = Button(kIdAtbTop, cmdSetting);
    ClickButton(kIdAtbTop, cmdTextRec);
    // The caption, picture and state change one after the other.
    auto face = [&](const wchar_t* caption, int image, bool checked) {
        // The three values are read in one go and polled until they agree, so a state halfway
        // through the change is not taken for the final one.
        return WaitFor([&] {
            const ToolButton b = Button(kIdAtbTop, cmdTextRec);
            return b.text == caption && b.image == image && ((b.state & TBSTATE_CHECKED) != 0) == checked;
        });
    };
    ASSERT_TRUE(face(L"テキスト履歴(停止)", 3, false));
    const ToolButton off = Button(kIdAtbTop, cmdTextRec);
    // Picture and padding are the same in both states, so they cancel out and the difference in
    // button width has to equal the difference in caption width.
    const int change = Width(off.rect) - Width(rec.rect);
    EXPECT_EQ(change, CaptionWidth(L"テキスト履歴(停止)") - CaptionWidth(L"テキスト履歴(記録中)"));
    // With captions of equal width the following checks would pass even if the neighbours never
    // moved.
    EXPECT_NE(change, 0);
    EXPECT_EQ(Button(kIdAtbTop, cmdPlanText).rect.left, plan.rect.left + change);
    EXPECT_EQ(Width(Button(kIdAtbTop, cmdPlanText).rect), Width(plan.rect));
    EXPECT_EQ(Button(kIdAtbTop, cmdSetting).rect.left, setting.rect.left + change);

    // While off, a change is shown but not recorded.
    writer.PutText(L"not recorded");
    // Seeing the text in the view proves that the program has met this change while recording was
    // off. Whether it stayed out of the history shows at the end, where "recorded" has to stand
    // there alone.
    ASSERT_TRUE(WaitFor([&] { return View() == L"not recorded"; }));

    ClickButton(kIdAtbTop, cmdTextRec);
    ASSERT_TRUE(face(L"テキスト履歴(記録中)", 2, true));
    const ToolButton on = Button(kIdAtbTop, cmdTextRec);
    EXPECT_EQ(BoxOf(on.rect), BoxOf(rec.rect));
    EXPECT_EQ(BoxOf(Button(kIdAtbTop, cmdPlanText).rect), BoxOf(plan.rect));
    writer.PutText(L"recorded");
    EXPECT_TRUE(WaitFor([&] { return History() == L"recorded\r\n"; })) << Utf8(History());
}

TEST_F(WindowE2E, ConversionButtonStaysPressedWhileOnAndKeepsItsFace) {
    const ToolButton before = Button(kIdAtbTop, cmdPlanText);
    ClickButton(kIdAtbTop, cmdPlanText);
    ASSERT_TRUE(WaitFor([&] { return (Button(kIdAtbTop, cmdPlanText).state & TBSTATE_CHECKED) != 0; }));
    ToolButton on = Button(kIdAtbTop, cmdPlanText);
    EXPECT_EQ(on.text, L"強制テキスト変換");
    EXPECT_EQ(on.image, 13);
    // Unlike the recording button, this one changes its state alone, so its rectangle must not
    // move by a pixel.
    EXPECT_EQ(BoxOf(on.rect), BoxOf(before.rect));
    // The mouse has left the button: it stays drawn pressed while on.
    ASSERT_TRUE(MoveMouse(Center(Ctl(kIdMemRireki))));
    EXPECT_TRUE(Button(kIdAtbTop, cmdPlanText).state & TBSTATE_CHECKED);
    ClickButton(kIdAtbTop, cmdPlanText);
    EXPECT_TRUE(WaitFor([&] { return (Button(kIdAtbTop, cmdPlanText).state & TBSTATE_CHECKED) == 0; }));
}

TEST_F(WindowE2E, HistoryToolbarCopiesAndClearsTheHistory) {
    app->SetText(kIdMemRireki, L"h1\r\nh2\r\n");
    ClickButton(kIdAtbRireki, cmdCopy);
    EXPECT_TRUE(WaitFor([&] { return ClipboardWriter::ReadText() == L"h1\r\nh2\r\n"; }));
    // The program's own copy comes back to it as a clipboard change. Once the view shows it, the
    // history must still hold the two lines a single time.
    ASSERT_TRUE(WaitFor([&] { return View() == L"h1\r\nh2\r\n"; }));
    EXPECT_EQ(History(), L"h1\r\nh2\r\n");
    ClickButton(kIdAtbRireki, cmdTextCls);
    EXPECT_TRUE(WaitFor([&] { return History().empty(); }));
    EXPECT_EQ(ClipboardWriter::ReadText(), L"h1\r\nh2\r\n");
}

// ---- Splitters ---------------------------------------------------------------

TEST_F(WindowE2E, SplMainDragSetsTheTopPanelWithinItsLimits) {
    // One drag after the other. The history panel keeps at least 30:
    // 522 - 30 - 26 - 8 - 26 = 432.
    const struct {
        // Each drag starts where the one before ended: 159 + 50 = 209, then 209 - 40 = 169. The
        // two long ones run into the limits, 432 at the bottom and 30 at the top.
        int dy, pnlTop;
    } cases[] = {{50, 209}, {-40, 169}, {1000, 432}, {-1000, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        DragBar(kIdSplMain, 0, c.dy);
        ExpectLayout(LayoutFor(kClientWidth, kClientHeight, c.pnlTop, 124));
    }
}

TEST_F(WindowE2E, SplSideHidesTheListAtThirtyAndBringsItBackFromTheEdge) {
    // From the designed width 124 each time: 124 - 93 = 31 stays, 30 hides.
    const struct {
        int dx, list;
    } cases[] = {{93, 31}, {94, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        const int start = PlaceOf(kIdLstClipMode).width;
        // The second case finds the list at 31 from the first one. A drag by 31 - 124 = -93 moves
        // the bar to the left and widens the list to 124 again.
        if (start != 124) DragBar(kIdSplSide, start - 124, 0);
        ASSERT_TRUE(WaitFor([&] { return PlaceOf(kIdLstClipMode).width == 124; }));
        DragBar(kIdSplSide, c.dx, 0);
        ExpectLayout(LayoutFor(kClientWidth, kClientHeight, 159, c.list));
    }
    // Hidden, the bar stands at the panel's right edge and the clipboard view
    // takes the rest; a drag from there brings the list back.
    EXPECT_EQ(PlaceOf(kIdSplSide).x, kClientWidth - 1 - 4);
    // The width is counted from the hidden state: 0 + 100 = 100, with no memory of the 124 the
    // list had before.
    DragBar(kIdSplSide, -100, 0);
    ExpectLayout(LayoutFor(kClientWidth, kClientHeight, 159, 100));
}

TEST_F(WindowE2E, SplSideStopsAtThePanelWidthLess34) {
    DragBar(kIdSplSide, -1000, 0);
    // Taken from the panel's client width, 469 - 34 = 435. The clipboard view keeps 469 - 2 - 435
    // - 4 = 28 pixels then.
    const int limit = ClientBox(Ctl(kIdPnlTop)).width - 34;
    EXPECT_EQ(limit, 435);
    ExpectLayout(LayoutFor(kClientWidth, kClientHeight, 159, limit));
}

TEST_F(WindowE2E, EscapeDuringADragCancelsIt) {
    const struct {
        // The pane is the control whose size the bar sets: the top panel's height for splMain, the
        // list's width for splSide.
        int bar, pane;
        bool vertical;
        int designed;
    } cases[] = {{kIdSplMain, kIdPnlTop, true, 159}, {kIdSplSide, kIdLstClipMode, false, 124}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        auto size = [&] { return c.vertical ? PlaceOf(c.pane).height : PlaceOf(c.pane).width; };
        HWND bar = Ctl(c.bar);
        const POINT from = Center(bar);
        ASSERT_TRUE(MoveMouse(from));
        // The drag is done step by step here, because Escape has to arrive while the button is
        // still held down.
        LeftButton(true, from);
        // Mouse capture is the sign that the bar has taken the press and a drag is under way. The
        // outcome is kept and not asserted at once: leaving the test here would leave the left
        // button pressed for the whole system.
        const bool captured = WaitFor([&] { return CaptureOf(bar) == bar; });
        const POINT to = c.vertical ? POINT{from.x, from.y + 60} : POINT{from.x - 60, from.y};
        const bool moved = MoveMouse(to);
        Keys({VK_ESCAPE});
        const bool released = WaitFor([&] { return CaptureOf(bar) == nullptr; });
        // Has to come before the assertions below, so that the button is up again whichever of
        // them fails.
        LeftButton(false, to);
        ASSERT_TRUE(captured && moved) << "no drag";
        ASSERT_TRUE(released) << "Escape did not end the drag";
        // The next drag starts from the size before the cancelled one.
        DragBar(c.bar, c.vertical ? 0 : -20, c.vertical ? 20 : 0);
        // A cancelled drag leaves 159 + 20 = 179 and 124 + 20 = 144. Had the 60 pixels of the
        // first movement stuck, the sizes would be 239 and 204.
        EXPECT_TRUE(WaitFor([&] { return size() == c.designed + 20; })) << size();
    }
}

// ---- Monitors of other scales ------------------------------------------------

TEST_F(WindowE2E, ADpiChangeTakesTheSuggestedRectangleAndScalesEveryPart) {
    HWND main = app->Main();
    app->SetText(kIdMemRireki, L"first\r\nsecond");
    app->SetText(kIdMemClipText, L"first\r\nsecond");
    // Kept for the way back: the same rectangle is suggested again when the window returns to 100
    // %.
    const RECT at100 = PlaceSmall(400, 380);
    const Look before = LookNow();
    // On a monitor of another scale the system suggests a client area grown
    // in proportion. 159 x 1.5 = 238.5 rounds up.
    const struct {
        // The list follows the same rule without rounding: 124 x 1.5 = 186 and 124 x 2 = 248.
        int dpi, percent, pnlTop, list;
    } cases[] = {{144, 150, 239, 186}, {192, 200, 318, 248}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        const int width = 400 * c.percent / 100, height = 380 * c.percent / 100;
        const RECT moved = OuterFor(20, 20, width, height);
        // The test hands over the new scale and the rectangle itself, so no second monitor is
        // needed. The next line does not wait, so the window must stand there when this call
        // returns.
        SendDpiChanged(main, c.dpi, moved);
        EXPECT_EQ(BoxOf(WindowRectOf(main)), BoxOf(moved));
        ExpectLayout(LayoutFor(width, height, c.pnlTop, c.list, c.percent));
        const Look after = LookNow();
        // Fonts grown in proportion (a face's cell may round by a pixel),
        // pictures of 32 pixels instead of 16 on buttons that fit their bars.
        auto scaled = [&](int length) { return length * c.percent / 100; };
        EXPECT_NEAR(after.historyLine, scaled(before.historyLine), 2) << testing::PrintToString(after);
        EXPECT_NEAR(after.viewLine, scaled(before.viewLine), 2);
        EXPECT_NEAR(after.listItem, scaled(before.listItem), 2);
        EXPECT_GE(after.pictureWidth, before.pictureWidth + 16);
        EXPECT_GE(after.pictureHeight, before.pictureHeight + 16);
        // The bar is 26 pixels high at 100 %, hence 39 and 52 at the two larger scales. A higher
        // button would be cut off.
        EXPECT_LE(after.pictureHeight, scaled(26));
        // Taking away the width of the picture-only button leaves the share of the caption, which
        // can then be compared apart from the picture.
        const int captionBefore = before.captionWidth - before.pictureWidth;
        const int captionAfter = after.captionWidth - after.pictureWidth;
        // Glyph widths are rounded to whole pixels at each font size, so a line of text does not
        // grow in exact proportion. A quarter of the old width is allowed for that.
        EXPECT_NEAR(captionAfter, scaled(captionBefore), captionBefore / 4) << testing::PrintToString(after);

        // Back on a monitor at 100 %: everything exactly as it was.
        SendDpiChanged(main, 96, at100);
        EXPECT_EQ(BoxOf(WindowRectOf(main)), BoxOf(at100));
        ExpectLayout(LayoutFor(400, 380, 159, 124));
        // No tolerance this time. Sizes derived from already scaled ones would drift, and the
        // second case also needs to start from the same state as the first.
        EXPECT_EQ(LookNow(), before);
    }
}

TEST_F(WindowE2E, ToolbarButtonsKeepTheirFaceAcrossADpiChangeAndStillWork) {
    PlaceSmall(400, 380);
    auto face = [&](const wchar_t* caption, int image, bool checked) {
        return WaitFor([&] {
            const ToolButton b = Button(kIdAtbTop, cmdTextRec);
            return b.text == caption && b.image == image && ((b.state & TBSTATE_CHECKED) != 0) == checked;
        });
    };
    // Recording turned off at 100 %, then the window moves to 200 %.
    ClickButton(kIdAtbTop, cmdTextRec);
    ASSERT_TRUE(face(L"テキスト履歴(停止)", 3, false));
    SendDpiChanged(app->Main(), 192, OuterFor(20, 20, 800, 760));
    // The window must carry the off state, its caption and its picture over to the new scale, not
    // fall back to those at start.
    EXPECT_TRUE(face(L"テキスト履歴(停止)", 3, false));
    EXPECT_TRUE(Button(kIdAtbTop, cmdPlanText).hasText);
    // Counts the separators too, as kRirekiItems lists them.
    EXPECT_EQ(ToolbarButtons(Ctl(kIdAtbRireki)).size(), kRirekiItems.size());
    // A click on the larger button turns recording on again, and it records.
    ClickButton(kIdAtbTop, cmdTextRec);
    ASSERT_TRUE(face(L"テキスト履歴(記録中)", 2, true));
    writer.PutText(L"recorded at 200 %");
    EXPECT_TRUE(WaitFor([&] { return History() == L"recorded at 200 %\r\n"; })) << Utf8(History());
}

TEST_F(WindowE2E, AtTwiceTheScaleSplittersKeepScaledLimitsAndDraggedSizesSurviveAVisitBack) {
    HWND main = app->Main();
    const RECT at100 = PlaceSmall(400, 380);
    SendDpiChanged(main, 192, OuterFor(20, 20, 800, 760));
    // The drags are relative, so they must not begin before the panel has its scaled height of
    // 318.
    ASSERT_TRUE(WaitFor([&] { return PlaceOf(kIdPnlTop).height == 318; }));
    // One drag after the other; the minimum is 60 pixels, the history panel
    // keeps as much: 760 - 60 - 52 - 16 - 52 = 580.
    const struct {
        // Traced from 318 and 248: 318 + 41 = 359; 248 - 187 = 61; one pixel more makes 60, which
        // hides the list; from 0 a drag of 101 to the left brings it back; the last one stops at
        // 580. The odd 101 is chosen for the half that follows.
        int bar, dx, dy, pnlTop, list;
    } drags[] = {
        {kIdSplMain, 0, 41, 359, 248},
        {kIdSplSide, 187, 0, 359, 61},  // 61 stays
        {kIdSplSide, 1, 0, 359, 0},     // 60 hides the list
        {kIdSplSide, -101, 0, 359, 101},
        {kIdSplMain, 0, 1000, 580, 101},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(testing::Message() << d.bar << " by " << d.dx << "," << d.dy);
        DragBar(d.bar, d.dx, d.dy);
        ExpectLayout(LayoutFor(800, 760, d.pnlTop, d.list, 200));
    }
    // At 100 % the panes are half as large (50.5 rounds up); back at 200 % they
    // are the dragged sizes again, not a rounded half doubled.
    SendDpiChanged(main, 96, at100);
    // The panel is 580 / 2 = 290 high. That leaves the history 380 - 26 - 290 - 8 - 26 = 30, just
    // its minimum at this scale.
    ExpectLayout(LayoutFor(400, 380, 290, 51));
    SendDpiChanged(main, 192, OuterFor(20, 20, 800, 760));
    // Doubling the rounded 51 would give 102. The expected 101 shows that the dragged size itself
    // was kept.
    ExpectLayout(LayoutFor(800, 760, 580, 101, 200));
}

// ---- Keys --------------------------------------------------------------------

TEST_F(WindowE2E, CtrlASelectsAllInBothTextBoxesAndScrollsToTheEnd) {
    std::wstring text;
    // Far more lines than either box can show, so that the text has to scroll before its end comes
    // into view.
    for (int i = 0; i < 80; ++i) text += L"line " + std::to_wstring(i) + L" テキスト\r\n";
    writer.PutText(text);
    ASSERT_TRUE(WaitFor([&] { return View() == text; }));
    // Recorded after it is shown; replaced once recorded.
    ASSERT_TRUE(WaitFor([&] { return !History().empty(); }));
    app->SetText(kIdMemRireki, text);
    // Counts UTF-16 units as the text box does, with each line break as two, so it equals the end
    // of a full selection.
    const int length = static_cast<int>(text.size());
    struct Case {
        const char* name;
        int memo;
        std::vector<WORD> keys;
    };
    for (const Case& c : {Case{"view Ctrl+A", kIdMemClipText, {VK_CONTROL, 'A'}},
                          Case{"view Ctrl+Shift+A", kIdMemClipText, {VK_CONTROL, VK_SHIFT, 'A'}},
                          Case{"history Ctrl+A", kIdMemRireki, {VK_CONTROL, 'A'}},
                          Case{"history Ctrl+Shift+A", kIdMemRireki, {VK_CONTROL, VK_SHIFT, 'A'}}}) {
        SCOPED_TRACE(c.name);
        ClickInto(c.memo);
        // Starts with an empty selection near the top and scrolls there. The assertion after it
        // makes sure that a first visible line above 0 can come only from the keys.
        SendMessageW(Ctl(c.memo), EM_SETSEL, 3, 3);
        SendMessageW(Ctl(c.memo), EM_SCROLLCARET, 0, 0);
        ASSERT_EQ(SendMessageW(Ctl(c.memo), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
        Keys(c.keys);
        EXPECT_TRUE(WaitFor([&] { return Selection(c.memo) == std::pair{0, length}; }))
            << Selection(c.memo).first << ".." << Selection(c.memo).second;
        EXPECT_GT(SendMessageW(Ctl(c.memo), EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "not scrolled to the end";
    }
    EXPECT_EQ(History(), text);
    EXPECT_EQ(View(), text);
}

TEST_F(WindowE2E, SelectedViewCopiesWithCtrlC) {
    UINT marker = RegisterClipboardFormatW(L"Morunami E2E Window");
    // The marker is a format of the test's own beside the text. It is gone only if somebody else
    // has replaced the content, which the text alone could not show, since the copy is the same.
    writer.PutText(L"view one\r\nview two", {{marker, {1}}});
    ASSERT_TRUE(WaitFor([&] { return View() == L"view one\r\nview two"; }));
    ClickInto(kIdMemClipText);
    Keys({VK_CONTROL, 'A'});
    // Eight characters, two for the line break and eight more make 18. Copying before the
    // selection stands would copy nothing.
    ASSERT_TRUE(WaitFor([&] { return Selection(kIdMemClipText) == std::pair{0, 18}; }));
    // The number changes with the clipboard's content and can be read without opening the
    // clipboard.
    const DWORD before = GetClipboardSequenceNumber();
    Keys({VK_CONTROL, 'C'});
    // Not opened here before the copy: the text box's own open would fail.
    ASSERT_TRUE(WaitFor([&] { return GetClipboardSequenceNumber() != before; }));
    // The text box's own copy replaces the whole clipboard, marker included.
    EXPECT_TRUE(WaitFor([&] {
        auto f = ClipboardWriter::Formats();
        return std::find(f.begin(), f.end(), marker) == f.end() &&
               ClipboardWriter::ReadText() == L"view one\r\nview two";
    }));
}

TEST_F(WindowE2E, CtrlAInAnEmptyTextBoxSelectsNothing) {
    writer.Empty();
    ASSERT_TRUE(WaitFor([&] { return View().empty(); }));
    for (int memo : {kIdMemClipText, kIdMemRireki}) {
        SCOPED_TRACE(memo);
        ClickInto(memo);
        Keys({VK_CONTROL, 'A'});
        // Tab after it: once the focus has moved, the keys before were handled.
        Keys({VK_TAB});
        ASSERT_TRUE(WaitFor([&] { return FocusOf(app->Main()) != Ctl(memo); }));
        EXPECT_EQ(Selection(memo), (std::pair{0, 0}));
        // The keys must not bring up a message either.
        EXPECT_EQ(app->FindMessageBox(), nullptr);
    }
}

TEST_F(WindowE2E, AAloneAndEnterTypeInTheHistoryOnly) {
    writer.PutText(L"view");
    // Waits for the history and not just for the view: an entry recorded late would be appended to
    // the "abc" set next.
    ASSERT_TRUE(WaitFor([&] { return History() == L"view\r\n"; }));
    app->SetText(kIdMemRireki, L"abc");
    ClickInto(kIdMemRireki);
    // Puts the caret behind the last letter, so that the typed one is appended.
    SendMessageW(Ctl(kIdMemRireki), EM_SETSEL, 3, 3);
    // Pressed without Shift, so a small letter is expected.
    Keys({'A'});
    EXPECT_TRUE(WaitFor([&] { return History() == L"abca"; })) << Utf8(History());
    Keys({VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return History() == L"abca\r\n"; })) << Utf8(History());

    ClickInto(kIdMemClipText);
    Keys({'A'});
    Keys({VK_TAB});
    // The focus goes on to the history only after the letter before Tab was handled, so from here
    // on the view is known to have ignored it.
    ASSERT_TRUE(WaitFor([&] { return FocusOf(app->Main()) == Ctl(kIdMemRireki); }));
    EXPECT_EQ(View(), L"view");
    EXPECT_EQ(History(), L"abca\r\n");
}

TEST_F(WindowE2E, TabAndShiftTabMoveTheFocusAmongListAndTextBoxes) {
    // A single letter is enough to show a Tab that was typed into the box or replaced its content.
    app->SetText(kIdMemRireki, L"x");
    // The active window hands its focus to the first control of the order.
    EXPECT_TRUE(WaitFor([&] { return FocusOf(app->Main()) == Ctl(kIdLstClipMode); }))
        << "first focus on " << GetDlgCtrlID(FocusOf(app->Main()));
    ClickInto(kIdLstClipMode);
    // Three steps forward and three back, so both directions also pass the ends of the order and
    // wrap round.
    const struct {
        bool shift;
        int focus;
    } steps[] = {{false, kIdMemClipText}, {false, kIdMemRireki},  {false, kIdLstClipMode},
                 {true, kIdMemRireki},    {true, kIdMemClipText}, {true, kIdLstClipMode}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.focus);
        if (s.shift)
            Keys({VK_SHIFT, VK_TAB});
        else
            Keys({VK_TAB});
        EXPECT_TRUE(WaitFor([&] { return FocusOf(app->Main()) == Ctl(s.focus); }))
            << "focus on " << GetDlgCtrlID(FocusOf(app->Main()));
    }
    // Tab from the history moved on and typed nothing.
    EXPECT_EQ(History(), L"x");
}

// The keys a user presses out of habit, in each of the three controls: the
// focus goes where it should, no box loses its selection or text, the window
// keeps every control, and the next copy is still recorded.
TEST_F(WindowE2E, HabitualKeysInEachControlLoseNothing) {
    const std::wstring history = L"one\r\ntwo\r\n", view = L"view text";
    // Neither at the start nor at the end, so a selection that was reset, collapsed or extended
    // differs from them. In the history, 2 to 5 covers the "e" and the line break behind it.
    const std::pair<int, int> historySel{2, 5}, viewSel{1, 3};
    // Two words of three letters and two line breaks make 10; "view text" has 9.
    const std::pair<int, int> allHistory{0, 10}, allView{0, 9};
    struct Case {
        const char* name;
        int control;
        std::vector<WORD> keys;
        int focus;
        std::wstring historyAfter;
        // Both selections are checked in each case, as keys pressed in one box must not disturb
        // the other.
        std::pair<int, int> historySelAfter, viewSelAfter;
    };
    const std::vector<WORD> tab{VK_TAB}, shiftTab{VK_SHIFT, VK_TAB}, escape{VK_ESCAPE}, enter{VK_RETURN},
        ctrlA{VK_CONTROL, 'A'}, ctrlShiftA{VK_CONTROL, VK_SHIFT, 'A'}, letter{'Q'};
    const int list = kIdLstClipMode, viewBox = kIdMemClipText, historyBox = kIdMemRireki;
    // The two keys that type in the history replace its selection from 2 to 5. Enter puts a line
    // break between "on" and "two", with the caret at 2 + 2 = 4; the letter gives "onq" before
    // "two", with the caret at 3.
    const Case cases[] = {
        {"list Tab", list, tab, viewBox, history, historySel, viewSel},
        {"list Shift+Tab", list, shiftTab, historyBox, history, historySel, viewSel},
        {"list Escape", list, escape, list, history, historySel, viewSel},
        {"list Enter", list, enter, list, history, historySel, viewSel},
        {"list Ctrl+A", list, ctrlA, list, history, historySel, viewSel},
        {"list Ctrl+Shift+A", list, ctrlShiftA, list, history, historySel, viewSel},
        {"list letter", list, letter, list, history, historySel, viewSel},
        {"view Tab", viewBox, tab, historyBox, history, historySel, viewSel},
        {"view Shift+Tab", viewBox, shiftTab, list, history, historySel, viewSel},
        {"view Escape", viewBox, escape, viewBox, history, historySel, viewSel},
        // The read-only view takes Enter as a caret move to the next line's start.
        {"view Enter", viewBox, enter, viewBox, history, historySel, {0, 0}},
        {"view Ctrl+A", viewBox, ctrlA, viewBox, history, historySel, allView},
        {"view Ctrl+Shift+A", viewBox, ctrlShiftA, viewBox, history, historySel, allView},
        {"view letter", viewBox, letter, viewBox, history, historySel, viewSel},
        {"history Tab", historyBox, tab, list, history, historySel, viewSel},
        {"history Shift+Tab", historyBox, shiftTab, viewBox, history, historySel, viewSel},
        {"history Escape", historyBox, escape, historyBox, history, historySel, viewSel},
        {"history Enter", historyBox, enter, historyBox, L"on\r\ntwo\r\n", {4, 4}, viewSel},
        {"history Ctrl+A", historyBox, ctrlA, historyBox, history, allHistory, viewSel},
        {"history Ctrl+Shift+A", historyBox, ctrlShiftA, historyBox, history, allHistory, viewSel},
        {"history letter", historyBox, letter, historyBox, L"onqtwo\r\n", {3, 3}, viewSel},
    };
    // The next control of the Tab order.
    auto after = [&](int id) { return id == list ? viewBox : id == viewBox ? historyBox : list; };
    // Makes each copied text different, so that one left from an earlier case cannot satisfy the
    // wait.
    int copies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writer.PutText(view);
        ASSERT_TRUE(WaitFor([&] { return View() == view; }));
        // Looks at the end only, because the history still holds the lines of the case before.
        // Once this entry is in, the text can be replaced without a late one following.
        ASSERT_TRUE(WaitFor([&] { return History().ends_with(view + L"\r\n"); }));
        app->SetText(kIdMemRireki, history);
        ClickInto(c.control);
        // Set after the click, which moves the caret in the box it hits, and after the text was
        // replaced.
        SendMessageW(Ctl(historyBox), EM_SETSEL, historySel.first, historySel.second);
        SendMessageW(Ctl(viewBox), EM_SETSEL, viewSel.first, viewSel.second);

        Keys(c.keys);
        // Tab after it: once the focus has moved on from where the keys left
        // it, they have been handled.
        Keys(tab);
        // Expects one step further than the case itself says: for "list Tab" the keys lead to the
        // view and the added Tab to the history.
        EXPECT_TRUE(WaitFor([&] { return FocusOf(app->Main()) == Ctl(after(c.focus)); }))
            << "focus on " << GetDlgCtrlID(FocusOf(app->Main()));
        for (const Place& p : kPlaces) {
            HWND w = Ctl(p.id);
            EXPECT_TRUE(w && IsWindowVisible(w) && GetParent(w) == (p.parentId ? Ctl(p.parentId) : app->Main()))
                << p.name << " is gone";
        }
        EXPECT_EQ(History(), c.historyAfter) << Utf8(History());
        EXPECT_EQ(View(), view);
        EXPECT_EQ(Selection(historyBox), c.historySelAfter);
        EXPECT_EQ(Selection(viewBox), c.viewSelAfter);
        EXPECT_EQ(app->FindMessageBox(), nullptr);

        const std::wstring copied = L"copied after " + std::to_wstring(++copies);
        writer.PutText(copied);
        // Each expected history ends with a line break, so the new entry has to follow as a line
        // of its own.
        EXPECT_TRUE(WaitFor([&] { return History() == c.historyAfter + copied + L"\r\n"; })) << Utf8(History());
    }
}

TEST_F(WindowE2E, TheFocusedTextBoxGetsTheKeysAgainAfterTheWindowWasInactive) {
    struct Case {
        const char* name;
        std::function<void(HWND)> leaveAndReturn;
    };
    const Case cases[] = {
        {"another window activated",
         [](HWND main) {
             // An ordinary top-level window of the test's own process, which can take the
             // activation away from the program.
             HWND other = CreateWindowExW(0, L"EDIT", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 600, 200,
                                          100, nullptr, nullptr, nullptr, nullptr);
             EXPECT_TRUE(BringToFront(other));
             // Makes sure that the program really lost the focus; otherwise the return would prove
             // nothing.
             EXPECT_TRUE(WaitFor([&] { return FocusOf(main) == nullptr; }));
             EXPECT_TRUE(BringToFront(main));
             // Destroyed only after the main window is in front again, so the return does not come
             // from the system choosing a new active window.
             DestroyWindow(other);
         }},
        {"minimized and restored",
         [](HWND main) {
             ShowWindow(main, SW_MINIMIZE);
             EXPECT_TRUE(WaitFor([&] { return IsIconic(main) != FALSE; }));
             ShowWindow(main, SW_RESTORE);
             EXPECT_TRUE(WaitFor([&] { return !IsIconic(main); }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the letter typed in the case before, as the check expects a single one.
        app->SetText(kIdMemRireki, L"");
        ClickInto(kIdMemRireki);
        c.leaveAndReturn(app->Main());
        EXPECT_TRUE(WaitFor([&] { return FocusOf(app->Main()) == Ctl(kIdMemRireki); }))
            << "focus on " << GetDlgCtrlID(FocusOf(app->Main()));
        Keys({'Z'});
        EXPECT_TRUE(WaitFor([&] { return History() == L"z"; })) << Utf8(History());
    }
}

// ---- Start and close ---------------------------------------------------------

class WindowStartE2E : public testing::Test {
protected:
    // The tests of this fixture start the program themselves, because they need the clipboard or
    // the show command prepared first. Their process is a local variable and so is gone before the
    // writer.
    ClipboardWriter writer;
};

TEST_F(WindowStartE2E, ClipboardTextAtStartIsShownAndRecorded) {
    // Placed before the process exists, so the program has to read the clipboard on its own at
    // start; no change follows that could tell it.
    writer.PutText(L"there before");
    MorunamiProcess app;
    EXPECT_TRUE(WaitFor([&] { return app.Text(kIdMemClipText) == L"there before"; }));
    auto formats = app.ListItems(kIdLstClipMode);
    EXPECT_NE(std::find(formats.begin(), formats.end(), L"CF_UNICODETEXT"), formats.end());
    EXPECT_TRUE(WaitFor([&] { return app.Text(kIdMemRireki) == L"there before\r\n"; }));
    EXPECT_EQ(app.Close(), 0u);
}

TEST_F(WindowStartE2E, ShowCommandChoosesTheFirstState) {
    const struct {
        int command;
        // Only the two commands that ask for it plainly lead to another state: SW_SHOWMINIMIZED
        // and SW_HIDE are expected to end in a normal, visible window.
        bool maximized, minimized;
    } cases[] = {{SW_SHOWNORMAL, false, false},
                 {SW_SHOWMAXIMIZED, true, false},
                 {SW_SHOWMINNOACTIVE, false, true},
                 {SW_SHOWMINIMIZED, false, false},
                 {SW_HIDE, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        MorunamiProcess::Options options;
        options.showCommand = c.command;
        MorunamiProcess app(options);
        EXPECT_EQ(IsZoomed(app.Main()) != FALSE, c.maximized);
        EXPECT_EQ(IsIconic(app.Main()) != FALSE, c.minimized);
        // Holds for the minimized case too, since a minimized window still counts as visible to
        // this call.
        EXPECT_TRUE(IsWindowVisible(app.Main()));
        EXPECT_EQ(app.Close(), 0u);
    }
}

TEST_F(WindowStartE2E, ClosingExitsZeroAndKeepsTheChainLinked) {
    struct Case {
        const char* name;
        std::function<void(HWND)> close;
    };
    const Case cases[] = {
        {"Alt+F4",
         [](HWND main) {
             ASSERT_TRUE(BringToFront(main));
             Chord({VK_MENU, VK_F4});
         }},
        {"system menu Close", [](HWND main) { PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        // An installer or update closes programs while the session goes on.
        {"restart manager",
         [](HWND main) {
             DWORD_PTR answer = 0;
             // The limit of five seconds keeps a program that hangs from blocking the test. The
             // answer then stays 0 and the next line reports it.
             SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_NORMAL, 5000, &answer);
             EXPECT_TRUE(answer);
             PostMessageW(main, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writer.Empty();
        MorunamiProcess app;
        HWND main = app.Main();
        // Joins the chain of clipboard viewers after the program. The newest viewer stands at the
        // head, so this one gets each notice first and has Morunami behind it.
        ChainViewer ahead;
        // Notices pass through the viewer ahead to Morunami.
        writer.PutText(L"through the chain");
        ASSERT_TRUE(WaitFor([&] { return app.Text(kIdMemClipText) == L"through the chain"; }));
        c.close(main);
        EXPECT_EQ(app.WaitForExit(), 0u);
        // A window that leaves the chain is announced to the viewers in it. This one must have
        // been told about the main window and must no longer pass notices on to it.
        EXPECT_EQ(ahead.LastRemoved(), main);
        EXPECT_NE(ahead.Next(), main);
        const int before = ahead.Notices();
        writer.PutText(L"after close");
        // Shows that the chain still delivers changes after the program has left it.
        EXPECT_TRUE(WaitFor([&] { return ahead.Notices() > before; }));
    }
}

}  // namespace
