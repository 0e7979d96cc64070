#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "clipboard/ClipboardAccess.h"
#include "clipboard/FormatCopy.h"
#include "fakes/Fakes.h"
#include "unit/FormHarness.h"

namespace {

// The fake clipboard, except that the system describes a refused open with
// whatever text the test gives.
class DescribedRefusal final : public IClipboardSystem {
public:
    DescribedRefusal(FakeClipboard& inner, std::u16string text) : inner_(inner), text_(std::move(text)) {}
    std::uint32_t askedCode = 0;
    bool Open(std::uint32_t& error) override { return inner_.Open(error); }
    void Close() override { inner_.Close(); }
    bool Empty() override { return inner_.Empty(); }
    bool IsFormatAvailable(std::uint32_t f) override { return inner_.IsFormatAvailable(f); }
    std::vector<std::uint32_t> Formats() override { return inner_.Formats(); }
    std::u16string FormatName(std::uint32_t f) override { return inner_.FormatName(f); }
    std::uint32_t RegisterFormat(std::u16string_view n) override { return inner_.RegisterFormat(n); }
    std::uint32_t SequenceNumber() override { return inner_.SequenceNumber(); }
    bool OwnsContent() override { return false; }
    std::optional<std::vector<std::uint8_t>> CopyData(std::uint32_t f) override { return inner_.CopyData(f); }
    std::optional<FormatBlock> CopyBlock(std::uint32_t f) override { return inner_.CopyBlock(f); }
    bool PutBlock(std::uint32_t f, const FormatBlock& b, bool emptyFirst) override {
        return inner_.PutBlock(f, b, emptyFirst);
    }
    ClipOwner Owner() override { return inner_.Owner(); }
    std::u16string ProcessFileName(std::uint32_t processId) override { return inner_.ProcessFileName(processId); }
    ProcessImage ProcessImagePath(std::uint32_t processId) override { return inner_.ProcessImagePath(processId); }
    ClipOwner OpenClipboardHolder() override { return inner_.OpenClipboardHolder(); }
    ClipText ReadText(std::uint32_t f, size_t max) override { return inner_.ReadText(f, max); }
    bool PutText(std::uint32_t f, std::u16string_view t, bool emptyFirst) override {
        return inner_.PutText(f, t, emptyFirst);
    }
    std::u16string ErrorText(std::uint32_t code) override {
        askedCode = code;
        return text_;
    }

private:
    FakeClipboard& inner_;
    std::u16string text_;
};

std::u16string OpenFailureMessage(ClipboardAccess& access) {
    try {
        access.BeginClipboardAccess();
    } catch (const EClipboardException& e) {
        return e.Message();
    }
    ADD_FAILURE() << "the open did not fail";
    return {};
}

TEST(ClipboardAccess, NestedAccessesOnlyCount) {
    FakeClipboard clipboard;
    ClipboardAccess access(clipboard);
    access.EndClipboardAccess();  // at 0: nothing to close
    EXPECT_EQ(clipboard.closes, 0);

    access.BeginClipboardAccess();
    access.BeginClipboardAccess();
    access.BeginClipboardAccess();
    EXPECT_EQ(clipboard.opens, 1);
    EXPECT_EQ(access.OpenCount(), 3);
    // Held by another program now: a nested access does not ask the system.
    clipboard.heldByOther = true;
    EXPECT_NO_THROW(access.ReadClipboardText());
    access.EndClipboardAccess();
    access.EndClipboardAccess();
    EXPECT_TRUE(clipboard.isOpen);
    access.EndClipboardAccess();
    EXPECT_FALSE(clipboard.isOpen);
    EXPECT_EQ(clipboard.closes, 1);
    access.EndClipboardAccess();
    EXPECT_EQ(access.OpenCount(), 0);
    EXPECT_EQ(clipboard.closes, 1);

    // A refused open leaves the count where it was; there is no retry.
    EXPECT_THROW(access.BeginClipboardAccess(), EClipboardException);
    EXPECT_EQ(access.OpenCount(), 0);
    EXPECT_EQ(clipboard.failedOpens, 1);
    clipboard.heldByOther = false;
    access.BeginClipboardAccess();
    EXPECT_EQ(access.OpenCount(), 1);
    access.EndClipboardAccess();
    EXPECT_FALSE(clipboard.isOpen);
}

TEST(ClipboardAccess, RefusedOpenNamesTheTrimmedSystemText) {
    const struct {
        std::u16string systemText, message;
    } cases[] = {
        {u"アクセスが拒否されました。\r\n", u"クリップボード アクセスが拒否されました。 を開けません"},
        {u"Access is denied.\r\n", u"クリップボード Access is denied を開けません"},
        {u"Access is denied. . \t\r\n", u"クリップボード Access is denied を開けません"},
        {u"v1.2 failed...", u"クリップボード v1.2 failed を開けません"},
        {u"  leading kept ", u"クリップボード   leading kept を開けません"},
        {u"stop!\x01\x1f ", u"クリップボード stop! を開けません"},
        {u" .\r\n", u"クリップボード  を開けません"},
        {u"", u"クリップボード  を開けません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.systemText));
        FakeClipboard clipboard;
        clipboard.heldByOther = true;
        DescribedRefusal system(clipboard, c.systemText);
        ClipboardAccess access(system);
        EXPECT_EQ(OpenFailureMessage(access), c.message);
        EXPECT_EQ(system.askedCode, 5u);  // the code of the failed open
        EXPECT_EQ(access.OpenCount(), 0);
    }
}

// Every operation that opens the clipboard gives back exactly the access it
// found, whether it succeeds or fails, alone or inside an outer access.
TEST(ClipboardAccess, EveryOperationClosesAlsoWhenItFails) {
    enum Trouble { none, refused, noMemory, setRefused };
    const struct {
        const char* name;
        Trouble trouble;
        std::function<void(ClipboardAccess&)> op;
    } cases[] = {
        {"formats", refused, [](ClipboardAccess& a) { a.ClipboardFormats(); }},
        {"read text", refused, [](ClipboardAccess& a) { a.ReadClipboardText(); }},
        {"write text", refused, [](ClipboardAccess& a) { a.WriteClipboardText(u"x"); }},
        {"write text", noMemory, [](ClipboardAccess& a) { a.WriteClipboardText(u"x"); }},
        {"write text", setRefused, [](ClipboardAccess& a) { a.WriteClipboardText(u"x"); }},
        {"clear", refused, [](ClipboardAccess& a) { a.ClearClipboard(); }},
        {"copy data", refused, [](ClipboardAccess& a) { a.CopyClipboardData(13); }},
        {"formats", none, [](ClipboardAccess& a) { a.ClipboardFormats(); }},
        {"read text", none, [](ClipboardAccess& a) { a.ReadClipboardText(); }},
        {"write text", none, [](ClipboardAccess& a) { a.WriteClipboardText(u"x"); }},
        {"clear", none, [](ClipboardAccess& a) { a.ClearClipboard(); }},
        {"copy data", none, [](ClipboardAccess& a) { a.CopyClipboardData(13); }},
    };
    for (bool outer : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " trouble " + std::to_string(c.trouble) +
                         (outer ? " inside an outer access" : ""));
            FakeClipboard clipboard;
            clipboard.PutByOther(TextContent(u"before"));
            ClipboardAccess access(clipboard);
            if (outer) access.BeginClipboardAccess();
            // Inside an outer access the clipboard is already ours: only a
            // lone operation can be refused the open.
            clipboard.heldByOther = c.trouble == refused && !outer;
            clipboard.failAlloc = c.trouble == noMemory;
            clipboard.failSetData = c.trouble == setRefused;
            bool expectFailure = c.trouble != none && !(c.trouble == refused && outer);

            bool failed = false;
            try {
                c.op(access);
            } catch (const EClipboardException&) {
                failed = true;
                EXPECT_EQ(c.trouble, refused);
            } catch (const EOutOfMemory&) {
                failed = true;
                EXPECT_EQ(c.trouble, noMemory);
            } catch (const Exception& e) {
                failed = true;
                EXPECT_EQ(c.trouble, setRefused) << U8(e.Message());
            }
            EXPECT_EQ(failed, expectFailure);
            EXPECT_EQ(access.OpenCount(), outer ? 1 : 0);
            EXPECT_EQ(clipboard.isOpen, outer);
            // No memory for the text: the content stays. Refused: nothing of ours.
            if (c.trouble == noMemory) {
                EXPECT_EQ(clipboard.Text(), u"before");
            }
            if (c.trouble == setRefused) {
                EXPECT_EQ(clipboard.Find(13), nullptr);
            }
            if (outer) access.EndClipboardAccess();
            EXPECT_FALSE(clipboard.isOpen);
            EXPECT_EQ(clipboard.opens, clipboard.closes);
        }
    }
}

