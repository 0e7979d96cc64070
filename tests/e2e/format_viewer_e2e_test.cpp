// The format viewer from outside: opened from the format list with a
// double-click or Enter, read as a user reads it, its bytes saved and copied
// alone, private content kept out and a 100 MB format opened.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/AppFixture.h"
#include "tests/e2e/Files.h"
#include "tests/e2e/WindowDriver.h"
#include "tests/win32/SampleHandles.h"
#include "ui/UFrmMain.h"

using namespace windriver;

namespace {

constexpr wchar_t kBytesName[] = L"Morunami Viewer Test Bytes";

std::vector<unsigned char> EveryByteTwice() {
    std::vector<unsigned char> bytes;
    for (int round = 0; round < 2; ++round)
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<unsigned char>(b));
    return bytes;
}

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// Another program that renders one format only when asked (delayed
// rendering), on a thread of its own; told to, it keeps the request waiting
// as a hung program does, until it is told to answer.
class LateOwner {
public:
    static constexpr wchar_t kTextPut[] = L"late text";
    static constexpr unsigned char kRendered[] = {1, 2, 3};

    explicit LateOwner(UINT format) : format_(format) {
        answer_ = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        thread_ = std::thread([this] { Run(); });
        WaitFor([&] { return ready_.load(); });
    }
    ~LateOwner() {
        Answer();
        PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
        CloseHandle(answer_);
    }
    LateOwner(const LateOwner&) = delete;
    LateOwner& operator=(const LateOwner&) = delete;

    // Puts the format for rendering on request, with a text at once when
    // asked; returns once it is on the clipboard.
    bool Put(bool withText) {
        DWORD_PTR done = 0;
        return SendMessageTimeoutW(window_, WM_APP, withText, 0, SMTO_NORMAL, 10000, &done) && done;
    }
    void Hang() { ResetEvent(answer_); }
    void Answer() { SetEvent(answer_); }
    int Asked() const { return asked_; }  // renders asked for, answered or not

private:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<LateOwner*>(GetWindowLongPtrW(w, GWLP_USERDATA));
        switch (m) {
            case WM_APP: {
                if (!WaitFor([&] { return OpenClipboard(w) != FALSE; })) return 0;
                EmptyClipboard();
                if (wp) {
                    const size_t size = sizeof kTextPut;
                    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, size);
                    std::memcpy(GlobalLock(text), kTextPut, size);
                    GlobalUnlock(text);
                    SetClipboardData(CF_UNICODETEXT, text);
                }
                SetClipboardData(self->format_, nullptr);
                CloseClipboard();
                return 1;
            }
            case WM_RENDERFORMAT: {
                ++self->asked_;
                WaitForSingleObject(self->answer_, INFINITE);  // hung until told
                HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, sizeof kRendered);
                std::memcpy(GlobalLock(data), kRendered, sizeof kRendered);
                GlobalUnlock(data);
                if (!SetClipboardData(static_cast<UINT>(wp), data)) GlobalFree(data);
                return 0;
            }
            case WM_RENDERALLFORMATS: return 0;  // leaves nothing behind when it goes
            case WM_CLOSE: DestroyWindow(w); return 0;
            case WM_DESTROY: PostQuitMessage(0); return 0;
            default: return DefWindowProcW(w, m, wp, lp);
        }
    }
    void Run() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MorunamiE2ELateOwner";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"late owner", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ready_ = true;
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }

    const UINT format_;
    HANDLE answer_ = nullptr;
    std::thread thread_;
    HWND window_ = nullptr;
    std::atomic<bool> ready_{false};
    std::atomic<int> asked_{0};
};

class FormatViewerE2E : public MorunamiE2E {
protected:
    void TearDown() override {
        // A Save As dialog left open would keep the program from closing.
        if (app && viewer)
            if (HWND dialog = FindWindowOf(app->ProcessId(), L"#32770", viewer))
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        MorunamiE2E::TearDown();
    }

