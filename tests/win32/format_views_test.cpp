// The format viewer's own controls against real windows: the hex view's keys,
// mouse selection and copy, and the pictures as the system decodes and
// draws them (a DIB from the copy, a PNG through WIC, an enhanced metafile),
// with what is wrong with bad ones said instead.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/win32/FormatWindow.h"
#include "app/win32/HexViewWindow.h"
#include "app/win32/PictureViewWindow.h"
#include "app/win32/TextViewWindow.h"
#include "fakes/Fakes.h"
#include "platform/ClipboardSystem.h"

namespace {

// Byte i holds i modulo 256, so a copied or selected value tells where it came from: offsets 1 and
// 2 read back as 01 and 02, and offset 256 starts again at 00.
SharedBytes Counting(std::size_t size) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(size);
    for (std::size_t i = 0; i < size; ++i) (*bytes)[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// A match anywhere in one line is enough, so a test can pin a phrase without fixing the whole
// wording. An empty list gives false.
bool AnyLineHas(const std::vector<std::u16string>& lines, std::u16string_view part) {
    for (const std::u16string& line : lines)
        if (line.find(part) != std::u16string::npos) return true;
    return false;
}

// The keys the thread sees as held (GetKeyState), for keys sent as messages.
class HeldKeys {
public:
    // SendMessage runs the window procedure on this same thread, so changing the thread's key
    // table is enough for GetKeyState to report the keys as down. The whole table is saved first
    // and put back by the destructor, so the tests keep an instance in a small block around the
    // keys it should affect. Key codes index the table and must be below 256.
    explicit HeldKeys(std::initializer_list<int> keys) {
        GetKeyboardState(saved_);
        BYTE state[256];
        std::memcpy(state, saved_, sizeof state);
        // The high bit is the one that means "down"; the low bit is the toggle state.
        for (int key : keys) state[key] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys() { SetKeyboardState(saved_); }

private:
    BYTE saved_[256];
};

// One visible parent window serves a whole suite, and each test hangs its own child view on it.
// The handle is a static shared by the derived fixtures too, which works because suites run one
// after another and each sets it up again. As a base class member, app is built before the view
// object in a derived fixture and outlives it.
class ViewFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    static void TearDownTestSuite() { DestroyWindow(parent_); }
    static inline HWND parent_ = nullptr;
    FakeApplication app;
};

class HexViewTest : public ViewFixture {
protected:
    // The handle exists only after Create, so sizing, font and focus follow it. The font must be
    // the one Metrics() selects, or the rows and columns the tests work out would not match those
    // on the screen.
    void SetUp() override {
        hex.Create(app, parent_, 7, WS_VISIBLE);
        MoveWindow(hex.Handle(), 0, 0, 480, 200, TRUE);
        SendMessageW(hex.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), TRUE);
        hex.SetCopyHandler([this](std::u16string_view text) { copied.emplace_back(text); });
        SetFocus(hex.Handle());
    }
    void TearDown() override { DestroyWindow(hex.Handle()); }
    void Key(int key) { SendMessageW(hex.Handle(), WM_KEYDOWN, key, 0); }
    // Measures the stock font in the view's own device context. The old font is selected back
    // before the context is released.
    TEXTMETRICW Metrics() const {
        HDC dc = GetDC(hex.Handle());
        HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(hex.Handle(), dc);
        return tm;
    }
    // The division drops a row cut off at the bottom: a client height of 200 with rows of 16 gives
    // 12. The client area is read afresh at every call, so a scroll bar that has appeared since is
    // allowed for.
    std::size_t VisibleRows() const {
        RECT r{};
        GetClientRect(hex.Handle(), &r);
        return static_cast<std::size_t>(r.bottom / Metrics().tmHeight);
    }

    HexViewWindow hex;
    std::vector<std::u16string> copied;
};

TEST_F(HexViewTest, CtrlEndJumpsToTheLastRowOfAHugeBlockAndCtrlHomeBack) {
    // At 16 bytes a row this is 4,194,304 full rows and one more of 5 bytes, against the 65,535
    // that 16 bits can hold.
    const std::size_t size = 64u * 1024 * 1024 + 5;  // rows past what 16 bits of a scroll position hold
    hex.SetData(Counting(size));
    {
        // The block ends before Page Up is sent, so that key arrives without Ctrl.
        HeldKeys ctrl{VK_CONTROL};
        Key(VK_END);
    }
    // The caret is a place between bytes, so the end is size itself, one past the last byte's
    // index.
    EXPECT_EQ(hex.Selection().caret, size);
    EXPECT_EQ(hex.TopRow(), HexRowCount(size) - VisibleRows());
    // GetScrollInfo gives a 32-bit position, while a scroll message carries just 16 bits of it.
    SCROLLINFO info = ScrollInfoFor(SIF_POS);
    GetScrollInfo(hex.Handle(), SB_VERT, &info);
    EXPECT_EQ(static_cast<std::size_t>(info.nPos), hex.TopRow());
    UpdateWindow(hex.Handle());  // paints the last rows

    Key(VK_PRIOR);
    // A page moves by whole rows, so the caret stays in column 5, where the end of the data had
    // put it.
    EXPECT_EQ(hex.Selection().caret, size - VisibleRows() * kHexRowBytes);
    {
        HeldKeys ctrl{VK_CONTROL};
        Key(VK_HOME);
    }
    EXPECT_EQ(hex.Selection().caret, 0u);
    EXPECT_EQ(hex.TopRow(), 0u);
}

// A precision touchpad sends a notch in parts; each part scrolls its share
// and a turn of direction starts afresh.
TEST_F(HexViewTest, SmallWheelStepsAddUpToANotchsLines) {
    hex.SetData(Counting(100000));
    // The lines for a notch are the user's own setting, so the expected rows are computed from it;
    // 3 stands if the call fails. Scrolling by pages, or a setting of 0, leaves no line count to
    // reckon with, hence the two asserts.
    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    ASSERT_NE(perNotch, WHEEL_PAGESCROLL);
    ASSERT_GT(perNotch, 0u);
    // The delta travels in the high word as a signed 16-bit number. Going through short to WORD
    // keeps the bits of a negative one; the low word of 0 means no keys or buttons held.
    auto wheel = [&](int delta) {
        SendMessageW(hex.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))), 0);
    };
    for (std::size_t part = 1; part <= 3; ++part) {
        wheel(-40);
        // What is left over must carry from part to part. With 3 lines a notch the rows are 1, 2,
        // 3; with 5 they are 1, 3, 5, since 40 * 5 / 120 is 1 with a remainder, and losing it each
        // time would end at row 3.
        EXPECT_EQ(hex.TopRow(), part * 40 * perNotch / WHEEL_DELTA) << "after part " << part;
    }
    EXPECT_EQ(hex.TopRow(), perNotch) << "three thirds make one notch";
    wheel(-WHEEL_DELTA);
    EXPECT_EQ(hex.TopRow(), 2 * perNotch);
    // A part down, then the other way: what was carried down is dropped.
    wheel(-(WHEEL_DELTA / perNotch) + 1);
    // With 3 lines a notch the delta just sent was -39, one unit short of a line, so nothing moves
    // yet.
    EXPECT_EQ(hex.TopRow(), 2 * perNotch);
    // A full notch up must give its full lines, from row 6 to row 3. Had the 39 units been kept,
    // 81 * 3 / 120 would give 2 lines and stop at row 4.
    wheel(WHEEL_DELTA);
    EXPECT_EQ(hex.TopRow(), perNotch);
}