TEST(ClipboardAccess, WriteReplacesTheWholeContentWithUnicodeTextOnly) {
    for (std::u16string text : {u"", u"abc", u"a\r\nb\r\n", u"\U0001F600 漢字", u"x\ry\nz"}) {
        SCOPED_TRACE(U8(text));
        FakeClipboard clipboard;
        clipboard.PutByOther({{kHtmlFormat, {1, 2, 3}}, {2, {}}, {13, FakeClipboard::TextBytes(u"old")}});
        ClipboardAccess access(clipboard);
        access.WriteClipboardText(text);
        ASSERT_EQ(FormatsOf(clipboard.entries), std::vector<std::uint32_t>{13});
        // (length + 1) units: the text and one terminating zero unit
        EXPECT_EQ(clipboard.entries[0].bytes, FakeClipboard::TextBytes(text));
        EXPECT_EQ(clipboard.entries[0].bytes.size(), (text.size() + 1) * 2);
        EXPECT_EQ(clipboard.empties, 1);
        EXPECT_FALSE(clipboard.isOpen);
    }
}

TEST(ClipboardAccess, OneOuterAccessEmptiesOnce) {
    FakeClipboard clipboard;
    clipboard.PutByOther(TextContent(u"other"));
    ClipboardAccess access(clipboard);
    {
        ClipboardAccessScope scope(access);
        access.WriteClipboardText(u"first");
        access.WriteClipboardText(u"second");
        EXPECT_EQ(clipboard.empties, 1);
        EXPECT_TRUE(clipboard.isOpen);
    }
    ASSERT_EQ(FormatsOf(clipboard.entries), (std::vector<std::uint32_t>{13, 13}));
    EXPECT_EQ(clipboard.opens, 1);
    // The mark belongs to one opening: the next access empties again.
    {
        ClipboardAccessScope scope(access);
        access.WriteClipboardText(u"third");
    }
    EXPECT_EQ(clipboard.empties, 2);
    EXPECT_EQ(clipboard.Text(), u"third");
    // A write that fails before emptying leaves the mark clear.
    {
        ClipboardAccessScope scope(access);
        clipboard.failAlloc = true;
        EXPECT_THROW(access.WriteClipboardText(u"lost"), EOutOfMemory);
        clipboard.failAlloc = false;
        access.WriteClipboardText(u"fourth");
    }
    EXPECT_EQ(clipboard.empties, 3);
    EXPECT_EQ(clipboard.Text(), u"fourth");
    EXPECT_EQ(FormatsOf(clipboard.entries), std::vector<std::uint32_t>{13});
}