    int ItemIndex(const std::wstring& name) const {
        const auto items = app->ListItems(kIdLstClipMode);
        const auto at = std::find(items.begin(), items.end(), name);
        return at == items.end() ? -1 : static_cast<int>(at - items.begin());
    }
    // The item's centre in the list's client area.
    POINT ItemPoint(int index) const {
        HWND list = app->Control(kIdLstClipMode);
        const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        const int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
        return {8, (index - top) * height + height / 2};
    }
    // Double-clicks the name as the mouse does (the system's messages for a
    // double-click, in order) and waits for the viewer.
    void DoubleClick(const std::wstring& name) {
        ASSERT_TRUE(WaitFor([&] { return ItemIndex(name) >= 0; })) << Utf8(name) << " is not listed";
        HWND list = app->Control(kIdLstClipMode);
        const POINT p = ItemPoint(ItemIndex(name));
        const LPARAM at = MAKELPARAM(p.x, p.y);
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
            PostMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
        WaitForViewer();
    }
    // Selects the name with a click and presses Enter.
    void PressEnterOn(const std::wstring& name) {
        ASSERT_TRUE(WaitFor([&] { return ItemIndex(name) >= 0; })) << Utf8(name) << " is not listed";
        ASSERT_TRUE(BringToFront(app->Main()));
        HWND list = app->Control(kIdLstClipMode);
        const int index = ItemIndex(name);
        ASSERT_TRUE(ClickToFocus(list));
        const POINT p = ItemPoint(index);
        ASSERT_TRUE(Click(ScreenPoint(list, p.x, p.y)));
        ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == index; }));
        Chord({VK_RETURN});
        WaitForViewer();
    }
    void WaitForViewer() {
        ASSERT_TRUE(WaitFor([&] { return (viewer = FindWindowOf(app->ProcessId(), L"FormatForm", app->Main())); },
                            10000))
            << "no format viewer owned by the main window";
    }
    std::wstring Part(int id) const { return WindowText(GetDlgItem(viewer, id)); }
    bool Shows(int id) const { return IsWindowVisible(GetDlgItem(viewer, id)) != FALSE; }
    // Waits for the header to say what the copy found.
    bool HeaderSays(const std::wstring& part, int timeoutMs = 10000) const {
        return WaitFor([&] { return Contains(Part(kIdFormatHeader), part); }, timeoutMs);
    }
    UINT Registered(const wchar_t* name) const { return RegisterClipboardFormatW(name); }

    static constexpr wchar_t kLateName[] = L"Morunami Viewer Test Late";
    // The viewer on the owner's format, 強制テキスト変換 on, and the owner
    // told to hang at the next request.
    void FollowWithConversion(LateOwner& owner) {
        ASSERT_TRUE(owner.Put(false));
        DoubleClick(kLateName);
        ASSERT_TRUE(HeaderSays(L"3 バイト")) << Utf8(Part(kIdFormatHeader));
        app->Command(cmdPlanText);
        owner.Hang();
    }

    HWND viewer = nullptr;
};

