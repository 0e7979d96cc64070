// The font settings dialog's window, the template it is made from, and the
// system font dialog behind it, against the real user32 and comdlg32. The
// user is played by messages posted before the modal loop starts, by the
// owner's timer, and by a hook that acts in the font dialog as soon as it
// opens.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/FakeSettings.h"
#include "fakes/Fakes.h"
#include "platform/Text.h"
#include "platform/win32/Win32DialogTemplate.h"
#include "platform/win32/Win32Font.h"
#include "app/win32/Win32SettingDialog.h"
#include "platform/win32/Win32Util.h"
#include "ui/SettingDialogIds.h"

namespace {

// Height -11 is 8 points at 96 dots per inch (11 * 72 / 96 = 8.25), which is why the boxes are
// expected to say "Tahoma, 8". Character set 1 is DEFAULT_CHARSET, and the colour is a system
// colour rather than a fixed one, so tests can tell whether either was replaced on the way.
const FontDesc kTahoma{u"Tahoma", -11, 1, kClWindowText};

// A plain top-level window in the main window's place; its timer runs what
// the test gives it. It stays hidden: without a window manager, Wine waits a
// while for every visible captioned window that is hidden or destroyed.
class Owner {
public:
    Owner() {
        // A static local, so the class is registered by the first Owner and kept for the process.
        // The tests make many owners one after another, and registering the same class name a
        // second time would fail.
        static const ATOM registered = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = &Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"MorunamiTestOwner";
            return RegisterClassExW(&wc);
        }();
        (void)registered;
        // The object's address goes along as the creation parameter; Proc picks it up in
        // WM_NCCREATE. The position and size matter only to the layout test, which checks that the
        // dialog is centred over this window.
        hwnd = CreateWindowExW(0, L"MorunamiTestOwner", L"owner", WS_OVERLAPPEDWINDOW, 100, 80,
                               600, 500, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    }
    // Destroying an owner also destroys the windows it owns. In the test where the timer has
    // already destroyed it, the handle is stale by now and this call merely fails.
    ~Owner() { DestroyWindow(hwnd); }
    // The window keeps a raw pointer to this object, so a copy would leave two objects claiming
    // one window and Proc still talking to the first.
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    HWND hwnd = nullptr;
    // Runs on the test's own thread, from whichever loop dispatches the timer message. With
    // ShowModal running, that means inside the dialog's modal loop, so the callback can look at
    // the dialog while it is shown. Set it before starting the timer.
    std::function<void()> onTimer;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        // Null until WM_NCCREATE has stored it: an overlapped window gets WM_GETMINMAXINFO even
        // earlier. Hence the check of self below.
        auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_TIMER && self) {
            // Stopped before the callback, so that one SetTimer gives one call. With a period of 1
            // ms the timer would otherwise come round again, even within the callback if that
            // dispatches messages. Nothing touches the window after the callback, which is free to
            // destroy it.
            KillTimer(window, wParam);
            if (self->onTimer) self->onTimer();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

std::u16string TextOf(HWND window) {
    // Room for 255 characters and the terminator; longer text is cut off. The longest text read
    // here is the list box's 200 letters.
    wchar_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return U(buffer);
}

std::u16string ClassOf(HWND window) {
    wchar_t buffer[64] = {};
    // Gives the name as the class was registered, which may differ in letter case from the one
    // used to create the window. Comparisons of control classes therefore ignore case.
    GetClassNameW(window, buffer, 64);
    return U(buffer);
}

LOGFONTW FontOf(HWND window) {
    LOGFONTW logFont{};
    // A control that was never given a font answers null. GetObjectW then fails and the zeroed
    // structure is returned, so the callers' checks of face and height fail instead of reading
    // rubbish.
    auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    GetObjectW(font, sizeof logFont, &logFont);
    return logFont;
}

// A dialog over its owner, ready to be shown.
struct DialogFixture {
    // The scale is set before the factory makes the dialog, since the layout is expected to be in
    // place before the first ShowModal. At the default of 96 a design pixel is a screen pixel.
    explicit DialogFixture(int dpi = 96) {
        screen.dpi = dpi;
        dialog = factory.CreateSettingDialog();
        // The interface gives no window handle, so the window is looked up by class, whatever its
        // title. With two fixtures alive at once this could find the other one's dialog; the tests
        // end one before making the next.
        window = FindWindowW(kSettingDialogClass, nullptr);
    }
    HWND Item(int id) const { return GetDlgItem(window, id); }
    // Id 0 stands for the dialog window itself. The messages wait in the thread's queue, in the
    // order posted, until a loop takes them, so a whole script for the user can be laid down
    // before ShowModal is called.
    void Post(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        PostMessageW(id ? Item(id) : window, message, wParam, lParam);
    }
    void PostKey(int id, WPARAM key) const {
        Post(id, WM_KEYDOWN, key, 1);
        // Bits 31 and 30 mark a release of a key that was down, and the low word is the repeat
        // count of 1, as in a real key-up.
        Post(id, WM_KEYUP, key, 0xC0000001);
    }
    void PostClick(int id) const {
        // The point (5, 5) lies inside the client area of a box or button at 96 dots per inch. The
        // button flag is set for the press and clear for the release, as the mouse would have it.
        Post(id, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        Post(id, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }

    // The order of these members matters. The factory is built from the three before it, so they
    // must exist first; and as destruction runs backwards, the dialog goes before the factory and
    // before the window that owns it.
    Owner owner;
    FakeApplication app;
    FakeScreenDpi screen;
    Win32SettingDialogFactory factory{owner.hwnd, app, screen};
    std::unique_ptr<ISettingDialog> dialog;
    HWND window = nullptr;
};

TEST(Win32SettingDialog, LayoutCaptionsAndTabOrderScaleWithTheScreen) {
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        DialogFixture f(dpi);
        // MulDiv rounds to the nearest, halves upwards: at 144 a client width of 321 becomes 481.5
        // and so 482, while plain integer division would give 481.
        auto scale = [dpi](int v) { return MulDiv(v, dpi, 96); };
        ASSERT_NE(f.window, nullptr);
        EXPECT_FALSE(IsWindowVisible(f.window));
        EXPECT_EQ(GetWindow(f.window, GW_OWNER), f.owner.hwnd);
        EXPECT_EQ(TextOf(f.window), u"アプリケーション設定");

        RECT client{};
        GetClientRect(f.window, &client);
        EXPECT_EQ(client.right, scale(321));
        EXPECT_EQ(client.bottom, scale(154));
        const LONG style = GetWindowLongW(f.window, GWL_STYLE);
        EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION | WS_SYSMENU);
        EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
        EXPECT_TRUE(GetWindowLongW(f.window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
        // GetMenuState answers -1 for a command the menu does not have. Closing must be there and
        // sizing must not, in line with the missing thick frame.
        HMENU menu = GetSystemMenu(f.window, FALSE);
        EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
        EXPECT_EQ(GetMenuState(menu, SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(-1));

        RECT mine{}, owner{};
        GetWindowRect(f.window, &mine);
        GetWindowRect(f.owner.hwnd, &owner);
        // The sum of two opposite edges is twice the centre, so a difference of 2 allows the
        // centres to be one pixel apart. That leaves room for the rounding when the sizes are odd.
        EXPECT_LE(std::abs((mine.left + mine.right) - (owner.left + owner.right)), 2);
        EXPECT_LE(std::abs((mine.top + mine.bottom) - (owner.top + owner.bottom)), 2);

        // Two origins are used for the table below: the dialog's client corner, and for controls
        // marked inGroup the corner of the group box. The first label, at (16, 24) in a group at
        // (8, 8), is thus at (24, 32) in the client area at 96.
        POINT origin{0, 0};
        ClientToScreen(f.window, &origin);
        RECT group{};
        GetWindowRect(f.Item(kIdGrpMain), &group);
        const struct {
            int id;
            const char16_t* cls;
            const char16_t* text;
            bool inGroup;
            int left, top, width, height;
        } controls[] = {
            {kIdGrpMain, u"Button", u"フォント設定", false, 8, 8, 305, 105},
            {kIdLblClip, u"Static", u"クリップボードビュー", true, 16, 24, 86, 13},
            {kIdLblText, u"Static", u"テキスト履歴", true, 16, 66, 60, 13},
            {kIdEdtClip, u"Edit", u"", true, 120, 21, 169, 21},
            {kIdEdtText, u"Edit", u"", true, 120, 64, 169, 20},
            {kIdBtnOk, u"Button", u"OK", false, 157, 119, 75, 25},
            {kIdBtnCancel, u"Button", u"キャンセル", false, 238, 119, 75, 25},
        };
        for (const auto& c : controls) {
            SCOPED_TRACE(c.id);
            HWND item = f.Item(c.id);
            ASSERT_NE(item, nullptr);
            // The controls inside the group box are still children of the dialog. The group is
            // only the origin of their design coordinates, not their parent window.
            EXPECT_EQ(GetParent(item), f.window);
            EXPECT_EQ(ClassOf(item).size(), std::u16string(c.cls).size());
            EXPECT_EQ(CompareStringOrdinal(W(ClassOf(item)), -1, W(c.cls), -1, TRUE), CSTR_EQUAL);
            EXPECT_EQ(TextOf(item), c.text);
            RECT r{};
            GetWindowRect(item, &r);
            const POINT parent = c.inGroup ? POINT{group.left, group.top} : origin;
            EXPECT_EQ(r.left - parent.x, scale(c.left));
            EXPECT_EQ(r.top - parent.y, scale(c.top));
            EXPECT_EQ(r.right - r.left, scale(c.width));
            EXPECT_EQ(r.bottom - r.top, scale(c.height));
            const LOGFONTW font = FontOf(item);
            // The two edit boxes are left out because they show the font being set, not the
            // dialog's. The others use 8 points: 8 * 96 / 72 gives a height of -11, and at 144 it
            // gives -16.
            if (c.id != kIdEdtClip && c.id != kIdEdtText) {
                EXPECT_STREQ(font.lfFaceName, L"Tahoma");
                EXPECT_EQ(font.lfHeight, -MulDiv(8, dpi, 72));
            }
        }
        for (int id : {kIdEdtClip, kIdEdtText}) EXPECT_TRUE(GetWindowLongW(f.Item(id), GWL_STYLE) & ES_READONLY);
        // The button type is a number in the low bits, so it is masked out before comparing; other
        // style bits, such as BS_NOTIFY, may be set beside it.
        EXPECT_EQ(GetWindowLongW(f.Item(kIdBtnOk), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        EXPECT_EQ(GetWindowLongW(f.Item(kIdBtnCancel), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);

        std::vector<int> tabOrder;
        HWND at = nullptr;
        // Starting from null gives the first tab stop. There are four stops, so the fifth step
        // must come back to the first, which also shows that no further control takes the Tab key.
        for (int i = 0; i < 5; ++i) {
            at = GetNextDlgTabItem(f.window, at, FALSE);
            tabOrder.push_back(GetDlgCtrlID(at));
        }
        EXPECT_EQ(tabOrder, (std::vector<int>{kIdEdtClip, kIdEdtText, kIdBtnOk, kIdBtnCancel, kIdEdtClip}));
    }
}

// The dialog manager makes the controls and their font from the template:
// at scales where points and pixels round apart, the font and the controls'
// styles are still as designed.
TEST(Win32SettingDialog, TheSystemMadeControlsAreAsDesignedAtEveryScale) {
    // At 120 the 8-point font is 13.33 pixels, so 13, whereas scaling its 11 pixels from 96 would
    // give 13.75, so 14. At 192 the two ways give 21 and 22. The font must follow the points.
    for (int dpi : {120, 168, 192}) {
        SCOPED_TRACE(dpi);
        DialogFixture f(dpi);
        ASSERT_NE(f.window, nullptr);
        RECT client{};
        GetClientRect(f.window, &client);
        EXPECT_EQ(client.right, MulDiv(321, dpi, 96));
        EXPECT_EQ(client.bottom, MulDiv(154, dpi, 96));
        const struct {
            int id;
            DWORD style, exStyle;
            int width, height;
        } controls[] = {
            {kIdGrpMain, BS_GROUPBOX, 0, 305, 105},
            {kIdLblClip, SS_NOPREFIX, 0, 86, 13},
            {kIdEdtClip, WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 169, 21},
            {kIdEdtText, WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 169, 20},
            {kIdBtnOk, WS_TABSTOP | BS_DEFPUSHBUTTON | BS_NOTIFY, 0, 75, 25},
            {kIdBtnCancel, WS_TABSTOP | BS_NOTIFY, 0, 75, 25},
        };
        for (const auto& c : controls) {
            SCOPED_TRACE(c.id);
            HWND item = f.Item(c.id);
            ASSERT_NE(item, nullptr);
            const auto style = static_cast<DWORD>(GetWindowLongW(item, GWL_STYLE));
            // Only asks that the listed bits are present; the system or the dialog may add others.
            // A zero in the extended style column therefore checks nothing.
            EXPECT_EQ(style & (c.style | WS_CHILD | WS_VISIBLE), c.style | WS_CHILD | WS_VISIBLE);
            EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(item, GWL_EXSTYLE)) & c.exStyle, c.exStyle);
            RECT r{};
            GetWindowRect(item, &r);
            EXPECT_EQ(r.right - r.left, MulDiv(c.width, dpi, 96));
            EXPECT_EQ(r.bottom - r.top, MulDiv(c.height, dpi, 96));
            const LOGFONTW font = FontOf(item);
            EXPECT_STREQ(font.lfFaceName, L"Tahoma");
            EXPECT_EQ(font.lfHeight, -MulDiv(8, dpi, 72));
        }
    }
}

// Dialog templates built in memory, as the real dialog manager reads them:
// every control with its class, text, id and styles, in order, whatever the
// lengths of the strings before it (the items start on DWORD boundaries).
INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(DialogTemplate, TheDialogManagerCreatesEveryControlAsDescribed) {
    // Classes and texts of odd and even lengths, so that every item is
    // preceded by each kind of padding; an empty text; a long one.
    const std::vector<DialogItem> items = {
        {L"BUTTON", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 101, 5, 6, 50, 14},
        {L"EDIT", u"", WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 102, 5, 24, 80, 12},
        {L"STATIC", u"テキスト履歴", SS_LEFT | SS_NOPREFIX, 0, 103},
        {L"BUTTON", u"キャンセル", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_NOTIFY, 0, 104},
        {L"LISTBOX", std::u16string(200, u'x'), WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, WS_EX_CLIENTEDGE, 105},
        {L"EDIT", u"abc", WS_TABSTOP, 0, 106},
    };
    // Six letters and seven: the font name is the last string of the template's header, so the two
    // lengths change the padding needed before the first item.
    for (const wchar_t* face : {L"Tahoma", L"Marlett"}) {
        SCOPED_TRACE(testing::Message() << "face length " << wcslen(face));
        DialogTemplate layout(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_TOOLWINDOW, nullptr,
                              u"アプリケーション設定", 12, U(face));
        for (const DialogItem& item : items) layout.Add(item);
        // Makes a modeless dialog without running a loop, and with no WS_VISIBLE it never appears.
        // The system parses the template during this call, so the checks can follow at once. The
        // window has to be destroyed by hand at the end of each round.
        HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), nullptr, &Quiet, 0);
        ASSERT_NE(dialog, nullptr) << GetLastError();

        // The name of the system's own dialog class, which is what a template that names no class
        // of its own gets.
        EXPECT_EQ(ClassOf(dialog), u"#32770");
        EXPECT_EQ(TextOf(dialog), u"アプリケーション設定");
        EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        // Not asked for among the extended styles above: the dialog manager adds it because the
        // template has DS_MODALFRAME.
        EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(std::wstring(font.lfFaceName), face);
        HDC screen = GetDC(nullptr);
        // The dialog manager turns the template's points into pixels by the screen's resolution,
        // whatever scale a test has in mind: 12 points at 96 dots per inch give -16.
        EXPECT_EQ(font.lfHeight, -MulDiv(12, GetDeviceCaps(screen, LOGPIXELSY), 72));
        ReleaseDC(nullptr, screen);

        // The children are walked in their z-order, which has to match the order of the items in
        // the template. A missing, extra or swapped control makes the ids disagree from that point
        // on.
        HWND child = GetWindow(dialog, GW_CHILD);
        for (const DialogItem& item : items) {
            SCOPED_TRACE(item.id);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(GetDlgCtrlID(child), item.id);
            EXPECT_EQ(CompareStringOrdinal(W(ClassOf(child)), -1, item.windowClass, -1, TRUE), CSTR_EQUAL);
            EXPECT_EQ(TextOf(child), item.text);
            const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
            EXPECT_EQ(style & item.style, item.style);
            EXPECT_TRUE(style & WS_CHILD);
            // Visibility is compared both ways. The mask above would pass a control that is shown
            // although its item does not ask for it.
            EXPECT_EQ(static_cast<bool>(style & WS_VISIBLE), static_cast<bool>(item.style & WS_VISIBLE));
            const auto exStyle = static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE));
            EXPECT_EQ(exStyle & item.exStyle, item.exStyle);
            // Each of the four in pixels on its own, as the dialog manager takes them.
            RECT box{item.x, item.y, item.cx, item.cy}, placed{};
            // Turns dialog units into pixels by the dialog's actual font. It treats the four
            // fields separately, so right and bottom hold the converted width and height here, not
            // edges.
            MapDialogRect(dialog, &box);
            GetWindowRect(child, &placed);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&placed), 2);
            EXPECT_EQ(placed.left, box.left);
            EXPECT_EQ(placed.top, box.top);
            EXPECT_EQ(placed.right - placed.left, box.right);
            EXPECT_EQ(placed.bottom - placed.top, box.bottom);
            child = GetWindow(child, GW_HWNDNEXT);
        }
        EXPECT_EQ(child, nullptr);  // nothing read past the last item
        DestroyWindow(dialog);
    }
}