TEST_F(HexViewTest, ShiftSelectsAndCtrlCCopiesTheSelectionAsHexText) {
    hex.SetData(Counting(40));
    {
        HeldKeys ctrl{VK_CONTROL};
        Key('C');  // nothing selected: nothing copied
    }
    EXPECT_TRUE(copied.empty());
    Key(VK_RIGHT);
    {
        // The first plain Right put the caret at 1. With Shift held that place stays as the anchor
        // while the caret goes on to 3, so the selection covers bytes 1 and 2 and its end is
        // exclusive.
        HeldKeys shift{VK_SHIFT};
        Key(VK_RIGHT);
        Key(VK_RIGHT);
    }
    EXPECT_EQ(hex.Selection().Begin(), 1u);
    EXPECT_EQ(hex.Selection().End(), 3u);
    {
        HeldKeys ctrl{VK_CONTROL};
        Key('C');
        Key('A');
    }
    // Ctrl+A came after the copy and only selects, so one text is expected. The assert stops the
    // test before copied[0] is read from an empty list.
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0], u"01 02");
    EXPECT_EQ(hex.Selection().Begin(), 0u);
    EXPECT_EQ(hex.Selection().End(), 40u);
}

TEST_F(HexViewTest, TheMouseSelectsFromTheBytePressedToTheByteUnderIt) {
    hex.SetData(Counting(64));
    const TEXTMETRICW tm = Metrics();
    // Turns a character column and a row into the point a mouse message carries. The extra pixel
    // lands inside the cell and not on its border.
    auto at = [&](std::size_t column, int row) {
        return MAKELPARAM(static_cast<int>(column) * tm.tmAveCharWidth + 1, row * tm.tmHeight + 1);
    };
    // The width of the offset column depends on the data's size, so it is asked for the same 64
    // bytes the view was given.
    const int digits = HexOffsetDigits(64);
    // The press is on byte 2 of row 1, offset 16 + 2 = 18, among the hex digits; the drag ends on
    // offset 16 + 5 = 21 among the characters. Both areas stand for the same bytes, and the byte
    // under the mouse is included, so the end is 22.
    SendMessageW(hex.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(HexColumnOf(digits, 2), 1));
    SendMessageW(hex.Handle(), WM_MOUSEMOVE, MK_LBUTTON, at(CharColumnOf(digits, 5), 1));
    SendMessageW(hex.Handle(), WM_LBUTTONUP, 0, at(CharColumnOf(digits, 5), 1));
    EXPECT_EQ(hex.Selection().Begin(), 18u);
    EXPECT_EQ(hex.Selection().End(), 22u);
    // The drag captures the mouse; a capture kept after the button is up would go on taking the
    // mouse from other windows.
    EXPECT_EQ(GetCapture(), nullptr);
    // Backwards, to the row above: the pressed byte stays in.
    SendMessageW(hex.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(HexColumnOf(digits, 2), 1));
    // Offset 15 lies before the pressed 18, so the selection turns round: it begins at 15 and ends
    // at 19 to keep byte 18.
    SendMessageW(hex.Handle(), WM_MOUSEMOVE, MK_LBUTTON, at(HexColumnOf(digits, 15), 0));
    // The release carries the point 0, 0, over neither byte, and the selection must stay as the
    // last move left it.
    SendMessageW(hex.Handle(), WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(hex.Selection().Begin(), 15u);
    EXPECT_EQ(hex.Selection().End(), 19u);
}

TEST_F(HexViewTest, NewDataStartsAtTheTopAndNoDataIsAnEmptyView) {
    hex.SetData(Counting(100000));
    SendMessageW(hex.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA * 2)), 0);
    EXPECT_GT(hex.TopRow(), 0u);
    // A null pointer is valid input and means no data; both the scroll position and the selection
    // go back to zero.
    hex.SetData(nullptr);
    EXPECT_EQ(hex.TopRow(), 0u);
    EXPECT_EQ(hex.Selection().End(), 0u);
    // Ctrl stays held to the end of the test. With no bytes, going to the end, selecting all and
    // copying must each be harmless, and the copy handler is not to be called with an empty text.
    HeldKeys ctrl{VK_CONTROL};
    Key(VK_END);
    Key('A');
    Key('C');
    EXPECT_TRUE(copied.empty());
    UpdateWindow(hex.Handle());
    // Without this flag a dialog's keyboard handling would take the arrow keys for moving between
    // controls. Other flags may be set too, so just this bit is compared.
    EXPECT_EQ(SendMessageW(hex.Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

class TextViewTest : public ViewFixture {
protected:
    // The fixed-pitch font makes each Latin character one average width wide, which the mouse test
    // counts on when it turns columns into pixels.
    void SetUp() override {
        view.Create(app, parent_, 9, WS_VISIBLE);
        MoveWindow(view.Handle(), 0, 0, 480, 200, TRUE);
        SendMessageW(view.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), TRUE);
        view.SetCopyHandler([this](std::u16string_view text) { copied.emplace_back(text); });
        SetFocus(view.Handle());
    }
    void TearDown() override { DestroyWindow(view.Handle()); }
    void Key(int key) { SendMessageW(view.Handle(), WM_KEYDOWN, key, 0); }
    // Ctrl is down only while this one key is handled, so the next plain Key() is sent without it.
    void CtrlKey(int key) {
        HeldKeys ctrl{VK_CONTROL};
        Key(key);
    }
    void ShiftKey(int key) {
        HeldKeys shift{VK_SHIFT};
        Key(key);
    }
    TextViewWindow view;
    std::vector<std::u16string> copied;
};

TEST_F(TextViewTest, LinesEndAtEachKindOfBreakAndTheWholeTextIsItsWindowText) {
    view.SetText(u"one\r\ntwo\nthree\rfour");
    // CR LF counts as one break, a lone LF and a lone CR as one each: three breaks, four lines.
    // The breaks stay in the text as they came, so its length is 3 + 2 + 3 + 1 + 5 + 1 + 4 = 19.
    EXPECT_EQ(view.LineCount(), 4u);
    wchar_t buffer[64] = {};
    EXPECT_EQ(SendMessageW(view.Handle(), WM_GETTEXTLENGTH, 0, 0), 19);
    EXPECT_EQ(SendMessageW(view.Handle(), WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer)), 19);
    EXPECT_STREQ(buffer, L"one\r\ntwo\nthree\rfour");
    // The size passed with WM_GETTEXT includes the closing null, so room for 4 gives 3 characters.
    EXPECT_EQ(SendMessageW(view.Handle(), WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3) << "cut to the buffer";
    EXPECT_STREQ(buffer, L"one");
    UpdateWindow(view.Handle());
}

TEST_F(TextViewTest, KeysMoveOverLineBreaksAndPairsAndCtrlCCopiesTheSelection) {
    view.SetText(u"ab\r\n\U0001F600x\r\n日本語");
    // Offsets in UTF-16 units: a and b at 0 and 1, CR LF at 2 and 3, the pair at 4 and 5, x at 6,
    // CR LF at 7 and 8, the three kanji at 9 to 11. End stops at 2, before the break.
    Key(VK_END);
    ShiftKey(VK_RIGHT);  // over the CR LF: one step
    EXPECT_EQ(view.SelectionBegin(), 2u);
    EXPECT_EQ(view.SelectionEnd(), 4u);
    ShiftKey(VK_RIGHT);  // over the surrogate pair: one step
    EXPECT_EQ(view.SelectionEnd(), 6u);
    CtrlKey('C');
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0], u"\r\n\U0001F600");
    // Down keeps the column: two cells in (after the pair) is after 日.
    Key(VK_DOWN);
    // The caret was at 6, two cells into its line because the emoji is two cells wide. The first
    // kanji fills two cells as well, so the same place below is 9 + 1 = 10. Counting characters
    // instead of cells would not explain this for wide and narrow text mixed.
    EXPECT_EQ(view.SelectionBegin(), 10u);
    CtrlKey(VK_END);
    EXPECT_EQ(view.SelectionBegin(), 12u);
    CtrlKey('A');
    CtrlKey('C');
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[1], u"ab\r\n\U0001F600x\r\n日本語");
}