TEST_F(FormatViewerE2E, ADoubleClickedCfTextIsReadInTheCodePageOfTheClipboardsLocale) {
    const std::vector<unsigned char> shiftJis{0x93, 0xfa, 0x96, 0x7b, 0x8c, 0xea, 0x83, 0x65, 0x83,
                                              0x4c, 0x83, 0x58, 0x83, 0x67, 0x00};
    const DWORD japanese = 0x0411;
    std::vector<unsigned char> locale(sizeof japanese);
    std::memcpy(locale.data(), &japanese, sizeof japanese);
    writer.Put({{CF_TEXT, shiftJis}, {CF_LOCALE, locale}});
    DoubleClick(L"CF_TEXT");
    ASSERT_TRUE(HeaderSays(L"15 バイト")) << Utf8(Part(kIdFormatHeader));
    const std::wstring header = Part(kIdFormatHeader);
    EXPECT_TRUE(Contains(header, L"1（0x0001）")) << Utf8(header);
    EXPECT_TRUE(Contains(header, L"CF_TEXT")) << Utf8(header);
    EXPECT_TRUE(Contains(header, L"グローバル メモリ")) << Utf8(header);
    EXPECT_TRUE(Contains(header, L"morunami_e2e.exe（プロセス ID " + std::to_wstring(GetCurrentProcessId())))
        << Utf8(header);
    EXPECT_TRUE(Contains(WindowText(viewer), L"CF_TEXT 形式の内容")) << Utf8(WindowText(viewer));
    // Not on the taskbar: owned, without an app-window style.
    EXPECT_EQ(GetWindow(viewer, GW_OWNER), app->Main());
    EXPECT_FALSE(GetWindowLongPtrW(viewer, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    EXPECT_TRUE(Shows(kIdFormatText));
    // Below the row of tabs, not over it.
    const Box tabs = PlaceInParent(GetDlgItem(viewer, kIdFormatTabs));
    const Box reading = PlaceInParent(GetDlgItem(viewer, kIdFormatReading));
    EXPECT_GE(reading.y - tabs.y, 12) << tabs << " " << reading;
    EXPECT_TRUE(WaitFor([&] { return Part(kIdFormatText) == L"日本語テキスト"; })) << Utf8(Part(kIdFormatText));
    EXPECT_TRUE(Contains(Part(kIdFormatReading), L"932")) << Utf8(Part(kIdFormatReading));

    // The keys go to the view from the start.
    ASSERT_TRUE(BringToFront(viewer));
    const auto focusIn = [&](int id) { return WaitFor([&] { return FocusOf(viewer) == GetDlgItem(viewer, id); }); };
    EXPECT_TRUE(focusIn(kIdFormatText)) << "focus on " << GetDlgCtrlID(FocusOf(viewer));
    // Tab goes round the viewer's own controls and never leaves it (each key
    // arrives a moment after it is pressed: wait for it to move the focus).
    for (int press = 0; press < 8; ++press) {
        const HWND before = FocusOf(viewer);
        Chord({VK_TAB});
        EXPECT_TRUE(WaitFor([&] { return FocusOf(viewer) != before; })) << "Tab " << press + 1 << " did not move";
        const HWND focus = FocusOf(viewer);
        EXPECT_TRUE(focus && IsChild(viewer, focus)) << "Tab " << press + 1 << " left the viewer";
    }
    // Away and back: the control that had the focus has it again.
    const int tabbedTo = GetDlgCtrlID(FocusOf(viewer));
    ASSERT_TRUE(BringToFront(app->Main()));
    ASSERT_TRUE(BringToFront(viewer));
    EXPECT_TRUE(focusIn(tabbedTo)) << "focus on " << GetDlgCtrlID(FocusOf(viewer)) << ", not " << tabbedTo;
    // Escape closes it, and it comes back for another name, in its view again.
    Chord({VK_ESCAPE});
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(viewer); }));
    const HWND first = viewer;
    DoubleClick(L"CF_LOCALE ");  // listed with its trailing space
    EXPECT_EQ(viewer, first) << "the same window is reused";
    ASSERT_TRUE(HeaderSays(L"4 バイト"));
    EXPECT_TRUE(WaitFor([&] { return Contains(Part(kIdFormatText), L"0x0411 ja-JP"); }))
        << Utf8(Part(kIdFormatText));
    EXPECT_TRUE(focusIn(kIdFormatText)) << "focus on " << GetDlgCtrlID(FocusOf(viewer));
    EXPECT_TRUE(Responsive());

    // Its place is kept at exit, after the other keys.
    EXPECT_EQ(app->Close(), 0u);
    const std::string written = ReadBytes(app->IniPath());
    app.reset();  // its folder goes with it
    EXPECT_NE(written.find("\r\nKeepHistory=0\r\nFormatViewLeft="), std::string::npos) << written;
    EXPECT_EQ(written.find("FormatViewWidth=0\r\n"), std::string::npos) << written;
}