TEST(Win32SettingDialog, EditBoxesShowTheirFontsInThoseFontsOnButtonFace) {
    DialogFixture f;
    TfrmSetting& form = f.dialog->Form();
    const FontDesc courier{u"Courier New", -16, 0, 0x00000080, true, true, true, true};
    form.ShowFontInEdit(kTahoma, form.edtClip);
    form.ShowFontInEdit(courier, form.edtText);
    // The points are worked out from the pixel height at 96 dots per inch: 11 * 72 / 96 = 8.25
    // shows as 8, and 16 * 72 / 96 = 12 exactly.
    EXPECT_EQ(TextOf(f.Item(kIdEdtClip)), u"Tahoma, 8");
    EXPECT_EQ(TextOf(f.Item(kIdEdtText)), u"Courier New, 12");
    EXPECT_EQ(form.edtText.GetFont(), courier);
    EXPECT_EQ(form.edtText.GetText(), u"Courier New, 12");

    const LOGFONTW shown = FontOf(f.Item(kIdEdtText));
    EXPECT_STREQ(shown.lfFaceName, L"Courier New");
    EXPECT_EQ(shown.lfHeight, -16);
    EXPECT_EQ(shown.lfWeight, 700);
    EXPECT_TRUE(shown.lfItalic && shown.lfUnderline && shown.lfStrikeOut);
    EXPECT_EQ(shown.lfCharSet, 0);
    const LOGFONTW plain = FontOf(f.Item(kIdEdtClip));
    EXPECT_STREQ(plain.lfFaceName, L"Tahoma");
    EXPECT_EQ(plain.lfHeight, -11);
    EXPECT_EQ(plain.lfWeight, 400);
    EXPECT_FALSE(plain.lfItalic || plain.lfUnderline || plain.lfStrikeOut);
    EXPECT_EQ(plain.lfCharSet, 1);

    const struct {
        int id;
        COLORREF text;
    } colours[] = {
        {kIdEdtText, 0x00000080},
        {kIdEdtClip, GetSysColor(COLOR_WINDOWTEXT)},
        {kIdLblClip, GetSysColor(COLOR_WINDOWTEXT)},
    };
    // A memory context is enough, since the window is only asked for its colours and nothing is
    // painted.
    HDC dc = CreateCompatibleDC(nullptr);
    for (const auto& c : colours) {
        for (UINT message : {WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT}) {
            SCOPED_TRACE(c.id);
            // A colour none of the cases expects, put back before each message. Without it, the
            // black a new context starts with, or the answer to the previous message, could pass
            // for an answer the dialog never gave.
            SetTextColor(dc, 0x00123456);
            // What a control sends its parent before painting. A read-only edit box asks with the
            // STATIC message and an editable one with the EDIT message; both have to get the same
            // answer.
            LRESULT brush = SendMessageW(f.window, message, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(f.Item(c.id)));
            // System colour brushes are shared and owned by the system, so the handles can be
            // compared directly and are not deleted.
            EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(COLOR_BTNFACE));
            EXPECT_EQ(GetTextColor(dc), c.text);
            EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
        }
    }
    DeleteDC(dc);
}

