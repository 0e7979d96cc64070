// The format viewer's logic against a fake clipboard and a copier whose
// copies the test completes: what it shows, how it follows the clipboard,
// private content, an owner that never answers, saving and copying one format.
#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "FormHarness.h"
#include "FormatBlock.h"
#include "clipboard/FormatCopy.h"
#include "fakes/DropBlock.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/Fakes.h"
#include "formatview/Dib.h"
#include "platform/SystemText.h"
#include "ui/FormatForm.h"

namespace {

constexpr std::uint32_t kPngFormat = 0xC101, kRtfFormat = 0xC102;

// Copies start here and complete when the test says, as the real copier's
// thread would: against the clipboard as it is then.
class FakeCopier final : public IFormatCopier {
public:
    explicit FakeCopier(ClipboardAccess& access) : access_(access) {}
    std::vector<std::uint32_t> started;
    std::vector<FormatRequest> requests;
    int outstanding = 0;
    bool cannotStart = false;  // the system gives no thread
    void Start(const FormatRequest& request) override {
        if (cannotStart) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        started.push_back(request.format);
        requests.push_back(request);
        ++outstanding;
    }
    FormatRead Finish() {
        --outstanding;
        return ReadFormat(access_, requests.back(), SystemText());
    }

private:
    ClipboardAccess& access_;
};

// The system's text services, counting the calls the window's thread makes.
class CountingText final : public ISystemText {
public:
    mutable int calls = 0;
    std::u16string AnsiToUnicode(std::string_view b) const override { return ++calls, SystemText().AnsiToUnicode(b); }
    std::string UnicodeToAnsi(std::u16string_view t) const override { return ++calls, SystemText().UnicodeToAnsi(t); }
    void UpperInPlace(std::u16string& t) const override { ++calls, SystemText().UpperInPlace(t); }
    void LowerInPlace(std::u16string& t) const override { ++calls, SystemText().LowerInPlace(t); }
    char16_t DecimalSeparator() const override { return ++calls, SystemText().DecimalSeparator(); }
    std::optional<std::u16string> CodePageToUnicode(unsigned page, std::string_view b) const override {
        return ++calls, SystemText().CodePageToUnicode(page, b);
    }
    CodePages SystemCodePages() const override { return ++calls, SystemText().SystemCodePages(); }
    CodePages LocaleCodePages(std::uint32_t lcid) const override { return ++calls, SystemText().LocaleCodePages(lcid); }
    std::u16string LocaleName(std::uint32_t lcid) const override { return ++calls, SystemText().LocaleName(lcid); }
    std::u16string MapWidthAndKana(std::u16string_view t, WidthKanaMapping how) const override {
        return ++calls, SystemText().MapWidthAndKana(t, how);
    }
};

class FakeFormatWindow final : public IFormatWindow {
public:
    std::vector<FormatPage> pages;
    void ShowPage(const FormatPage& page) override { pages.push_back(page); }
};

bool Contains(std::u16string_view text, std::u16string_view part) { return text.find(part) != text.npos; }

struct Viewer {
    FakeApplication app;
    FakeClipboard clipboard;
    ClipboardAccess access{clipboard};
    FakeCopier copier{access};
    FakeFileSystem files;
    FakeSaveDialog saveDialog;
    FakeClock clock;
    FakeTimer timer;
    FakeFormatWindow window;
    CountingText text;  // the window's thread's
    FormatForm viewer{{app, access, copier, text, files, saveDialog, clock}, window, timer};