TEST_F(FormatViewerE2E, SaveWritesTheBytesExactlyAndTheViewFollowsTheClipboard) {
    const std::vector<unsigned char> bytes = EveryByteTwice();
    writer.Put({{Registered(kBytesName), bytes}});
    PressEnterOn(kBytesName);
    ASSERT_TRUE(HeaderSays(L"512 バイト")) << Utf8(Part(kIdFormatHeader));
    EXPECT_TRUE(Shows(kIdFormatHex));

    PostMessageW(viewer, WM_COMMAND, MAKEWPARAM(kIdFormatSave, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(viewer, kIdFormatSave)));
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = FindWindowOf(app->ProcessId(), L"#32770", viewer)); }, 10000))
        << "no Save As dialog";
    HWND nameBox = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (int id : {0x47C /* cmb13 */, 0x480 /* edt1 */})
            if (HWND box = GetDlgItem(dialog, id); box && IsWindowVisible(box)) nameBox = box;
        return nameBox != nullptr;
    }));
    EXPECT_TRUE(Contains(WindowText(nameBox), L"Morunami Viewer Test Bytes.bin")) << Utf8(WindowText(nameBox));
    const std::wstring path = app->Folder() + L"\\bytes.bin";
    SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 20000)) << "the dialog stayed open";
    app->Sync();
    std::string saved;
    ASSERT_TRUE(WaitFor([&] { return (saved = ReadBytes(path)).size() == bytes.size(); }));
    EXPECT_EQ(saved, std::string(bytes.begin(), bytes.end()));

    // The format leaves the clipboard: the view says so and shows no data.
    writer.PutText(L"something else");
    EXPECT_TRUE(WaitFor([&] { return Contains(Part(kIdFormatStatus), L"もうクリップボードにありません"); }))
        << Utf8(Part(kIdFormatStatus));
    EXPECT_TRUE(WaitFor([&] { return !Shows(kIdFormatHex); }));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(viewer, kIdFormatSave)));
    // And comes back: the view with it.
    writer.Put({{Registered(kBytesName), {1, 2, 3}}});
    EXPECT_TRUE(HeaderSays(L"3 バイト")) << Utf8(Part(kIdFormatHeader));
}

TEST_F(FormatViewerE2E, CopyingOneFormatLeavesItAloneAndTheHistoryRecordsNothingNew) {
    writer.PutText(L"alpha", {{Registered(kBytesName), {9, 8, 7}}});
    ASSERT_TRUE(WaitFor([&] { return History() == L"alpha\r\n"; })) << Utf8(History());
    DoubleClick(L"CF_UNICODETEXT");
    ASSERT_TRUE(HeaderSays(L"12 バイト")) << Utf8(Part(kIdFormatHeader));
    // A real click on the button, then Escape at once, as a hand does.
    ASSERT_TRUE(BringToFront(viewer));
    ASSERT_TRUE(Click(Center(GetDlgItem(viewer, kIdFormatCopy))));
    const UINT other = Registered(kBytesName);
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<UINT> formats = ClipboardWriter::Formats();
        return std::find(formats.begin(), formats.end(), other) == formats.end() &&
               std::find(formats.begin(), formats.end(), CF_UNICODETEXT) != formats.end();
    })) << "the clipboard still holds the other format";
    EXPECT_EQ(ClipboardWriter::ReadText(), L"alpha");
    Chord({VK_ESCAPE});
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(viewer); })) << "Escape after the button left it open";
    Settle();
    EXPECT_EQ(History(), L"alpha\r\n(marker)\r\n");
}

// The views' menu, as a read-only edit control's: the right button and
// Shift+F10 open it; すべて選択 then コピー put the bytes as hex text on the
// clipboard. The same bytes put again in between keep the selection.
TEST_F(FormatViewerE2E, TheViewsMenuSelectsAllAndCopiesFromTheMouseAndTheKeyboard) {
    const ClipboardWriter::Item bytes{Registered(kBytesName), {0x09, 0x08, 0x17}};
    writer.Put({bytes});
    DoubleClick(kBytesName);
    ASSERT_TRUE(HeaderSays(L"3 バイト")) << Utf8(Part(kIdFormatHeader));
    ASSERT_TRUE(BringToFront(viewer));
    HWND hex = GetDlgItem(viewer, kIdFormatHex);
    ASSERT_TRUE(WaitFor([&] { return FocusOf(viewer) == hex; }));
    const auto menuShown = [&](bool shown) {
        return WaitFor([&] { return (VisibleMenu(app->ProcessId()) != nullptr) == shown; });
    };

    ASSERT_TRUE(RightClick(Center(hex)));
    ASSERT_TRUE(menuShown(true)) << "no menu on the right button";
    Chord({'A'});
    ASSERT_TRUE(menuShown(false));
    // As when the system announces one change twice or a program puts its
    // data again: a new text beside the same bytes from the same owner.
    writer.PutText(L"(again)", {bytes});
    ASSERT_TRUE(WaitFor([&] { return View() == L"(again)"; }));
    Chord({VK_SHIFT, VK_F10});
    ASSERT_TRUE(menuShown(true)) << "no menu on Shift+F10";
    Chord({'C'});
    EXPECT_TRUE(WaitFor([&] { return ClipboardWriter::ReadText() == L"09 08 17"; }))
        << Utf8(ClipboardWriter::ReadText());
    EXPECT_TRUE(menuShown(false));
    EXPECT_EQ(FocusOf(viewer), hex);
}