TEST(ClipboardAccess, ReadTakesUnicodeTextUpToItsFirstZeroWithinTheBlock) {
    auto bytes = [](std::u16string_view units, bool oddTail = false) {
        std::vector<std::uint8_t> b(units.size() * 2);
        std::memcpy(b.data(), units.data(), b.size());
        if (oddTail) b.push_back('Z');
        return b;
    };
    const struct {
        const char* name;
        std::vector<FakeClipboard::Entry> content;
        std::u16string text;
    } cases[] = {
        {"terminated", {{13, bytes(std::u16string(u"abc\0", 4))}}, u"abc"},
        {"stops at the first zero", {{13, bytes(std::u16string(u"ab\0cd\0", 6))}}, u"ab"},
        {"no terminator: the whole block", {{13, bytes(u"abc")}}, u"abc"},
        {"an odd byte at the end is not a unit", {{13, bytes(u"ab", true)}}, u"ab"},
        {"empty block", {{13, {}}}, u""},
        {"only a zero", {{13, bytes(std::u16string(1, u'\0'))}}, u""},
        {"line breaks kept", {{13, bytes(std::u16string(u"a\r\nb\r\n\0", 7))}}, u"a\r\nb\r\n"},
        {"ANSI text only: never read", {{1, {'a', 'b', 0}}, {7, {'a', 'b', 0}}}, u""},
        {"empty clipboard", {}, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClipboard clipboard;
        clipboard.PutByOther(c.content);
        ClipboardAccess access(clipboard);
        const ClipText read = access.ReadClipboardText();
        EXPECT_EQ(read.text, c.text);
        EXPECT_EQ(read.length, c.text.size());  // each case ends at its zero or the block's end
        EXPECT_FALSE(clipboard.isOpen);
        EXPECT_EQ(clipboard.opens, 1);
    }
}

TEST(ClipboardAccess, FormatsComeInTheSystemsOrderFromOneOpen) {
    FakeClipboard clipboard;
    clipboard.PutByOther({{kHtmlFormat, {}}, {13, {}}, {2, {}}, {16, {}}});
    ClipboardAccess access(clipboard);
    EXPECT_EQ(access.ClipboardFormats(), (std::vector<std::uint32_t>{kHtmlFormat, 13, 2, 16}));
    EXPECT_EQ(clipboard.opens, 1);
    EXPECT_EQ(clipboard.closes, 1);
    // Testing formats does not open the clipboard.
    EXPECT_TRUE(access.ClipboardHasFormat(2));
    EXPECT_FALSE(access.ClipboardHasFormat(15));
    EXPECT_EQ(clipboard.opens, 1);
}

TEST(ClipboardAccess, CopyDataAndClear) {
    FakeClipboard clipboard;
    clipboard.PutByOther({{15, {1, 2, 3}}, {2, {}}, {kHtmlFormat, {}}});
    ClipboardAccess access(clipboard);
    EXPECT_EQ(access.CopyClipboardData(13), std::nullopt);
    EXPECT_EQ(access.CopyClipboardData(15), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(access.CopyClipboardData(kHtmlFormat), std::vector<std::uint8_t>());  // there, but empty
    EXPECT_EQ(clipboard.opens, 3);
    EXPECT_FALSE(clipboard.isOpen);
    access.ClearClipboard();
    EXPECT_TRUE(clipboard.entries.empty());
    EXPECT_EQ(clipboard.opens, clipboard.closes);
    EXPECT_FALSE(clipboard.isOpen);
}

// The format viewer's copy keeps the clipboard from every other program
// while it is open: only the data and the markers that say what it may read
// are read there, the CF_LOCALE of a text in the same open (a few bytes the
// system keeps beside it), and the owner's file name (which asks its
// process) once it is closed again.
TEST(FormatCopy, HoldsTheClipboardOnlyToReadTheData) {
    FakeClipboard clipboard;
    ClipboardAccess access(clipboard);
    clipboard.owner = {true, 4242, u"writer.exe"};
    clipboard.PutByOther({{1, {'a', 'b', 0}}, {16, {0x11, 0x04, 0, 0}}});
    const FormatCopy copy = CopyFormat(access, 1);
    ASSERT_EQ(copy.result, FormatCopy::Result::Copied) << U8(copy.error);
    EXPECT_EQ(copy.owner, (ClipOwner{true, 4242, u"writer.exe"}));
    EXPECT_EQ(copy.locale, std::optional<std::uint32_t>(0x0411));
    EXPECT_EQ(clipboard.fileNameLookups, std::vector<bool>{false}) << "the owner's name was asked with the clipboard open";
    EXPECT_EQ(clipboard.opens, 1);
    EXPECT_FALSE(clipboard.isOpen);
}

// A block whose reading throws what no one expects (a garbage size makes
// the vector throw length_error) is that format's failure: the copy's thread
// would otherwise end the program.
TEST(FormatCopy, AnyFailureOfTheReadIsTheCopysOwn) {
    FakeClipboard clipboard;
    ClipboardAccess access(clipboard);
    clipboard.PutByOther({{0x201, {1}}});
    clipboard.onCopyBlock = [] { throw std::length_error("vector::_M_default_append"); };
    FormatCopy copy;
    EXPECT_NO_THROW(copy = CopyFormat(access, 0x201));
    EXPECT_EQ(copy.result, FormatCopy::Result::Failed);
    EXPECT_EQ(copy.error, kFormatUnreadable);
    EXPECT_FALSE(copy.bytes);
    EXPECT_FALSE(clipboard.isOpen);
}

// A bitmap read as a 32-bit DIB: its size counted where a 32-bit size_t
// cannot wrap, and refused past what a vector holds (0x7FFFFFFF bytes in the
// 32-bit build) or what GetDIBits takes.
TEST(FormatCopy, APackedDibsSizeNeverWraps) {
    constexpr std::uint64_t k32BitVector = 0x7FFFFFFF, k64BitVector = 0x7FFFFFFFFFFFFFFF;
    const struct {
        std::int64_t width, height;
        std::uint64_t limit;
        std::optional<std::size_t> size;
    } cases[] = {
        {4, 4, k32BitVector, 40 + 64},
        {23170, 23170, k32BitVector, 40 + std::size_t(23170) * 23170 * 4},
        // 536.9 M pixels of 1 bit: the pixels fit in 0x7FFFFFFF, the header no more.
        {536870911, 1, k32BitVector, std::nullopt},
        {1, 536870911, k64BitVector, 40 + std::size_t(536870911) * 4},
        {1, 536870912, k64BitVector, std::nullopt},  // the pixels past a DWORD's signed range
        {2147483647, 2147483647, k64BitVector, std::nullopt},
        {0, 4, k32BitVector, std::nullopt},
        {4, -4, k32BitVector, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(PackedDibSize(c.width, c.height, c.limit), c.size);
    }
}

}  // namespace