    Viewer() {
        clipboard.registeredNames[kHtmlFormat] = kHtmlFormatName;
        clipboard.registeredNames[kPngFormat] = u"PNG";
        clipboard.registeredNames[kRtfFormat] = u"Rich Text Format";
        clipboard.owner = {true, 4242, u"writer.exe"};
    }
    const FormatPage& Open(std::uint32_t format, std::u16string_view name) {
        viewer.Open(format, name);
        viewer.CopyDone(copier.Finish());
        return viewer.Page();
    }
};

std::vector<std::uint8_t> Html(std::string_view fragment) {
    const std::string head =
        "Version:0.9\r\nStartHTML:0000000097\r\nEndHTML:0000000000\r\nStartFragment:0000000000\r\n"
        "EndFragment:0000000000\r\n";
    std::string body = "<html><body><!--StartFragment-->" + std::string(fragment) + "<!--EndFragment--></body></html>";
    std::string all = head + body;
    auto put = [&](std::string_view key, size_t value) {
        const size_t at = all.find(key) + key.size();
        std::string digits = std::to_string(value);
        all.replace(at + 10 - digits.size(), digits.size(), digits);
    };
    put("EndHTML:", all.size());
    put("StartFragment:", all.find("<!--StartFragment-->") + 20);
    put("EndFragment:", all.find("<!--EndFragment-->"));
    return std::vector<std::uint8_t>(all.begin(), all.end());
}

std::vector<std::uint8_t> SmallDib() {
    Block b;
    b.U32(40).U32(2).U32(1).U16(1).U16(24).U32(0).U32(8).U32(0).U32(0).U32(0).U32(0);
    b.U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(0).U8(0);
    return b.bytes;
}

TEST(FormatViewer, ShowsTheHeaderAndTheViewsThatFitTheFormat) {
    const struct {
        std::uint32_t format;
        std::u16string name;
        std::vector<std::uint8_t> bytes;
        std::u16string header;   // a part of the header line
        std::u16string reading;  // a part of the text view's reading; empty: no text view
        std::u16string text;     // a part of the text
        std::optional<PictureKind> picture;
    } cases[] = {
        {13, u"CF_UNICODETEXT", FakeClipboard::TextBytes(u"こんにちは"), u"13（0x000D）　CF_UNICODETEXT　グローバル メモリ　12 バイト",
         u"UTF-16LE", u"こんにちは", std::nullopt},
        {kHtmlFormat, u"HTML Format", Html("<b>bold</b>"), u"（0xC0AB）　HTML Format", u"HTML Format",
         u"<b>bold</b>", std::nullopt},
        {kRtfFormat, u"Rich Text Format", {'{', '\\', 'r', 't', 'f', '1', '}'}, u"7 バイト", u"ASCII", u"{\\rtf1}",
         std::nullopt},
        {15, u"CF_HDROP", DropBlock::Wide({u"C:\\a.txt", u"C:\\b c.txt"}).bytes, u"CF_HDROP", u"ファイル ドロップ",
         u"C:\\a.txt\r\nC:\\b c.txt\r\n", std::nullopt},
        {8, u"CF_DIB", SmallDib(), u"48 バイト", u"", u"", PictureKind::Dib},
        {kPngFormat, u"PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, u"PNG", u"", u"", PictureKind::Png},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.name));
        Viewer v;
        v.clipboard.PutByOther({{c.format, c.bytes}});
        const FormatPage& page = v.Open(c.format, c.name);
        EXPECT_EQ(page.title, c.name + u" 形式の内容");
        EXPECT_TRUE(Contains(page.header, c.header)) << U8(page.header);
        EXPECT_TRUE(Contains(page.header, u"所有者: writer.exe（プロセス ID 4242）")) << U8(page.header);
        EXPECT_TRUE(page.status.empty());
        ASSERT_TRUE(page.bytes);
        EXPECT_EQ(*page.bytes, c.bytes);
        EXPECT_EQ(page.text.has_value(), !c.reading.empty());
        if (page.text) {
            EXPECT_TRUE(Contains(page.text->reading, c.reading)) << U8(page.text->reading);
            EXPECT_TRUE(Contains(page.text->text, c.text)) << U8(page.text->text);
        }
        EXPECT_EQ(page.picture.has_value(), c.picture.has_value());
        if (page.picture && c.picture) {
            EXPECT_EQ(page.picture->kind, *c.picture);
        }
        EXPECT_TRUE(page.canSave && page.canCopy);
        EXPECT_FALSE(v.clipboard.isOpen);
    }
}

TEST(FormatViewer, HowTheDataIsHeldAndWhoOwnsIt) {
    Viewer v;
    v.clipboard.PutByOther({{kRtfFormat, {}}, {2, SmallDib()}});
    v.clipboard.storage[kRtfFormat] = FormatStorage::NotRendered;
    v.clipboard.storage[2] = FormatStorage::Bitmap;
    v.clipboard.owner = {};
    FormatPage page = v.Open(kRtfFormat, u"Rich Text Format");
    EXPECT_TRUE(Contains(page.header, kStorageNotRendered)) << U8(page.header);
    EXPECT_TRUE(Contains(page.header, u"所有者: なし")) << U8(page.header);
    EXPECT_EQ(page.status, kFormatNoData);
    EXPECT_FALSE(page.bytes || page.canSave || page.canCopy);

    // A bitmap handle comes as a DIB: a picture, saved as a .bmp.
    page = v.Open(2, u"CF_BITMAP");
    EXPECT_TRUE(Contains(page.header, kStorageBitmap)) << U8(page.header);
    ASSERT_TRUE(page.picture);
    EXPECT_EQ(page.picture->kind, PictureKind::Dib);
    v.saveDialog.answer = u"C:\\out\\bitmap.bmp";
    v.viewer.SaveExecute();
    EXPECT_EQ(v.saveDialog.offeredNames.back(), u"CF_BITMAP.bmp");
}

// A private format's value means something only to its owner: the page
// shows the number, no data, nothing to save or put back.
TEST(FormatViewer, APrivateFormatsValueIsShownAsANumber) {
    Viewer v;
    v.clipboard.PutByOther({{0x200, {0x34, 0x12, 0, 0, 0, 0, 0, 0}}});
    v.clipboard.storage[0x200] = FormatStorage::Value;
    const FormatPage page = v.Open(0x200, u"(0x0200)");
    EXPECT_TRUE(Contains(page.header, u"512（0x0200）　(0x0200)　所有者だけが解釈する値　所有者: writer.exe"))
        << U8(page.header);
    EXPECT_FALSE(Contains(page.header, u"バイト")) << U8(page.header);
    EXPECT_TRUE(Contains(page.status, u"値 0x0000000000001234（4660）")) << U8(page.status);
    EXPECT_FALSE(page.bytes || page.text || page.picture || page.canSave || page.canCopy);
}

TEST(FormatViewer, FollowsTheClipboardAndSaysWhenTheFormatIsGone) {
    Viewer v;
    v.clipboard.PutTextByOther(u"first");
    v.Open(13, u"CF_UNICODETEXT");
    v.clipboard.PutTextByOther(u"second");
    v.viewer.ClipboardChanged();
    v.viewer.CopyDone(v.copier.Finish());
    ASSERT_TRUE(v.viewer.Page().text);
    EXPECT_EQ(v.viewer.Page().text->text, u"second");

    v.clipboard.PutByOther({{kRtfFormat, {'x'}}});
    v.viewer.ClipboardChanged();
    v.viewer.CopyDone(v.copier.Finish());
    EXPECT_EQ(v.viewer.Page().status, kFormatGone);
    EXPECT_FALSE(v.viewer.Page().bytes || v.viewer.Page().text || v.viewer.Page().canSave);

    // Closed, it copies nothing more.
    v.viewer.Close();
    const size_t starts = v.copier.started.size();
    v.viewer.ClipboardChanged();
    EXPECT_EQ(v.copier.started.size(), starts);
}

// A change announced twice, or the same data put again by the same program,
// keeps the page (and so the user's selection in it); the same bytes from
// another program are news.
TEST(FormatViewer, TheSameContentAgainKeepsThePage) {
    Viewer v;
    v.clipboard.PutTextByOther(u"same");
    v.Open(13, u"CF_UNICODETEXT");
    const size_t pages = v.window.pages.size();
    auto again = [&] {
        v.viewer.ClipboardChanged();
        v.viewer.CopyDone(v.copier.Finish());
    };
    again();
    v.clipboard.PutTextByOther(u"same");
    again();
    EXPECT_EQ(v.window.pages.size(), pages);

    v.clipboard.owner = {true, 77, u"other.exe"};
    v.clipboard.PutTextByOther(u"same");
    again();
    ASSERT_EQ(v.window.pages.size(), pages + 1);
    EXPECT_TRUE(Contains(v.viewer.Page().header, u"other.exe")) << U8(v.viewer.Page().header);
    v.clipboard.PutTextByOther(u"other");
    again();
    ASSERT_EQ(v.window.pages.size(), pages + 2);
    EXPECT_EQ(v.viewer.Page().text->text, u"other");
}

// The work that grows with the data (the comparison with the page on show,
// the readings of the text) is done where the copy is made: the window's
// thread puts the parts in place and reads nothing. The same content again
// keeps one block in memory, not two.
TEST(FormatViewer, TheCopysThreadComparesAndReadsTheData) {
    Viewer v;
    v.clipboard.PutByOther({{1, {0x93, 0xfa, 0x96, 0x7b, 0}}, {16, {0x11, 0x04, 0, 0}}});
    v.viewer.Open(1, u"CF_TEXT");
    FormatRead read = v.copier.Finish();
    ASSERT_TRUE(read.text);
    EXPECT_EQ(read.text->text, u"日本");
    v.text.calls = 0;
    v.viewer.CopyDone(std::move(read));
    EXPECT_EQ(v.text.calls, 0) << "the window's thread read the data";
    ASSERT_TRUE(v.viewer.Page().text);
    EXPECT_EQ(v.viewer.Page().text->text, u"日本");
    const SharedBytes shown = v.viewer.Page().bytes;

    v.clipboard.PutByOther({{1, {0x93, 0xfa, 0x96, 0x7b, 0}}, {16, {0x11, 0x04, 0, 0}}});
    v.viewer.ClipboardChanged();
    read = v.copier.Finish();
    EXPECT_EQ(read.sameAs, shown);
    EXPECT_EQ(read.copy.bytes, shown) << "two blocks of the same data kept";
    EXPECT_FALSE(read.text);
    const size_t pages = v.window.pages.size();
    v.viewer.CopyDone(std::move(read));
    EXPECT_EQ(v.window.pages.size(), pages);
    EXPECT_EQ(v.text.calls, 0);
}

// A copy compared with a page that has since gone (the owner was said not
// to answer meanwhile) is read again, whole.
TEST(FormatViewer, ACopyComparedWithAPageSinceGoneIsReadAgain) {
    Viewer v;
    v.clipboard.PutTextByOther(u"same");
    v.Open(13, u"CF_UNICODETEXT");
    v.viewer.ClipboardChanged();
    v.clock.now += kOwnerAnswerMs;
    v.viewer.timWaitTimer();
    ASSERT_TRUE(Contains(v.viewer.Page().status, u"応答しません"));
    v.viewer.CopyDone(v.copier.Finish());
    ASSERT_EQ(v.copier.outstanding, 1);
    v.viewer.CopyDone(v.copier.Finish());
    ASSERT_TRUE(v.viewer.Page().text);
    EXPECT_EQ(v.viewer.Page().text->text, u"same");
}

// A copy whose thread cannot start says so on the page; the next change
// tries again.
TEST(FormatViewer, ACopyThatCannotStartSaysSoAndTheNextChangeTriesAgain) {
    Viewer v;
    v.clipboard.PutTextByOther(u"first");
    v.copier.cannotStart = true;
    v.viewer.Open(13, u"CF_UNICODETEXT");
    EXPECT_EQ(v.viewer.Page().status, kFormatCannotStart);
    EXPECT_FALSE(v.timer.enabled);
    v.clipboard.PutTextByOther(u"second");
    v.viewer.ClipboardChanged();
    EXPECT_EQ(v.viewer.Page().status, kFormatCannotStart);
    v.copier.cannotStart = false;
    v.viewer.ClipboardChanged();
    v.viewer.CopyDone(v.copier.Finish());
    ASSERT_TRUE(v.viewer.Page().text);
    EXPECT_EQ(v.viewer.Page().text->text, u"second");
}

// A file drop's names in a code page are read in the page of the
// clipboard's CF_LOCALE, and the reading names that page, as for CF_TEXT.
TEST(FormatViewer, AnsiDropNamesAreReadInTheCodePageOfTheClipboardsLocale) {
    Viewer v;
    v.clipboard.PutByOther({{15, DropBlock::Ansi({"caf\xE9.txt"}).bytes}, {16, {0x09, 0x04, 0, 0}}});
    const FormatPage page = v.Open(15, u"CF_HDROP");
    ASSERT_TRUE(page.text);
    EXPECT_EQ(page.text->text, u"café.txt\r\n");
    EXPECT_TRUE(Contains(page.text->reading, u"コードページ 1252")) << U8(page.text->reading);
}

TEST(FormatViewer, PrivateContentShowsNoDataAndReadsNone) {
    for (const bool viaHistoryMarker : {false, true}) {
        SCOPED_TRACE(viaHistoryMarker);
        Viewer v;
        std::vector<FakeClipboard::Entry> content{{13, FakeClipboard::TextBytes(u"secret")}};
        if (viaHistoryMarker)
            content.push_back({v.clipboard.RegisterFormat(u"CanIncludeInClipboardHistory"), {0, 0, 0, 0}});
        else
            content.push_back({v.clipboard.RegisterFormat(u"ExcludeClipboardContentFromMonitorProcessing"), {}});
        v.clipboard.PutByOther(content);
        const int readsBefore = v.clipboard.dataReads;
        const FormatPage page = v.Open(13, u"CF_UNICODETEXT");
        EXPECT_EQ(page.status, kFormatPrivate);
        EXPECT_FALSE(page.bytes || page.text || page.canSave || page.canCopy);
        EXPECT_FALSE(Contains(page.header, u"バイト")) << U8(page.header);
        // Only the marker itself may be read, never the content.
        EXPECT_LE(v.clipboard.dataReads - readsBefore, viaHistoryMarker ? 1 : 0);
        v.saveDialog.answer = u"C:\\out\\x.txt";
        v.viewer.SaveExecute();
        v.viewer.CopyExecute();
        EXPECT_TRUE(v.saveDialog.offeredNames.empty());
        EXPECT_TRUE(v.files.files.empty());
        EXPECT_EQ(v.clipboard.Text(), u"secret");
    }
}

TEST(FormatViewer, AnOwnerThatDoesNotAnswerIsNamedAndNoCopiesPileUp) {
    Viewer v;
    v.clipboard.PutTextByOther(u"late");
    v.viewer.Open(13, u"CF_UNICODETEXT");
    EXPECT_EQ(v.viewer.Page().status, kFormatReading);
    EXPECT_TRUE(v.timer.enabled);
    v.clock.now += kOwnerAnswerMs - 1;
    v.viewer.timWaitTimer();
    EXPECT_EQ(v.viewer.Page().status, kFormatReading);
    v.clock.now += 1;
    v.viewer.timWaitTimer();
    EXPECT_TRUE(Contains(v.viewer.Page().status, u"応答しません")) << U8(v.viewer.Page().status);
    EXPECT_TRUE(Contains(v.viewer.Page().header, u"writer.exe")) << U8(v.viewer.Page().header);

    // Changes meanwhile wait for the copy that is out: one thread at a time.
    v.viewer.ClipboardChanged();
    v.viewer.ClipboardChanged();
    EXPECT_EQ(v.copier.outstanding, 1);
    v.clipboard.PutTextByOther(u"answered");
    v.viewer.CopyDone(v.copier.Finish());
    EXPECT_EQ(v.copier.outstanding, 1);  // the change is read again
    v.viewer.CopyDone(v.copier.Finish());
    ASSERT_TRUE(v.viewer.Page().text);
    EXPECT_EQ(v.viewer.Page().text->text, u"answered");
    EXPECT_FALSE(v.timer.enabled);
}

TEST(FormatViewer, AnotherFormatOpenedWhileACopyIsOutIsTheOneShown) {
    Viewer v;
    v.clipboard.PutByOther({{13, FakeClipboard::TextBytes(u"text")}, {kRtfFormat, {'r'}}});
    v.viewer.Open(13, u"CF_UNICODETEXT");
    v.viewer.Open(kRtfFormat, u"Rich Text Format");
    EXPECT_EQ(v.copier.outstanding, 1);
    v.viewer.CopyDone(v.copier.Finish());  // the first one's: dropped
    EXPECT_EQ(v.viewer.Page().status, kFormatReading);
    ASSERT_EQ(v.copier.started.back(), kRtfFormat);
    v.viewer.CopyDone(v.copier.Finish());
    EXPECT_EQ(*v.viewer.Page().bytes, std::vector<std::uint8_t>{'r'});
}

TEST(FormatViewer, SavesTheBytesAsTheClipboardHoldsThem) {
    const std::vector<std::uint8_t> dib = SmallDib();
    const struct {
        std::uint32_t format;
        std::u16string name;
        std::vector<std::uint8_t> bytes;
        std::u16string offered;
        std::string saved;
    } cases[] = {
        {kHtmlFormat, u"HTML Format", {'<', 'p', '>'}, u"HTML Format.html", "<p>"},
        {kRtfFormat, u"Rich Text Format", {'{', '}'}, u"Rich Text Format.rtf", "{}"},
        {0xC200, u"a/b:c", {0, 1, 2}, u"a_b_c.bin", std::string("\0\1\2", 3)},
        {8, u"CF_DIB", dib, u"CF_DIB.bmp",
         std::string("BM\x3E\0\0\0\0\0\0\0\x36\0\0\0", 14) + std::string(dib.begin(), dib.end())},
        // A header of no known size: no file header can be made, so the bytes stay as they are.
        {8, u"CF_DIB", {7, 0, 0, 0, 1}, u"CF_DIB.bin", std::string("\7\0\0\0\1", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.offered));
        Viewer v;
        v.clipboard.registeredNames[0xC200] = u"a/b:c";
        v.clipboard.PutByOther({{c.format, c.bytes}});
        v.Open(c.format, c.name);
        v.saveDialog.answer = u"C:\\out\\saved";
        v.viewer.SaveExecute();
        EXPECT_EQ(v.saveDialog.offeredNames, std::vector<std::u16string>{c.offered});
        EXPECT_EQ(v.files.files[u"C:\\out\\saved"], c.saved);
    }
}

TEST(FormatViewer, ASaveThatFailsSaysWhereAndWhy) {
    Viewer v;
    v.clipboard.PutTextByOther(u"x");
    v.Open(13, u"CF_UNICODETEXT");
    v.files.readOnlyFolders.insert(u"C:\\ro");
    v.saveDialog.answer = u"C:\\ro\\x.txt";
    try {
        v.viewer.SaveExecute();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(Contains(e.Message(), u"C:\\ro\\x.txt")) << U8(e.Message());
    }
    v.saveDialog.answer.reset();  // cancelled: nothing written, nothing said
    v.viewer.SaveExecute();
    EXPECT_TRUE(v.files.files.empty());
}

TEST(FormatViewer, CopyingOneFormatLeavesItAloneAsTheProgramsOwnWrite) {
    Viewer v;
    v.clipboard.PutByOther({{13, FakeClipboard::TextBytes(u"t")}, {kHtmlFormat, {'<', 'b', '>'}}});
    v.Open(kHtmlFormat, u"HTML Format");
    v.viewer.CopyExecute();
    ASSERT_EQ(v.clipboard.entries.size(), 1u);
    EXPECT_EQ(v.clipboard.entries[0].format, kHtmlFormat);
    EXPECT_EQ(v.clipboard.entries[0].bytes, (std::vector<std::uint8_t>{'<', 'b', '>'}));
    EXPECT_TRUE(v.access.HoldsOwnWrite());
    EXPECT_FALSE(v.clipboard.isOpen);
}

// Ctrl+C in a view writes its selection as text: the main window takes
// that as a change like any other, but the viewer must not follow it away
// from the page the user copied from. Another program's copy after it is
// followed as ever.
TEST(FormatViewer, TheViewsOwnCopyKeepsThePage) {
    for (const bool wineCountsTheClose : {false, true}) {
        SCOPED_TRACE(wineCountsTheClose);
        Viewer v;
        v.clipboard.closeCounts = wineCountsTheClose;
        v.clipboard.PutByOther({{kRtfFormat, {0x09, 0x08, 0x17}}});
        v.Open(kRtfFormat, u"Rich Text Format");
        const size_t pages = v.window.pages.size();
        const size_t starts = v.copier.started.size();
        v.viewer.CopyText(u"09 08");
        EXPECT_EQ(v.clipboard.Text(), u"09 08");
        EXPECT_TRUE(v.access.HoldsOwnWrite());
        v.viewer.ClipboardChanged();
        EXPECT_EQ(v.copier.started.size(), starts) << "the viewer followed its own copy";
        if (v.copier.outstanding) v.viewer.CopyDone(v.copier.Finish());
        EXPECT_EQ(v.window.pages.size(), pages);
        ASSERT_TRUE(v.viewer.Page().bytes);
        EXPECT_EQ(*v.viewer.Page().bytes, (std::vector<std::uint8_t>{0x09, 0x08, 0x17}));
        EXPECT_TRUE(v.viewer.Page().status.empty()) << U8(v.viewer.Page().status);

        v.clipboard.PutByOther({{kRtfFormat, {'n', 'e', 'w'}}});
        v.viewer.ClipboardChanged();
        ASSERT_EQ(v.copier.outstanding, 1);
        v.viewer.CopyDone(v.copier.Finish());
        EXPECT_EQ(*v.viewer.Page().bytes, (std::vector<std::uint8_t>{'n', 'e', 'w'}));
    }
}

TEST(FormatViewer, TheMainWindowOpensTheSelectedFormatAndTellsOfChanges) {
    FormHarness h;
    h.clipboard.PutByOther({{13, FakeClipboard::TextBytes(u"t")}, {kHtmlFormat, {'<'}}});
    h.Changed();
    h.Tick();
    ASSERT_EQ(h.formats.items.size(), 2u);
    EXPECT_EQ(h.viewer.changes, 1);
    h.form.actShowFormat.Execute();  // nothing selected
    EXPECT_TRUE(h.viewer.shown.empty());
    h.formats.selected = 1;
    h.form.actShowFormat.Execute();
    EXPECT_EQ(h.viewer.shown, (std::vector<FakeFormatViewer::Shown>{{kHtmlFormat, u"HTML Format"}}));
}

}  // namespace