// Ctrl+C in the hex view is the program's own write: the viewer stays on
// its page with the selection the user copied from, and the history records
// nothing. The same bytes put again keep the page, so a second Ctrl+C copies
// the same selection.
TEST_F(FormatViewerE2E, CtrlCInTheHexViewKeepsThePageAndTheSelection) {
    const ClipboardWriter::Item bytes{Registered(kBytesName), {0x09, 0x08, 0x17}};
    writer.PutText(L"before", {bytes});
    ASSERT_TRUE(WaitFor([&] { return History() == L"before\r\n"; })) << Utf8(History());
    DoubleClick(kBytesName);
    ASSERT_TRUE(HeaderSays(L"3 バイト")) << Utf8(Part(kIdFormatHeader));
    ASSERT_TRUE(BringToFront(viewer));
    HWND hex = GetDlgItem(viewer, kIdFormatHex);
    ASSERT_TRUE(WaitFor([&] { return FocusOf(viewer) == hex; }));
    Chord({VK_CONTROL, VK_HOME});
    Chord({VK_SHIFT, VK_RIGHT});
    Chord({VK_SHIFT, VK_RIGHT});
    Chord({VK_CONTROL, 'C'});
    ASSERT_TRUE(WaitFor([&] { return ClipboardWriter::ReadText() == L"09 08"; })) << Utf8(ClipboardWriter::ReadText());
    ASSERT_TRUE(WaitFor([&] { return View() == L"09 08"; })) << "the main window never saw the copy";
    // A viewer that followed its own copy says so within moments.
    EXPECT_FALSE(WaitFor([&] { return Shows(kIdFormatStatus) || !Shows(kIdFormatHex); }, 2000))
        << Utf8(Part(kIdFormatStatus));
    EXPECT_TRUE(Contains(Part(kIdFormatHeader), L"3 バイト")) << Utf8(Part(kIdFormatHeader));
    EXPECT_TRUE(Shows(kIdFormatHex));
    EXPECT_EQ(FocusOf(viewer), hex);
    EXPECT_EQ(History(), L"before\r\n");

    writer.PutText(L"(again)", {bytes});
    ASSERT_TRUE(WaitFor([&] { return View() == L"(again)"; }));
    ASSERT_TRUE(BringToFront(viewer));
    Chord({VK_CONTROL, 'C'});
    EXPECT_TRUE(WaitFor([&] { return ClipboardWriter::ReadText() == L"09 08"; }))
        << "the selection was lost: " << Utf8(ClipboardWriter::ReadText());
    EXPECT_TRUE(Responsive());
}

// 強制テキスト変換 writes the text back before the viewer reads the new
// content: a viewer following a slow owner's format must not hold the
// clipboard against the conversion (whose open gives up after 50 ms).
TEST_F(FormatViewerE2E, TheTextConversionComesBeforeTheViewersCopy) {
    LateOwner owner(Registered(kLateName));
    ASSERT_NO_FATAL_FAILURE(FollowWithConversion(owner));
    ASSERT_TRUE(owner.Put(true));
    // Converted: the text alone, from Morunami, recorded; the late format
    // was never asked for.
    EXPECT_TRUE(WaitFor([&] { return Contains(Part(kIdFormatStatus), L"もうクリップボードにありません"); }))
        << Utf8(Part(kIdFormatStatus));
    EXPECT_EQ(owner.Asked(), 1) << "the viewer asked for the late format before the conversion";
    owner.Answer();
    EXPECT_TRUE(WaitFor([&] { return History() == std::wstring(LateOwner::kTextPut) + L"\r\n"; }))
        << Utf8(History());
    const auto items = app->ListItems(kIdLstClipMode);
    EXPECT_EQ(std::find(items.begin(), items.end(), std::wstring(kInternalErrorLine.begin(), kInternalErrorLine.end())),
              items.end());
    const std::vector<UINT> formats = ClipboardWriter::Formats();
    EXPECT_EQ(std::find(formats.begin(), formats.end(), Registered(kLateName)), formats.end());
    EXPECT_EQ(ClipboardWriter::ReadText(), LateOwner::kTextPut);
}

