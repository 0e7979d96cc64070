/*
 * Checks how a clipboard format number becomes the text shown for it, and how those texts fill the
 * list. GetClipFormatName is called directly for the order of its sources: a fixed table first,
 * then the system's registered name, then the number in hex. The list is tested once through a
 * clipboard change left to settle and once by calling ListClipFormats on a list that refuses
 * lines.
 */
#include <gtest/gtest.h>

#include <map>

#include "clipboard/FormatNames.h"
#include "unit/FormHarness.h"

namespace {

const std::map<std::uint32_t, std::u16string> kOwnNames = {
    {1, u"CF_TEXT"},           {2, u"CF_BITMAP"},        {3, u"CF_METAFILEPICT"},
    {4, u"CF_SYLK"},           {5, u"CF_DIF"},           {6, u"CF_TIFF"},
    {7, u"CF_OEMTEXT"},        {8, u"CF_DIB"},           {9, u"CF_PALETTE"},
    {10, u"CF_PENDATA"},       {11, u"CF_RIFF"},         {12, u"CF_WAVE"},
    {13, u"CF_UNICODETEXT"},   {14, u"CF_ENHMETAFILE"},  {15, u"CF_HDROP"},
    {16, u"CF_LOCALE "},       {17, u"CF_DIBV5"},        {18, u"CF_MAX_XP"},
    {128, u"CF_OWNERDISPLAY"}, {129, u"CF_DSPTEXT"},     {130, u"CF_DSPBITMAP"},
    {131, u"CF_DSPMETAFILEPICT"}, {142, u"CF_DSPENHMETAFILE"},
};

// Every 16-bit number: the 23 own names win even where the system has a name;
// every other number, 0 and 132 to 141 among them, is the system's.
TEST(FormatNames, OwnTableForTwentyThreeNumbersSystemForTheRest) {
    FormHarness w;
    // Numbers in the table get a system name too, so asking the system first would give "system 1"
    // for 1 instead of CF_TEXT and fail.
    for (std::uint32_t f = 0; f <= 0xFFFF; ++f) w.clipboard.registeredNames[f] = u"system " + IntToStr(f);
    for (std::uint32_t f = 0; f <= 0xFFFF; ++f) {
        auto own = kOwnNames.find(f);
        std::u16string expected = own != kOwnNames.end() ? own->second : u"system " + IntToStr(f);
        ASSERT_EQ(w.form.GetClipFormatName(f), expected) << f;
    }
    // A map silently drops a repeated key, so the count catches a number entered twice; the length
    // of entry 16 pins its trailing space, nine characters and a blank.
    EXPECT_EQ(kOwnNames.size(), 23u);
    EXPECT_EQ(kOwnNames.at(16).size(), 10u);
}

TEST(FormatNames, SystemNameAsReturnedOrTheNumberWhenThereIsNone) {
    const struct {
        std::uint32_t format;
        std::u16string registered;  // empty: the system has no name
        std::u16string shown;
    } cases[] = {
        {kHtmlFormat, kHtmlFormatName, kHtmlFormatName},
        {0xC00E, u"  Rich Text Format ", u"  Rich Text Format "},
        {0xC123, u"日本語の形式", u"日本語の形式"},
        {0xC200, std::u16string(260, u'n'), std::u16string(260, u'n')},
        {0, u"", u"(0x0000)"},
        {19, u"", u"(0x0013)"},
        {0x85, u"", u"(0x0085)"},
        {0x200, u"", u"(0x0200)"},
        {0xFFFF, u"", u"(0xFFFF)"},
        {0xC0DE, u"", u"(0xC0DE)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        FormHarness w;
        // A row without a name needs the number unregistered whatever the harness set up; 0x85
        // then gives "(0x0085)", padded to four digits.
        w.clipboard.registeredNames.erase(c.format);
        if (!c.registered.empty()) w.clipboard.registeredNames[c.format] = c.registered;
        EXPECT_EQ(w.form.GetClipFormatName(c.format), c.shown);
    }
}

TEST(FormatNames, ListKeepsTheEnumerationOrder) {
    FormHarness w;
    w.formats.items = {u"stale"};
    const int opensBefore = w.clipboard.opens;
    // The numbers neither rise nor fall, so a sorted list would fail. 136 lies in the table's gap
    // between 131 and 142, hence "(0x0088)".
    w.OtherCopies({{kHtmlFormat, {}}, {16, {}}, {13, {}}, {0xC0DE, {}}, {2, {}}, {1, {}}, {136, {}}});
    w.Settle();
    EXPECT_EQ(w.formats.items,
              (std::vector<std::u16string>{kHtmlFormatName, u"CF_LOCALE ", u"CF_UNICODETEXT",
                                           u"(0xC0DE)", u"CF_BITMAP", u"CF_TEXT", u"(0x0088)"}));
    // One open for the count, every format and the text: another program
    // cannot write in between, so they describe one content.
    EXPECT_EQ(w.clipboard.opens - opensBefore, 1);
    EXPECT_FALSE(w.clipboard.isOpen);

    w.OtherCopies({});
    w.Settle();
    EXPECT_TRUE(w.formats.items.empty());
}

// A failure at position i leaves i lines and escapes.
TEST(FormatNames, ListFailureLeavesTheLinesBeforeIt) {
    const std::vector<std::u16string> names = {u"CF_UNICODETEXT", u"CF_LOCALE ", u"CF_TEXT", u"CF_OEMTEXT"};
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE("list refuses line " + std::to_string(i));
        FormHarness w;
        // With room for i lines, the insert at index i is the first to fail: at 2, the lines for
        // 13 and 16 stay and CF_TEXT is refused.
        w.formats.capacity = i;
        std::u16string message;
        try {
            w.form.ListClipFormats({13, 16, 1, 7});
            ADD_FAILURE() << "the listing did not fail";
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, kListInsertMessage);
        EXPECT_EQ(w.formats.items, std::vector<std::u16string>(names.begin(), names.begin() + i));
    }
}

}  // namespace