TEST(Win32SettingDialog, KeysButtonsAndTheCloseBoxEndTheDialog) {
    const struct {
        const char* what;
        std::function<void(DialogFixture&)> user;
        int result;
    } cases[] = {
        {"Escape presses nothing, Enter then presses OK",
         [](DialogFixture& f) {
             // Sent both to the focused box and to the dialog itself. If either ended the dialog,
             // ShowModal would return something other than the mrOk that Enter brings.
             f.PostKey(kIdEdtClip, VK_ESCAPE);
             f.PostKey(0, VK_ESCAPE);
             f.PostKey(kIdEdtClip, VK_RETURN);
         },
         mrOk},
        {"Enter with OK focused presses OK",
         [](DialogFixture& f) {
             // The focus starts in the clipboard box, so two Tabs lead past the text box to OK.
             // Three, as in the cases below, lead to Cancel.
             for (int i = 0; i < 2; ++i) f.PostKey(0, VK_TAB);
             f.PostKey(0, VK_RETURN);
         },
         mrOk},
        {"Enter with Cancel focused presses Cancel",
         [](DialogFixture& f) {
             for (int i = 0; i < 3; ++i) f.PostKey(0, VK_TAB);
             // Comes before Enter, so the case also shows that Escape does nothing while Cancel
             // has the focus. The result alone would not tell which key gave mrCancel, but the
             // first case rules Escape out from the box.
             f.PostKey(0, VK_ESCAPE);
             f.PostKey(0, VK_RETURN);
         },
         mrCancel},
        {"Space on the focused Cancel button",
         [](DialogFixture& f) {
             for (int i = 0; i < 3; ++i) f.PostKey(0, VK_TAB);
             // Space goes to the button itself, which takes the press on key-down and clicks on
             // key-up; both messages of PostKey are needed.
             f.PostKey(kIdBtnCancel, VK_SPACE);
         },
         mrCancel},
        {"the OK button", [](DialogFixture& f) { f.Post(kIdBtnOk, BM_CLICK); }, mrOk},
        {"the Cancel button", [](DialogFixture& f) { f.Post(kIdBtnCancel, BM_CLICK); }, mrCancel},
        {"the close box", [](DialogFixture& f) { f.Post(0, WM_SYSCOMMAND, SC_CLOSE); }, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so focus and dialog state start afresh.
        DialogFixture f;
        c.user(f);
        EXPECT_EQ(f.dialog->ShowModal(), c.result);
        EXPECT_TRUE(IsWindowEnabled(f.owner.hwnd));
        EXPECT_FALSE(IsWindowVisible(f.window));
        EXPECT_TRUE(f.app.reports.empty());
    }
}

TEST(Win32SettingDialog, WhileShownTheOwnerIsDisabledAndItsMessagesStillRun) {
    DialogFixture f;
    // Both start as the opposite of what is expected, so the test fails if the timer callback
    // never ran.
    bool ownerEnabled = true, dialogVisible = false;
    HWND focused = nullptr;
    std::vector<COLORREF> background;
    f.owner.onTimer = [&] {
        ownerEnabled = IsWindowEnabled(f.owner.hwnd);
        dialogVisible = IsWindowVisible(f.window);
        focused = GetFocus();
        // Button face all over, inside the group box as well.
        RedrawWindow(f.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        HDC dc = GetDC(f.window);
        // The points are one in the margin left of and below the group box, one between the two
        // labels' rows, and one near the group's lower right corner. They hold at 96 only, and
        // avoid text and frames.
        for (POINT at : {POINT{4, 140}, POINT{100, 55}, POINT{300, 100}}) background.push_back(GetPixel(dc, at.x, at.y));
        ReleaseDC(f.window, dc);
        // A click sent from elsewhere (another thread's way) also ends the loop.
        SendMessageW(f.Item(kIdBtnOk), BM_CLICK, 0, 0);
    };
    // Timer messages are delivered only when nothing else is waiting in the queue, so by the time
    // the callback runs the modal loop is at work and the dialog is up.
    SetTimer(f.owner.hwnd, 1, 1, nullptr);
    EXPECT_EQ(f.dialog->ShowModal(), mrOk);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(dialogVisible);
    EXPECT_EQ(focused, f.Item(kIdEdtClip));
    EXPECT_EQ(background, std::vector<COLORREF>(3, GetSysColor(COLOR_BTNFACE)));
    EXPECT_TRUE(IsWindowEnabled(f.owner.hwnd));

    // Shown again, it starts anew.
    f.Post(kIdBtnCancel, BM_CLICK);
    // A different result from the first time, so a result left over from the earlier showing would
    // be noticed.
    EXPECT_EQ(f.dialog->ShowModal(), mrCancel);

    f.dialog.reset();
    EXPECT_FALSE(IsWindow(f.window));
}

TEST(Win32SettingDialog, CancelLooksLikeTheDefaultButtonWhileItHasTheFocus) {
    DialogFixture f;
    auto types = [&] {
        return std::pair{GetWindowLongW(f.Item(kIdBtnOk), GWL_STYLE) & BS_TYPEMASK,
                         GetWindowLongW(f.Item(kIdBtnCancel), GWL_STYLE) & BS_TYPEMASK};
    };
    std::vector<std::pair<LONG, LONG>> seen;
    f.owner.onTimer = [&] {
        // SetFocus changes the focus before it returns, so the styles can be read straight after
        // it. The pairs hold OK first and Cancel second: the default look moves to Cancel, then
        // back to OK once an edit box has the focus.
        SetFocus(f.Item(kIdBtnCancel));
        seen.push_back(types());
        SetFocus(f.Item(kIdEdtText));
        seen.push_back(types());
        SendMessageW(f.Item(kIdBtnCancel), BM_CLICK, 0, 0);
    };
    SetTimer(f.owner.hwnd, 1, 1, nullptr);
    EXPECT_EQ(f.dialog->ShowModal(), mrCancel);
    const std::vector<std::pair<LONG, LONG>> expected = {{BS_PUSHBUTTON, BS_DEFPUSHBUTTON},
                                                         {BS_DEFPUSHBUTTON, BS_PUSHBUTTON}};
    EXPECT_EQ(seen, expected);
}

TEST(Win32SettingDialog, DestroyedWithItsOwnerWhileShownItEndsAsCancelled) {
    DialogFixture f;
    // Destroying the owner takes the dialog's window with it in the middle of the modal loop. No
    // button is pressed, so the loop has to notice for itself that its window is gone, or
    // ShowModal would never return.
    f.owner.onTimer = [&] { DestroyWindow(f.owner.hwnd); };
    SetTimer(f.owner.hwnd, 1, 1, nullptr);
    EXPECT_EQ(f.dialog->ShowModal(), mrCancel);
    EXPECT_FALSE(IsWindow(f.window));
    EXPECT_EQ(f.dialog->ShowModal(), mrCancel);  // at once: nothing is left to show
    EXPECT_TRUE(f.app.reports.empty());
}

TEST(Win32SettingDialog, AQuitWhileShownEndsTheDialogAndReachesTheOuterLoop) {
    DialogFixture f;
    // The quit is already pending when the dialog opens, and is handed out once no other message
    // is waiting. The modal loop takes it and has to post it again with the same exit code, or the
    // program's main loop would never learn of it.
    PostQuitMessage(7);
    EXPECT_EQ(f.dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(IsWindowEnabled(f.owner.hwnd));
    MSG msg{};
    // Removing the quit also keeps it from ending the dialog of whichever test runs next in this
    // thread.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

// Plays the user in the system's font dialog: act runs once as it opens.
class FontDialogUser {
public:
    explicit FontDialogUser(std::function<void(HWND)> act) : act_(std::move(act)) {
        // A hook procedure gets no pointer of its own, so the object is reached through this
        // static member. Only one FontDialogUser can therefore be alive at a time. It is set
        // before the hook goes in, and the destructor clears it after the hook is out.
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, &Proc, nullptr, GetCurrentThreadId());
    }
    ~FontDialogUser() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    FontDialogUser(const FontDialogUser&) = delete;
    FontDialogUser& operator=(const FontDialogUser&) = delete;

    std::vector<HWND> opened;  // with their owners
    std::vector<HWND> owners;

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
        auto* self = current_;
        auto window = reinterpret_cast<HWND>(wParam);
        // Called when a window is about to be activated. The settings dialog has another class, so
        // it is not taken for the font dialog. The window is recorded before act runs, so
        // activating it again does not play the user twice. Owners go in at the same index as
        // their windows.
        if (code == HCBT_ACTIVATE && self && ClassOf(window) == u"#32770" &&
            std::find(self->opened.begin(), self->opened.end(), window) == self->opened.end()) {
            self->opened.push_back(window);
            self->owners.push_back(GetWindow(window, GW_OWNER));
            self->act_(window);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline FontDialogUser* current_ = nullptr;
    std::function<void(HWND)> act_;
    HHOOK hook_ = nullptr;
};

void PostCommand(HWND dialog, int id) {
    // Posted, not sent: the hook runs while the font dialog is still being activated, and the
    // command should wait until its own loop is running.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

int CALLBACK TakeFirstTrueTypeFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM found) {
    // Returning 1 goes on to the next font and 0 stops the enumeration. Faces starting with @ are
    // the variants for vertical writing, which are skipped.
    if (!(type & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == L'@') return 1;
    *reinterpret_cast<std::u16string*>(found) = U(font->lfFaceName);
    return 0;
}

// A TrueType face that the system's font dialog lists, 8 points at 96 dots
// per inch, with the character set left to the system.
FontDesc ListedFont() {
    LOGFONTW wanted{};
    // With the default character set and an empty face name the enumeration covers the installed
    // faces of any character set. If none is TrueType the face stays empty, and the test stops at
    // its check of the name.
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::u16string face;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &wanted, &TakeFirstTrueTypeFace, reinterpret_cast<LPARAM>(&face), 0);
    ReleaseDC(nullptr, dc);
    return {face, -11, DEFAULT_CHARSET, kClWindowText};
}

TEST(Win32SettingDialog, ClickingABoxOpensTheFontDialogOnItsFont) {
    const FontDesc start = ListedFont();
    ASSERT_FALSE(start.Name.empty());
    const FontDesc underlined = [&] {
        FontDesc font = start;
        font.Underline = true;
        return font;
    }();
    const FontDesc red = [&] {
        FontDesc font = start;
        font.Color = 0x000000FF;
        return font;
    }();
    const struct {
        const char* what;
        std::function<void(HWND)> inFontDialog;
        FontDesc expected;
    } cases[] = {
        {"OK untouched keeps colour and character set", [](HWND d) { PostCommand(d, IDOK); }, start},
        {"a ticked underline",
         [](HWND d) {
             // The check box is clicked by a message posted ahead of the command that closes the
             // dialog, so it is ticked by the time OK is handled.
             PostMessageW(GetDlgItem(d, chx2), BM_CLICK, 0, 0);
             PostCommand(d, IDOK);
         },
         underlined},
        {"a cancel after ticking strike-out changes nothing",
         [](HWND d) {
             PostMessageW(GetDlgItem(d, chx1), BM_CLICK, 0, 0);
             PostCommand(d, IDCANCEL);
         },
         start},
        {"another colour",
         [](HWND d) {
             HWND colours = GetDlgItem(d, cmb4);
             const int count = static_cast<int>(SendMessageW(colours, CB_GETCOUNT, 0, 0));
             for (int i = 0; i < count; ++i) {
                 if (static_cast<COLORREF>(SendMessageW(colours, CB_GETITEMDATA, i, 0)) == 0x000000FF) {
                     // Setting the selection by message does not notify the dialog, so the
                     // CBN_SELCHANGE a user's choice would cause is posted below, before OK.
                     SendMessageW(colours, CB_SETCURSEL, i, 0);
                     break;
                 }
             }
             PostMessageW(d, WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE), reinterpret_cast<LPARAM>(colours));
             PostCommand(d, IDOK);
         },
         red},
    };
    // One dialog serves the cases in turn. Both boxes are given their fonts again at the start of
    // each, so a font chosen in one case does not carry over to the next.
    DialogFixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmSetting& form = f.dialog->Form();
        form.ShowFontInEdit(kTahoma, form.edtClip);
        form.ShowFontInEdit(start, form.edtText);
        // Must exist before ShowModal, as the click that opens the font dialog is handled in
        // there. The settings dialog's OK is posted after the font dialog's own commands, so those
        // are taken first and close the font dialog.
        FontDialogUser user([&](HWND fontDialog) {
            c.inFontDialog(fontDialog);
            // Then, back in the settings dialog, OK.
            f.Post(kIdBtnOk, BM_CLICK);
        });
        f.PostClick(kIdEdtText);
        EXPECT_EQ(f.dialog->ShowModal(), mrOk);
        ASSERT_EQ(user.opened.size(), 1u);
        EXPECT_EQ(user.owners[0], f.window);
        EXPECT_EQ(form.edtText.GetFont(), c.expected);
        EXPECT_EQ(form.edtText.GetText(), start.Name + u", 8");
        // Looks at the font the box really draws with; the checks above see only what the form has
        // stored.
        EXPECT_EQ(FontOf(f.Item(kIdEdtText)).lfUnderline, c.expected.Underline);
        EXPECT_EQ(form.edtClip.GetFont(), kTahoma);
        EXPECT_TRUE(f.app.reports.empty());
    }
}

TEST(Win32SettingDialog, APressDraggedOutOfTheBoxIsNoClick) {
    DialogFixture f;
    // No font dialog should open. Should one open after all, this cancels it, so the test fails at
    // the end instead of waiting for a user.
    FontDialogUser user([](HWND d) { PostCommand(d, IDCANCEL); });
    f.Post(kIdEdtText, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The box is only 20 pixels high, so a release at 500 is well below it although the message
    // goes to the same box that had the press.
    f.Post(kIdEdtText, WM_LBUTTONUP, 0, MAKELPARAM(5, 500));
    f.Post(kIdBtnCancel, BM_CLICK);
    EXPECT_EQ(f.dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(user.opened.empty());
}

TEST(Win32FontChoice, FontDialogResultKeepsColourAndCharsetUnlessChanged) {
    auto chosen = [](const wchar_t* face, int height, int weight, BYTE charset) {
        LOGFONTW lf{};
        wcscpy(lf.lfFaceName, face);
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfCharSet = charset;
        return lf;
    };
    // The rules the table pins down: the old colour stays unless colorChanged is set, so the 0
    // passed in is ignored. The old character set 1 stays while the face is the same, ignoring
    // case, and the script is unchanged, though the choice says 0. Another face brings its own,
    // 128, and a changed script brings 161. A weight above 400 counts as bold, so 401 does.
    const struct {
        const char* what;
        LOGFONTW lf;
        COLORREF colour;
        bool colorChanged, scriptChanged;
        FontDesc expected;
    } cases[] = {
        {"nothing changed", chosen(L"Tahoma", -11, 400, 0), 0, false, false, kTahoma},
        {"size and weight", chosen(L"Tahoma", -20, 401, 0), 0, false, false,
         {u"Tahoma", -20, 1, kClWindowText, true}},
        {"weight 400 is not bold", chosen(L"Tahoma", -11, 400, 0), 0, false, false, kTahoma},
        {"another letter case is the same face", chosen(L"TAHOMA", -11, 400, 0), 0, false, false,
         {u"TAHOMA", -11, 1, kClWindowText}},
        {"another face takes its charset", chosen(L"ＭＳ ゴシック", -12, 400, 128), 0, false, false,
         {u"ＭＳ ゴシック", -12, 128, kClWindowText}},
        {"a changed script", chosen(L"Tahoma", -11, 400, 161), 0, false, true, {u"Tahoma", -11, 161, kClWindowText}},
        {"a changed colour", chosen(L"Tahoma", -11, 400, 0), 0x00FF0000, true, false,
         {u"Tahoma", -11, 1, 0x00FF0000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FontFromChoice(kTahoma, c.lf, c.colour, c.colorChanged, c.scriptChanged), c.expected);
    }
    LOGFONTW styled = chosen(L"Tahoma", -11, 700, 0);
    styled.lfItalic = styled.lfUnderline = styled.lfStrikeOut = TRUE;
    EXPECT_EQ(FontFromChoice(kTahoma, styled, 0, false, false),
              (FontDesc{u"Tahoma", -11, 1, kClWindowText, true, true, true, true}));

    // The opposite direction: bold becomes weight 700, and each style flag must land in its own
    // field. Underline on with italic off would show the two being swapped.
    const LOGFONTW back = LogFontOf({u"Courier New", -16, 0, 0, true, false, true, false});
    EXPECT_STREQ(back.lfFaceName, L"Courier New");
    EXPECT_EQ(back.lfHeight, -16);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(back.lfUnderline, TRUE);
    EXPECT_EQ(back.lfItalic, FALSE);
}

// The main window and the font dialog draw a stored colour alike.
TEST(StoredColour, ResolvesTheSameWayEverywhere) {
    // A stored value with the top bit set is an index into the system colours, so 0x80000005 is
    // system colour 5. Otherwise the low three bytes are the colour itself, and 0x01123456 is
    // drawn as 0x00123456.
    const struct {
        std::uint32_t stored;
        COLORREF drawn;
    } cases[] = {
        {static_cast<std::uint32_t>(kClWindowText), GetSysColor(COLOR_WINDOWTEXT)},
        {0x80000005u, GetSysColor(5)},  // top bit set, top byte not 0xFF
        {0x00123456u, 0x00123456u},
        {0x01123456u, 0x00123456u},  // a stray top byte is no part of the colour
    };
    // The values are written unsigned for legibility and cast to the signed type in which colours
    // are stored, where those with the top bit set are negative.
    for (const auto& c : cases) EXPECT_EQ(ColorFromDesc(static_cast<std::int32_t>(c.stored)), c.drawn) << std::hex << c.stored;
}

}  // namespace