// An owner that hangs in its render keeps the viewer's copy waiting inside
// the system, where nothing can cut it short: the viewer says so, the window
// answers throughout, and once the owner answers the conversion of the next
// content and the history's コピー work; closing while it hangs never waits.
TEST_F(FormatViewerE2E, AHungOwnerIsNamedAndNothingOfOursWaitsForIt) {
    LateOwner owner(Registered(kLateName));
    ASSERT_NO_FATAL_FAILURE(FollowWithConversion(owner));
    ASSERT_TRUE(owner.Put(false));
    ASSERT_TRUE(WaitFor([&] { return owner.Asked() == 2; }, 10000)) << "the viewer never asked for the format";
    EXPECT_TRUE(WaitFor([&] { return Contains(Part(kIdFormatStatus), L"応答しません"); }, 10000))
        << Utf8(Part(kIdFormatStatus));
    EXPECT_TRUE(Contains(Part(kIdFormatHeader), L"morunami_e2e.exe")) << Utf8(Part(kIdFormatHeader));
    EXPECT_TRUE(Responsive());
    owner.Answer();
    EXPECT_TRUE(HeaderSays(L"3 バイト")) << Utf8(Part(kIdFormatHeader));

    writer.PutText(L"next", {{Registered(kBytesName), {4, 5}}});
    EXPECT_TRUE(WaitFor([&] { return History() == L"next\r\n"; })) << Utf8(History());
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<UINT> formats = ClipboardWriter::Formats();
        return std::find(formats.begin(), formats.end(), Registered(kBytesName)) == formats.end();
    })) << "not converted";
    app->SetText(kIdMemRireki, L"kept line\r\n");
    app->Command(cmdCopy);
    EXPECT_TRUE(WaitFor([&] { return ClipboardWriter::ReadText() == L"kept line\r\n"; }))
        << Utf8(ClipboardWriter::ReadText());

    // Hung again, and the program closed meanwhile: it ends at once.
    owner.Hang();
    ASSERT_TRUE(owner.Put(false));
    ASSERT_TRUE(WaitFor([&] { return owner.Asked() == 3; }, 10000)) << "the viewer never asked for the format";
    EXPECT_EQ(app->WaitForExit(0), static_cast<DWORD>(-1));
    PostMessageW(app->Main(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app->WaitForExit(10000), 0u) << "closing waited for the hung owner";
    owner.Answer();
    app.reset();
}

