// The "HTML Format" header against the data: each offset outside, negative,
// huge or out of order is marked on its own line, and no part is taken out
// through a marked offset.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "FormatBlock.h"
#include "formatview/HtmlFormat.h"
#include "platform/Text.h"

namespace {
// Builds "HTML Format" blocks with chosen faults and checks what ReadHtmlHeader records for the
// fields and what ReadHtmlFormat shows and notes. HtmlBlock computes offsets that agree with its
// own header, then lets a test replace single values, so a case differs from a good block only in
// what it names. The three constants are the bytes after the header, and their sizes give the
// expected offsets. Sizes and offsets here count UTF-8 bytes, not characters.
const std::string kBefore = "<html><body>\r\n<!--StartFragment-->";
const std::string kFragment = "<b>日本</b>";
const std::string kAfter = "<!--EndFragment-->\r\n</body></html>";

// A block as browsers write it: ten-digit offsets, so any value of ten
// characters leaves the layout as it is.
struct HtmlBlock {
    // Replacement values by field name. A name that is not in order has no effect, because only
    // the names in order are written or measured.
    std::map<std::string, std::string> values;
    // The lines to write, in sequence. Dropping a name makes the field missing; appending one adds
    // a line and moves everything behind the header.
    std::vector<std::string> order{"Version", "StartHTML", "EndHTML", "StartFragment", "EndFragment", "SourceURL"};
    std::string fragment = kFragment;