TEST_F(TextViewTest, AMillionCharacterLineScrollsToItsEndAndTheMouseSelects) {
    std::u16string line(1024 * 1024, u'x');
    line += u"END";
    view.SetText(line + u"\r\nsecond");
    CtrlKey(VK_HOME);
    Key(VK_END);
    // The line is 1,048,579 characters long, and End stops before its CR LF.
    EXPECT_EQ(view.SelectionBegin(), line.size());
    SCROLLINFO info = ScrollInfoFor(SIF_POS | SIF_RANGE);
    GetScrollInfo(view.Handle(), SB_HORZ, &info);
    EXPECT_GT(info.nPos, 1000000) << "scrolled to the end of the line";
    UpdateWindow(view.Handle());  // paints only the end of the line

    // Scrolls back to the left edge; the pixel columns used below are text columns only while
    // nothing is scrolled sideways.
    CtrlKey(VK_HOME);
    const TEXTMETRICW tm = [&] {
        HDC dc = GetDC(view.Handle());
        HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
        TEXTMETRICW m{};
        GetTextMetricsW(dc, &m);
        SelectObject(dc, old);
        ReleaseDC(view.Handle(), dc);
        return m;
    }();
    // Points on the second line, at the left edges of its characters 2 and 5. Here a selection
    // runs between character edges, so it takes "con" out of "second", unlike the hex view, where
    // the byte under the mouse is included.
    SendMessageW(view.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2 * tm.tmAveCharWidth, tm.tmHeight + 1));
    SendMessageW(view.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5 * tm.tmAveCharWidth, tm.tmHeight + 1));
    SendMessageW(view.Handle(), WM_LBUTTONUP, 0, 0);
    // The first 2 is the CR LF after the long line, the second the column: 1,048,583, with the end
    // at 1,048,586.
    EXPECT_EQ(view.SelectionBegin(), line.size() + 2 + 2);
    EXPECT_EQ(view.SelectionEnd(), line.size() + 2 + 5);
    EXPECT_EQ(GetCapture(), nullptr);
}