// Formats whose data is a handle other than memory: the display forms of a
// bitmap and an enhanced metafile are read as those; a private format's
// value is shown as a number, never read through; the GDI-object range may
// hold a memory block, read as one. Each gives a page or a clear line, never
// a handle read as memory, and the program lives on. (A GDI handle reaches
// another process only where the system shares them, as Windows does; Wine
// gives Morunami none for the display forms, and the line says so.)
TEST_F(FormatViewerE2E, HandleFormatsAreReadAsWhatTheyHold) {
    const auto putHandle = [&](UINT format, HANDLE handle) {
        ASSERT_TRUE(WaitFor([&] { return OpenClipboard(writer.Window()) != FALSE; }));
        EmptyClipboard();
        SetClipboardData(format, handle);
        CloseClipboard();
    };
    const std::wstring unreadable = L"クリップボードのデータを読み取れません";
    const struct {
        UINT format;
        HANDLE handle;
        std::wstring header;  // a part of the header of the page
        std::wstring status;  // a part of the status line; empty: the data is shown
        bool orUnreadable;    // or the clear line where the handle does not reach us
    } cases[] = {
        {0x82, CreateBitmap(4, 4, 1, 32, nullptr), L"ビットマップ ハンドル（32 ビットの DIB にして表示）　104 バイト", L"", true},
        {0x8E, TinyEnhMetafile(), L"拡張メタファイル", L"", true},
        // Wine takes only a memory block there (and hands over a handle of
        // its own): any value is shown as one.
        {0x200, ThreeByteBlock(), L"所有者だけが解釈する値", L": 所有者だけが解釈する値のため", false},
        {0x300, ThreeByteBlock(), L"グローバル メモリ　3 バイト", L"", false},
    };
    std::wstring listed;  // the previous row's
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        putHandle(c.format, c.handle);
        std::vector<std::wstring> items;
        ASSERT_TRUE(WaitFor([&] {
            return (items = app->ListItems(kIdLstClipMode)).size() == 1 && items[0] != listed;
        }));
        listed = items[0];
        DoubleClick(items[0]);
        const std::wstring number = std::to_wstring(c.format) + L"（";
        ASSERT_TRUE(HeaderSays(number)) << Utf8(Part(kIdFormatHeader));
        const auto shown = [&] {
            if (Contains(Part(kIdFormatHeader), c.header))
                return c.status.empty() ? !Shows(kIdFormatStatus) &&
                                              SendMessageW(GetDlgItem(viewer, kIdFormatTabs), TCM_GETITEMCOUNT, 0, 0) > 0
                                        : Contains(Part(kIdFormatStatus), c.status);
            return c.orUnreadable && Contains(Part(kIdFormatStatus), unreadable);
        };
        EXPECT_TRUE(WaitFor(shown)) << Utf8(Part(kIdFormatHeader)) << " / " << Utf8(Part(kIdFormatStatus));
        EXPECT_FALSE(c.format != 0x300 && Contains(Part(kIdFormatHeader), L"グローバル メモリ"))
            << Utf8(Part(kIdFormatHeader));
        EXPECT_TRUE(Responsive());
    }
}

TEST_F(FormatViewerE2E, PrivateContentShowsItsNamesButNoData) {
    writer.PutText(L"hunter2", {{Registered(L"ExcludeClipboardContentFromMonitorProcessing"), {0}}});
    DoubleClick(L"CF_UNICODETEXT");
    EXPECT_TRUE(WaitFor([&] { return Contains(Part(kIdFormatStatus), L"表示しないよう指定されています"); }))
        << Utf8(Part(kIdFormatStatus));
    EXPECT_FALSE(Contains(Part(kIdFormatHeader), L"バイト")) << Utf8(Part(kIdFormatHeader));
    EXPECT_FALSE(Shows(kIdFormatHex));
    EXPECT_FALSE(Shows(kIdFormatText));
    EXPECT_FALSE(Contains(Part(kIdFormatText), L"hunter2"));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(viewer, kIdFormatSave)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(viewer, kIdFormatCopy)));
}

TEST_F(FormatViewerE2E, AHundredMegabyteFormatOpensAndTheWindowKeepsAnswering) {
    writer.Put({{Registered(kBytesName), std::vector<unsigned char>(100u * 1024 * 1024, 'Z')}});
    DoubleClick(kBytesName);
    EXPECT_TRUE(HeaderSays(L"104857600 バイト", 60000)) << Utf8(Part(kIdFormatHeader));
    // ASCII reads as text: that view first, cut at 1 Mi characters, and the hex view beside it.
    EXPECT_EQ(SendMessageW(GetDlgItem(viewer, kIdFormatTabs), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_TRUE(Shows(kIdFormatText));
    EXPECT_TRUE(WaitFor([&] { return Contains(Part(kIdFormatReading), L"先頭 1048576 文字まで"); }))
        << Utf8(Part(kIdFormatReading));
    EXPECT_TRUE(Responsive());
    // The memory goes with the window.
    PostMessageW(viewer, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(viewer); }));
    writer.Empty();
}