    // Works out the header's length before the offsets exist, which is possible because their
    // width is fixed. The default block gives 13 + 22 + 20 + 26 + 24 + 32 = 137 bytes.
    std::size_t HeaderSize() const {
        std::size_t n = 0;
        for (const auto& name : order) {
            auto given = values.find(name);
            // These default widths must match the default values in Build, or the generated
            // offsets would miss their targets.
            std::size_t value = given != values.end() ? given->second.size()
                                : name == "Version"   ? 3
                                : name == "SourceURL" ? 20
                                                      : 10;
            // The extra bytes are the colon and the CR LF.
            n += name.size() + 1 + value + 2;
        }
        return n;
    }
    // Zero-padded to ten digits, so a larger or smaller offset leaves the header's length
    // unchanged.
    std::string Offset(std::size_t v) const {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%010zu", v);
        return buffer;
    }
    std::string Build() const {
        std::size_t start = HeaderSize();
        std::map<std::string, std::string> v{{"Version", "0.9"},
                                             {"StartHTML", Offset(start)},
                                             {"EndHTML", Offset(start + kBefore.size() + fragment.size() + kAfter.size())},
                                             {"StartFragment", Offset(start + kBefore.size())},
                                             {"EndFragment", Offset(start + kBefore.size() + fragment.size())},
                                             {"StartSelection", Offset(start + kBefore.size())},
                                             {"EndSelection", Offset(start + kBefore.size() + fragment.size())},
                                             {"SourceURL", "https://example.jp/a"}};
        // Replacements come after the defaults were computed. One of another length is still
        // measured by HeaderSize, so the remaining offsets stay right.
        for (const auto& [name, value] : values) v[name] = value;
        std::string out;
        for (const auto& name : order) out += name + ":" + v[name] + "\r\n";
        return out + kBefore + fragment + kAfter;
    }
    std::vector<std::uint8_t> Bytes() const {
        std::string s = Build();
        return {s.begin(), s.end()};
    }
};

std::u16string Problem(const HtmlFormatInfo& info, HtmlField f) { return info[f].problem; }

TEST(FormatViewHtml, AWellFormedBlockGivesItsFieldsFragmentAndWholeHtml) {
    HtmlBlock block;
    auto bytes = block.Bytes();
    HtmlFormatInfo info = ReadHtmlHeader(bytes);
    EXPECT_EQ(info.headerEnd, block.HeaderSize());
    // The selection fields are absent from this block and still carry no problem, since they are
    // optional.
    for (std::size_t i = 0; i < kHtmlFieldCount; ++i) EXPECT_EQ(info.fields[i].problem, u"") << i;
    EXPECT_EQ(info[HtmlField::StartHTML].offset, block.HeaderSize());
    EXPECT_EQ(info[HtmlField::Version].value, u"0.9");
    EXPECT_EQ(info[HtmlField::SourceURL].value, u"https://example.jp/a");
    EXPECT_FALSE(info[HtmlField::StartSelection].present);

    TextView view = ReadHtmlFormat(bytes);
    EXPECT_TRUE(view.notes.empty());
    const std::u16string expected =
        u"Version: 0.9\r\nStartHTML: " + Utf8ToUtf16(block.Offset(block.HeaderSize())) + u"\r\n";
    EXPECT_EQ(view.text.substr(0, expected.size()), expected);
    EXPECT_NE(view.text.find(u"StartSelection: " + std::u16string(kHtmlNoneLine)), std::u16string::npos);
    const std::u16string parts = std::u16string(kHtmlFragmentCaption) + u"\r\n" + Utf8ToUtf16(kFragment) + u"\r\n" +
                                 std::u16string(kHtmlWholeCaption) + u"\r\n" + Utf8ToUtf16(kBefore + kFragment + kAfter);
    // Stops the test if the text is too short, because the subtraction in the next check would
    // wrap and substr would throw.
    ASSERT_GE(view.text.size(), parts.size());
    EXPECT_EQ(view.text.substr(view.text.size() - parts.size()), parts);
}

TEST(FormatViewHtml, EachMalformedOffsetIsMarkedOnItsOwnLine) {
    HtmlBlock good;
    // 218 bytes for the good block: a header of 137, then 34 + 13 + 34.
    const std::size_t size = good.Bytes().size();
    const std::u16string sizeText = Decimal(size);
    // 137 + 34 = 171, where the fragment starts; it ends at 184.
    const std::size_t fragmentAt = good.HeaderSize() + kBefore.size();
    struct Case {
        const char* what;
        std::map<std::string, std::string> values;
        HtmlField field;
        std::u16string problem;
        bool fragment;  // the fragment can still be taken out
        bool whole;
    };
    // The field named is the one that gets the mark, which need not be the one changed: moving
    // StartHTML past the fragment marks StartFragment, and the whole HTML can still be shown. A
    // bad fragment bound costs only the fragment, a bad HTML bound only the whole. A -1 means "no
    // context" only when both HTML offsets have it; on one of them, or on a fragment bound, it is
    // plainly negative. The huge value is ten times 2^64, too large for 64 bits.
    const Case cases[] = {
        {"end of fragment past the data", {{"EndFragment", "9999999999"}}, HtmlField::EndFragment,
         FormatText(kHtmlOutside, {sizeText}), false, true},
        {"end of HTML past the data", {{"EndHTML", good.Offset(size + 1)}}, HtmlField::EndHTML,
         FormatText(kHtmlOutside, {sizeText}), true, false},
        {"negative start of fragment", {{"StartFragment", "-000000005"}}, HtmlField::StartFragment,
         std::u16string(kHtmlNegative), false, true},
        {"-1 for a fragment", {{"StartFragment", "-000000001"}}, HtmlField::StartFragment, std::u16string(kHtmlNegative), false,
         true},
        {"only one end of the context -1", {{"StartHTML", "-000000001"}}, HtmlField::StartHTML, std::u16string(kHtmlNegative),
         true, false},
        {"huge", {{"StartHTML", "184467440737095516160"}}, HtmlField::StartHTML, std::u16string(kHtmlHuge), true, false},
        {"not a number", {{"EndHTML", "12ab"}}, HtmlField::EndHTML, std::u16string(kHtmlNotNumber), true, false},
        {"empty value", {{"EndHTML", ""}}, HtmlField::EndHTML, std::u16string(kHtmlNotNumber), true, false},
        {"fragment ends before it starts", {{"EndFragment", good.Offset(fragmentAt - 1)}}, HtmlField::EndFragment,
         FormatText(kHtmlBefore, {u"StartFragment", Decimal(fragmentAt)}), false, true},
        {"fragment starts before the HTML", {{"StartHTML", good.Offset(fragmentAt + 1)}}, HtmlField::StartFragment,
         FormatText(kHtmlBefore, {u"StartHTML", Decimal(fragmentAt + 1)}), false, true},
        {"start inside the header", {{"StartHTML", good.Offset(10)}}, HtmlField::StartHTML,
         FormatText(kHtmlInHeader, {Decimal(good.HeaderSize())}), true, false},
        {"HTML ends inside the fragment", {{"EndHTML", good.Offset(fragmentAt + 2)}}, HtmlField::EndHTML,
         FormatText(kHtmlBefore, {u"EndFragment", Decimal(fragmentAt + kFragment.size())}), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HtmlBlock block;
        block.values = c.values;
        auto bytes = block.Bytes();
        HtmlFormatInfo info = ReadHtmlHeader(bytes);
        EXPECT_EQ(Problem(info, c.field), c.problem);
        // A marked field carries no offset, so nothing can be cut out through it later.
        EXPECT_EQ(info[c.field].offset.has_value(), c.problem.empty() && c.field != HtmlField::Version);
        // One bad value must not spread: the fields compared with it stay unmarked.
        for (std::size_t i = 0; i < kHtmlFieldCount; ++i)
            if (static_cast<HtmlField>(i) != c.field) {
                EXPECT_EQ(info.fields[i].problem, u"") << i;
            }
        TextView view = ReadHtmlFormat(bytes);
        if (!c.problem.empty()) {
            std::u16string name(kHtmlFieldNames[static_cast<std::size_t>(c.field)]);
            // The line keeps the value as it was written and puts the problem behind it.
            EXPECT_NE(view.text.find(name + u": " + info[c.field].value + u"　※" + c.problem), std::u16string::npos);
        }
        // The notice has to be there exactly when the part could not be taken out, so both
        // directions are checked.
        EXPECT_EQ(view.text.find(kHtmlNoFragment) == std::u16string::npos, c.fragment);
        EXPECT_EQ(view.text.find(kHtmlNoWhole) == std::u16string::npos, c.whole);
    }
}

TEST(FormatViewHtml, MissingFieldsAndSelectionBounds) {
    HtmlBlock missing;
    // Leaves out EndFragment, which is required, and SourceURL, which is not.
    missing.order = {"Version", "StartHTML", "EndHTML", "StartFragment"};
    auto bytes = missing.Bytes();
    HtmlFormatInfo info = ReadHtmlHeader(bytes);
    EXPECT_EQ(Problem(info, HtmlField::EndFragment), kHtmlMissing);
    EXPECT_EQ(Problem(info, HtmlField::SourceURL), u"");  // optional
    EXPECT_NE(ReadHtmlFormat(bytes).text.find(kHtmlNoFragment), std::u16string::npos);

    HtmlBlock selection;
    selection.order.push_back("StartSelection");
    selection.order.push_back("EndSelection");
    // The two added lines lengthen the header, so the positions are measured after the push_back
    // calls. The values set next have the default width of ten and do not shift them again.
    const std::size_t start = selection.HeaderSize() + kBefore.size();
    const std::size_t end = start + kFragment.size();
    // The selection may start inside the fragment, but its end is one byte past EndFragment, and
    // only that end is marked.
    selection.values = {{"StartSelection", selection.Offset(start + 1)}, {"EndSelection", selection.Offset(end + 1)}};
    HtmlFormatInfo sel = ReadHtmlHeader(selection.Bytes());
    EXPECT_EQ(Problem(sel, HtmlField::StartSelection), u"");
    EXPECT_EQ(Problem(sel, HtmlField::EndSelection), FormatText(kHtmlAfter, {u"EndFragment", Decimal(end)}));

    // Both ends lie inside the fragment this time, so the only thing wrong is their order.
    selection.values = {{"StartSelection", selection.Offset(start + 3)}, {"EndSelection", selection.Offset(start + 2)}};
    EXPECT_EQ(Problem(ReadHtmlHeader(selection.Bytes()), HtmlField::EndSelection),
              FormatText(kHtmlBefore, {u"StartSelection", Decimal(start + 3)}));
}

TEST(FormatViewHtml, NoContextShowsTheFragmentAlone) {
    HtmlBlock block;
    // With -1 in both, the block declares that it has no context: a valid form, so nothing is
    // marked and the fragment is still shown.
    block.values = {{"StartHTML", "-000000001"}, {"EndHTML", "-000000001"}};
    auto bytes = block.Bytes();
    HtmlFormatInfo info = ReadHtmlHeader(bytes);
    EXPECT_TRUE(info[HtmlField::StartHTML].noContext);
    EXPECT_EQ(Problem(info, HtmlField::StartHTML), u"");
    TextView view = ReadHtmlFormat(bytes);
    EXPECT_NE(view.text.find(u"StartHTML: " + FormatText(kHtmlNoContext, {u"-000000001"})), std::u16string::npos);
    EXPECT_NE(view.text.find(kHtmlWholeNoContext), std::u16string::npos);
    EXPECT_NE(view.text.find(Utf8ToUtf16(kFragment)), std::u16string::npos);
}

TEST(FormatViewHtml, InvalidUtf8InTheFragmentIsNotedWithItsOffset) {
    HtmlBlock block;
    block.fragment = "<i>a\xFF</i>";
    auto bytes = block.Bytes();
    TextView view = ReadHtmlFormat(bytes);
    // The bad byte follows the four bytes "<i>a", at 137 + 34 + 4 = 175. Notes count from the
    // start of the block, not of the part, so both give the same number.
    const std::size_t bad = block.HeaderSize() + kBefore.size() + 4;
    ASSERT_EQ(view.notes.size(), 2u);  // the fragment and the whole HTML both hold it
    EXPECT_EQ(view.notes[0], FormatText(kHtmlFragmentNote, {FormatText(kInvalidUtf8Note, {Decimal(bad)})}));
    EXPECT_EQ(view.notes[1], FormatText(kHtmlWholeNote, {FormatText(kInvalidUtf8Note, {Decimal(bad)})}));
    // The bad byte becomes U+FFFD and the text around it is kept.
    EXPECT_NE(view.text.find(u"<i>a\uFFFD</i>"), std::u16string::npos);
}

TEST(FormatViewHtml, OddHeadersAreReadWithoutOverrun) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The second and the last entry are used again by index below, so new cases must not shift
    // them.
    const Case cases[] = {
        {"header only", "Version:0.9\r\nStartHTML:0000000010"},
        {"bare newlines", "Version:1.0\nStartHTML:68\nEndHTML:77\nStartFragment:71\nEndFragment:73\n<p>ab</p>"},
        {"a value running past the limit", "StartHTML:" + std::string(100000, '7')},
        {"no header at all", "<html>plain</html>"},
        {"a colon at the very end", "Version:"},
        {"a twice given field", "StartHTML:5\r\nStartHTML:6\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        TextView view = ReadHtmlFormat(bytes);
        EXPECT_FALSE(view.text.empty());
        HtmlFormatInfo info = ReadHtmlHeader(bytes);
        for (const auto& field : info.fields)
            if (field.offset) {
                // An offset equal to the size is allowed, since an end offset points one past the
                // last byte.
                EXPECT_LE(*field.offset, bytes.size());
            }
    }
    std::string bare = cases[1].bytes;
    HtmlFormatInfo info = ReadHtmlHeader(std::vector<std::uint8_t>(bare.begin(), bare.end()));
    // The five lines with bare LF take 12 + 13 + 11 + 17 + 15 = 68 bytes. The tag before "ab" puts
    // the fragment at 71 to 73, and the data ends at 77.
    EXPECT_EQ(info[HtmlField::StartHTML].offset, 68u);
    EXPECT_EQ(info[HtmlField::EndHTML].offset, 77u);
    EXPECT_EQ(info[HtmlField::StartFragment].offset, 71u);
    EXPECT_EQ(info[HtmlField::EndFragment].offset, 73u);
    // In the whole HTML "ab" follows a tag, so a match right after a line break can only be the
    // fragment under its caption.
    EXPECT_NE(ReadHtmlFormat(std::vector<std::uint8_t>(bare.begin(), bare.end())).text.find(u"\r\nab"),
              std::u16string::npos);

    std::string twice = cases[5].bytes;
    std::vector<std::u16string> notes;
    ReadHtmlHeader(std::vector<std::uint8_t>(twice.begin(), twice.end()), &notes);
    // 13 is where the second StartHTML line begins: 11 characters and a CR LF come before it.
    EXPECT_EQ(notes, std::vector<std::u16string>{FormatText(kHtmlTwice, {u"StartHTML", u"13"})});
    // An empty block is accepted and gets one note instead of marked fields.
    EXPECT_EQ(ReadHtmlFormat({}).notes, std::vector<std::u16string>{std::u16string(kEmptyNote)});
}
}  // namespace