// ---- Pictures ---------------------------------------------------------------

SharedBytes Share(std::vector<std::uint8_t> bytes) {
    // Takes the vector by value and moves it in, so a temporary is not copied; the bytes are const
    // from then on.
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// A 32-bit bottom-up DIB of width x height with the pixels given (rows from the bottom).
SharedBytes Dib32(int width, int height, const std::vector<std::uint32_t>& pixels) {
    // The packed layout of a clipboard DIB: header, then pixels, with no colour table at 32 bits.
    // Rows of 4-byte pixels need no padding, so the array is copied in one piece; a positive
    // height means the bottom row comes first. The caller passes width * height pixels, which is
    // not checked: 2 x 2 gives 40 + 16 = 56 bytes.
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    std::vector<std::uint8_t> bytes(sizeof h + pixels.size() * 4);
    std::memcpy(bytes.data(), &h, sizeof h);
    std::memcpy(bytes.data() + sizeof h, pixels.data(), pixels.size() * 4);
    return Share(std::move(bytes));
}

// An 8-bit RLE DIB of width x height with a grey scale and the body given.
std::vector<std::uint8_t> Rle8(int width, int height, const std::vector<std::uint8_t>& body) {
    // The layout is a 40-byte header, 256 colours of 4 bytes, then the body at offset 1064. The
    // size of the body has to be stated in the header, since compressed data has no length that
    // follows from width and height.
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RLE8;
    h.biSizeImage = static_cast<DWORD>(body.size());
    std::vector<std::uint8_t> bytes(sizeof h + 256 * 4);
    std::memcpy(bytes.data(), &h, sizeof h);
    // Colour i is grey i, so index 0x80 is drawn as 0x808080. The fourth byte of each entry is
    // reserved and stays 0.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) bytes[sizeof h + 4 * i + c] = static_cast<std::uint8_t>(i);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Draws the picture onto a 32-bit canvas of its size and reads it back (top row first).
std::vector<std::uint32_t> Drawn(const DecodedPicture& picture) {
    const int w = picture.Width(), h = picture.Height();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the canvas top-down, so pixel 0 read back is the top left one
    // whatever the order of the source.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Without a canvas the context still holds the 1 x 1 bitmap that every new memory context
    // starts with, which is why one pixel is the target. The caller gets an empty list.
    if (!canvas) {
        // A canvas of its size does not fit in memory: drawn into one pixel.
        picture.Draw(dc, {0, 0, 1, 1});
        DeleteDC(dc);
        return {};
    }
    HGDIOBJ old = SelectObject(dc, canvas);
    picture.Draw(dc, {0, 0, w, h});
    // GDI may queue drawing calls; they must be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + w * h);
    // A bitmap still selected into a context cannot be deleted, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    // The top byte is no part of the colour and GDI may leave anything there, so it is cleared
    // before comparing.
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

TEST(Pictures, ADibIsDrawnFromTheCopyTheRightWayUp) {
    // Bottom row red, green; top row blue, white.
    DecodedPicture picture =
        DecodePicture(PictureKind::Dib, Dib32(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    ASSERT_TRUE(picture.Ok());
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Height(), 2);
    EXPECT_TRUE(AnyLineHas(picture.lines, u"BITMAPINFOHEADER"));
    // The two rows change places against the input, which began at the bottom, while the order
    // within a row stays.
    EXPECT_EQ(Drawn(picture), (std::vector<std::uint32_t>{0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}));
}

TEST(Pictures, RlePicturesAreDrawnUpToThePixelCapOfDecodedPictures) {
    // Bottom row: two white, two black; top row: four grey.
    DecodedPicture small =
        DecodePicture(PictureKind::Dib, Share(Rle8(4, 2, {2, 0xFF, 2, 0, 0, 0, 4, 0x80, 0, 1})));
    // The body is pairs of count and index: 2 of 0xFF, 2 of 0, then 0, 0 ends the row, 4 of 0x80
    // fill the next, and 0, 1 ends the bitmap.
    ASSERT_TRUE(small.Ok());
    EXPECT_EQ(Drawn(small), (std::vector<std::uint32_t>{0x808080, 0x808080, 0x808080, 0x808080, 0xFFFFFF, 0xFFFFFF,
                                                         0, 0}));
    // 32 Mi pixels, the same cap as a PNG's; one column more is refused.
    EXPECT_TRUE(DecodePicture(PictureKind::Dib, Share(Rle8(8192, 4096, {0, 1}))).Ok());
    // 8192 * 4096 is 33,554,432, just allowed; 8193 * 4096 is 4,096 more. Both bodies hold just
    // the end mark, so it is the stated size that decides and not the length of the data.
    DecodedPicture wider = DecodePicture(PictureKind::Dib, Share(Rle8(8193, 4096, {0, 1})));
    EXPECT_FALSE(wider.Ok());
    EXPECT_TRUE(AnyLineHas(wider.lines, u"8193 × 4096 ピクセルは大きすぎて表示できません"));
}

TEST(Pictures, APngIsDecodedByTheImagingComponentOverTheWindowColour) {
    const std::vector<std::uint8_t> png{
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
        0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03,
        0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // WIC is reached through COM, which must be started on this thread first. Declared before the
    // picture, it is also ended after the picture is gone.
    const ComApartment com;
    DecodedPicture picture = DecodePicture(PictureKind::Png, Share(png));
    ASSERT_TRUE(picture.Ok()) << (picture.lines.empty() ? "" : std::string(picture.lines.back().begin(),
                                                                            picture.lines.back().end()));
    EXPECT_TRUE(AnyLineHas(picture.lines, u"2 × 1"));
    EXPECT_TRUE(AnyLineHas(picture.lines, u"ビット数: 32"));
    const std::vector<std::uint32_t> pixels = Drawn(picture);
    EXPECT_EQ(pixels[0], 0xFF0000u);  // opaque red
    // Half-transparent blue over the window's colour.
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    // A canvas pixel is 0xRRGGBB, so red needs no mask once Drawn() has cleared the top byte. A
    // COLORREF has red lowest, hence the macros for the window's colour.
    const int blue = static_cast<int>(pixels[1] & 0xFF), red = static_cast<int>(pixels[1] >> 16);
    // An alpha of 128 leaves 127/255 of the background: over white, blue is 128 + 127 = 255 and
    // red 127. The tolerance of 2 allows for rounding in the blend.
    EXPECT_NEAR(blue, 128 + GetBValue(back) * 127 / 255, 2);
    EXPECT_NEAR(red, GetRValue(back) * 127 / 255, 2);
}

TEST(Pictures, EnhancedMetafilesArePlayedAtTheirFramesSize) {
    // With no file name the metafile is kept in memory, and with no rectangle given its frame is
    // worked out from what is drawn.
    HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    Rectangle(recorder, 0, 0, 40, 20);
    HENHMETAFILE recorded = CloseEnhMetaFile(recorder);
    // The first call, without a buffer, returns the size; the second fills it. The bytes are a
    // copy, so the handle can be deleted before decoding.
    std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(recorded, 0, nullptr));
    GetEnhMetaFileBits(recorded, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(recorded);
    DecodedPicture picture = DecodePicture(PictureKind::EnhMetafile, Share(bytes));
    ASSERT_TRUE(picture.Ok());
    // The frame is stored in hundredths of a millimetre, and the way there and back to pixels
    // rounds, hence the tolerance.
    EXPECT_NEAR(picture.Width(), 40, 2);
    EXPECT_NEAR(picture.Height(), 20, 2);
    EXPECT_TRUE(AnyLineHas(picture.lines, u"レコード"));
}

TEST(Pictures, BadDataSaysWhatIsWrongAndDrawsNothing) {
    const ComApartment com;
    std::vector<std::uint8_t> tallDib(*Dib32(2, 2, {0, 0, 0, 0}));
    tallDib[8] = 0xFF, tallDib[9] = 0xFF, tallDib[10] = 0xFF, tallDib[11] = 0x7F;  // a height of 2^31 - 1
    // The product of the two sides is about 4.6 * 10^18, far beyond 32 bits, so a size check that
    // multiplied in int would overflow.
    const std::vector<std::uint8_t> hugeRle8 = Rle8(INT_MAX, INT_MAX, {0, 1});  // only the end of the bitmap
    // Each case names a fragment its message must contain. The first has a plausible header whose
    // rows run far past its 16 bytes of pixels; the RLE one cannot be judged by its length, so its
    // stated size is what gets reported.
    const struct {
        const char* name;
        PictureKind kind;
        std::vector<std::uint8_t> bytes;
        std::u16string_view says;
    } cases[] = {
        {"pixels past the data", PictureKind::Dib, tallDib, u"画素データが足りません"},
        {"RLE8 of 2^31 - 1 squared in 2 bytes", PictureKind::Dib, hugeRle8,
         u"2147483647 × 2147483647 ピクセルは大きすぎて"},
        {"no header", PictureKind::Dib, {1, 2}, u"ヘッダーの大きさ"},
        {"a PNG WIC refuses", PictureKind::Png, {0x89, 'P', 'N', 'G', 0, 0, 0, 0}, u"読めません"},
        {"an empty PNG", PictureKind::Png, {}, u"読めません"},
        {"not a metafile", PictureKind::EnhMetafile, {1, 0, 0, 0, 8, 0, 0, 0}, u"読めません"},
    };
    for (const auto& c : cases) {
        DecodedPicture picture = DecodePicture(c.kind, Share(c.bytes));
        EXPECT_FALSE(picture.Ok()) << c.name;
        EXPECT_TRUE(AnyLineHas(picture.lines, c.says)) << c.name;
        // The result is ignored on purpose: drawing a picture that failed to decode simply has to
        // return.
        Drawn(picture);  // nothing to draw, and no harm done
    }
}

class PictureViewTest : public ViewFixture {
protected:
    void SetUp() override {
        view.Create(app, parent_, 8, WS_VISIBLE);
        MoveWindow(view.Handle(), 0, 0, 104, 104, TRUE);  // a client area of 100 x 100 inside the edge
    }
    void TearDown() override { DestroyWindow(view.Handle()); }
    PictureViewWindow view;
};

TEST_F(PictureViewTest, LargerPicturesScrollAtFullSizeOrFitTheViewKeepingTheirProportions) {
    view.SetPicture(DecodePicture(PictureKind::Dib, Dib32(400, 100, std::vector<std::uint32_t>(40000, 0x123456))));
    RECT client{};
    // The horizontal bar takes height from the 100 pixels, so the 100 rows no longer fit either.
    // The client area is therefore measured and not taken as 100.
    GetClientRect(view.Handle(), &client);  // inside the scroll bars it now has
    EXPECT_EQ(view.PictureRect().right - view.PictureRect().left, 400);
    SendMessageW(view.Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    // An arrow key scrolls 16 pixels; the rectangle is in client coordinates, so its left edge
    // goes negative.
    EXPECT_EQ(view.PictureRect().left, -16);
    SendMessageW(view.Handle(), WM_HSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(view.PictureRect().right, client.right) << "scrolls no further than the picture's edge";
    UpdateWindow(view.Handle());

    view.SetFit(true);
    GetClientRect(view.Handle(), &client);
    EXPECT_EQ(client.right, 100) << "no scroll bars when fitted";
    const RECT fitted = view.PictureRect();
    EXPECT_EQ(fitted.left, 0);
    EXPECT_EQ(fitted.right, client.right);
    // The picture is 4 to 1, so 100 pixels of width give 25 of height, and the top is (100 - 25) /
    // 2 = 37.
    EXPECT_EQ((fitted.bottom - fitted.top) * 4, client.right);
    EXPECT_EQ(fitted.top, (client.bottom - client.right / 4) / 2) << "centred";
    UpdateWindow(view.Handle());

    // A default picture stands for none: the rectangle is empty and painting must still work.
    view.SetPicture(DecodedPicture{});
    EXPECT_EQ(view.PictureRect().right, 0);
    UpdateWindow(view.Handle());
}

// Fitted, the picture is scaled once for each size it takes; a paint copies
// that. Counted, not timed: a large DIB with HALFTONE or a long metafile at
// every paint is what made the window slow.
TEST_F(PictureViewTest, AFittedPictureIsScaledOnceForEachSizeAndNewPicture) {
    // Left half red, right half blue.
    std::vector<std::uint32_t> pixels(400 * 100);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 400 < 200 ? 0xFF0000 : 0x0000FF;
    view.SetPicture(DecodePicture(PictureKind::Dib, Dib32(400, 100, pixels)));
    view.SetFit(true);
    // Marks the whole view as out of date and paints it before returning, so the counter can be
    // read straight after.
    auto paint = [&] {
        InvalidateRect(view.Handle(), nullptr, FALSE);
        UpdateWindow(view.Handle());
    };
    // Read before the first forced paint, so that the one scaling falls within the five.
    const std::size_t before = view.PictureDraws();
    for (int i = 0; i < 5; ++i) paint();
    EXPECT_EQ(view.PictureDraws(), before + 1) << "five paints, one scaling";
    const RECT fitted = view.PictureRect();
    HDC dc = GetDC(view.Handle());
    // The samples lie 5 pixels inside the edges on the middle row, well away from the centre,
    // where scaling may mix red and blue.
    const COLORREF left = GetPixel(dc, fitted.left + 5, (fitted.top + fitted.bottom) / 2);
    const COLORREF right = GetPixel(dc, fitted.right - 5, (fitted.top + fitted.bottom) / 2);
    ReleaseDC(view.Handle(), dc);
    EXPECT_EQ(left, RGB(0xFF, 0, 0)) << "the copy shows the picture";
    EXPECT_EQ(right, RGB(0, 0, 0xFF));

    // The client area becomes 200 x 100 and the fitted picture 200 x 50.
    MoveWindow(view.Handle(), 0, 0, 204, 104, TRUE);  // wider: the picture grows
    paint();
    paint();
    EXPECT_EQ(view.PictureDraws(), before + 2) << "scaled again for the new size";
    // At 200 x 120 the picture is still 200 x 50 and just moves down, from 25 to 35, so the scaled
    // copy can be used again.
    MoveWindow(view.Handle(), 0, 0, 204, 124, TRUE);  // taller only: the fitted size stays
    paint();
    EXPECT_EQ(view.PictureDraws(), before + 2);
    // The same pixels at the same size, yet a new picture: the copy must be dropped on SetPicture
    // and not kept because the size matches.
    view.SetPicture(DecodePicture(PictureKind::Dib, Dib32(400, 100, pixels)));
    paint();
    paint();
    EXPECT_EQ(view.PictureDraws(), before + 3) << "a new picture is scaled anew";
}

// The viewer's normal rectangle comes in workspace coordinates; kept as
// they came, it crept by the taskbar's size at every start.
TEST(FormatWindowPlace, TheNormalRectangleIsTakenToTheScreenByItsMonitorsWorkArea) {
    // The shift is the work area's corner less the monitor's corner, and the size stays. With the
    // bar at the left, 10 + 62 = 72. On the second monitor it is 0 across and 30 down; adding the
    // work area's -1280 itself would put the left edge at -1180 instead of 100.
    const struct {
        const char* what;
        RECT monitor, work, workspace, screen;
    } cases[] = {
        {"taskbar at the bottom", {0, 0, 1024, 768}, {0, 0, 1024, 728}, {10, 20, 410, 320}, {10, 20, 410, 320}},
        {"taskbar at the top", {0, 0, 1024, 768}, {0, 40, 1024, 768}, {10, 20, 410, 320}, {10, 60, 410, 360}},
        {"taskbar at the left", {0, 0, 1024, 768}, {62, 0, 1024, 768}, {10, 20, 410, 320}, {72, 20, 472, 320}},
        {"a second monitor on the left, its bar at the top", {-1280, 0, 0, 1024}, {-1280, 30, 0, 1024},
         {100, 0, 500, 300}, {100, 30, 500, 330}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT r = WorkspaceToScreen(c.workspace, c.monitor, c.work);
        // RECT has no comparison of its own; as vectors the four sides are compared at once and
        // printed when they differ.
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{c.screen.left, c.screen.top, c.screen.right, c.screen.bottom}));
    }
}

// The one set of format numbers every room reads by is the system's own.
TEST(FormatNumbers, AreTheSystemsOwn) {
    // The system's macros are plain ints, so they are cast to compare unsigned with unsigned.
    EXPECT_EQ(kCfText, UINT(CF_TEXT));
    EXPECT_EQ(kCfOemText, UINT(CF_OEMTEXT));
    EXPECT_EQ(kCfDib, UINT(CF_DIB));
    EXPECT_EQ(kCfUnicodeText, UINT(CF_UNICODETEXT));
    EXPECT_EQ(kCfEnhMetafile, UINT(CF_ENHMETAFILE));
    EXPECT_EQ(kCfHdrop, UINT(CF_HDROP));
    EXPECT_EQ(kCfLocale, UINT(CF_LOCALE));
    EXPECT_EQ(kCfDibV5, UINT(CF_DIBV5));
    // The first number RegisterClipboardFormatW gives.
    EXPECT_EQ(kFirstRegisteredFormat, 0xC000u);
    // Registering a name that is already known returns the same number, so repeated runs do not
    // use up more of the range.
    EXPECT_GE(RegisterClipboardFormatW(L"Morunami test format"), kFirstRegisteredFormat);
}

}  // namespace