// A text in a registered format is read as the UTF-8 it is, its control
// bytes shown as symbols, never as UTF-16 (where ASCII pairs look like
// ideographs).
TEST_F(FormatViewerE2E, AUtf8TextWithControlBytesIsShownAsUtf8) {
    const std::string utf8 = "blob-marker-77 \xE3\x83\x96\xE3\x83\xAD\xE3\x83\x96\x01\x02";
    writer.Put({{Registered(kBytesName), std::vector<unsigned char>(utf8.begin(), utf8.end())}});
    DoubleClick(kBytesName);
    ASSERT_TRUE(HeaderSays(L"26 バイト")) << Utf8(Part(kIdFormatHeader));
    EXPECT_TRUE(Shows(kIdFormatText));
    EXPECT_TRUE(WaitFor([&] { return Part(kIdFormatText) == L"blob-marker-77 ブロブ\u2401\u2402"; }))
        << Utf8(Part(kIdFormatText));
    EXPECT_TRUE(Contains(Part(kIdFormatReading), L"UTF-8")) << Utf8(Part(kIdFormatReading));
    EXPECT_FALSE(Contains(Part(kIdFormatReading), L"UTF-16")) << Utf8(Part(kIdFormatReading));
}

class FormatViewerPlaceE2E : public FormatViewerE2E {
protected:
    void Restart() {
        MorunamiE2E::Restart();
        viewer = nullptr;
    }
    RECT Place() const {
        RECT r{};
        GetWindowRect(viewer, &r);
        return r;
    }
};

// The viewer opens where it was left, also when it was left maximized, and
// a stored place beyond any screen is brought onto the work area.
TEST_F(FormatViewerPlaceE2E, TheViewerOpensWhereItWasLeftAndAPlaceBeyondAnyScreenIsBroughtBack) {
    EXPECT_EQ(app->Close(), 0u);
    app.reset();
    MorunamiProcess::Options options;
    options.prepare = [](const std::wstring& folder) {
        WriteBytes(folder + L"\\Morunami.ini",
                   "FormatViewLeft=2147483647\r\nFormatViewTop=2147483647\r\nFormatViewWidth=2147483647\r\n"
                   "FormatViewHeight=2147483647\r\n");
    };
    app = std::make_unique<MorunamiProcess>(options);
    writer.PutText(L"place");
    DoubleClick(L"CF_UNICODETEXT");
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(viewer) != FALSE; }));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(viewer, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT work = monitor.rcWork, first = Place();
    EXPECT_TRUE(first.left >= work.left && first.top >= work.top && first.right <= work.right &&
                first.bottom <= work.bottom)
        << first.left << "," << first.top << "," << first.right << "," << first.bottom;
    EXPECT_TRUE(Responsive());

    // Put somewhere by the user, then maximized: its normal place is kept.
    const RECT put{work.left + 40, work.top + 50, work.left + 460, work.top + 350};
    SetWindowPos(viewer, nullptr, put.left, put.top, put.right - put.left, put.bottom - put.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] {
        const RECT now = Place();
        return EqualRect(&put, &now) != FALSE;
    }));
    PostMessageW(viewer, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(viewer) != FALSE; }));
    EXPECT_EQ(app->Close(), 0u);
    const std::string written = "\r\n" + ReadBytes(app->IniPath());  // the keys stay where the file had them
    const std::string kept = "\r\nFormatViewLeft=" + std::to_string(put.left) + "\r\nFormatViewTop=" +
                             std::to_string(put.top) + "\r\nFormatViewWidth=420\r\nFormatViewHeight=300\r\n";
    EXPECT_NE(written.find(kept), std::string::npos) << written;

    // And at the next two starts, the second after it was left as it opened,
    // it stays where it was put (the fixture closes the last one).
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Restart();
        writer.PutText(L"place again " + std::to_wstring(run));
        DoubleClick(L"CF_UNICODETEXT");
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(viewer) != FALSE; }));
        const RECT again = Place();
        EXPECT_TRUE(EqualRect(&put, &again))
            << again.left << "," << again.top << "," << again.right << "," << again.bottom;
        if (run == 0) {
            EXPECT_EQ(app->Close(), 0u);
        }
    }
}

}  // namespace
