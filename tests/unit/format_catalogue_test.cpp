// The catalogue of formats: the reading, picture and file extension each
// format gets, by number, registered name and the way its data is held.
#include <gtest/gtest.h>

#include <optional>

#include "formatview/FormatCatalogue.h"
#include "formatview/FormatReadings.h"
#include "platform/SystemText.h"

namespace {
using R = FormatReading;
using S = FormatStorage;
constexpr std::optional<PictureKind> kNoPicture;

TEST(FormatCatalogue, EachFormatHasItsReadingPictureAndExtension) {
    struct Case {
        std::uint32_t format;
        std::u16string_view name;
        S storage;
        R reading;
        std::optional<PictureKind> picture;
        std::u16string_view extension;
    };
    const Case cases[] = {
        {1, u"CF_TEXT", S::Memory, R::AnsiCodePage, kNoPicture, u".txt"},
        {7, u"CF_OEMTEXT", S::Memory, R::OemCodePage, kNoPicture, u".txt"},
        {13, u"CF_UNICODETEXT", S::Memory, R::Utf16, kNoPicture, u".txt"},
        {16, u"CF_LOCALE ", S::Memory, R::Locale, kNoPicture, u".bin"},
        {15, u"CF_HDROP", S::Memory, R::FileDrop, kNoPicture, u".bin"},
        {8, u"CF_DIB", S::Memory, R::None, PictureKind::Dib, u".bmp"},
        {17, u"CF_DIBV5", S::Memory, R::None, PictureKind::Dib, u".bmp"},
        {14, u"CF_ENHMETAFILE", S::EnhMetafile, R::None, PictureKind::EnhMetafile, u".emf"},
        // The display forms are pictures by the way they are held.
        {2, u"CF_BITMAP", S::Bitmap, R::None, PictureKind::Dib, u".bmp"},
        {0x82, u"CF_DSPBITMAP", S::Bitmap, R::None, PictureKind::Dib, u".bmp"},
        {0x8E, u"CF_DSPENHMETAFILE", S::EnhMetafile, R::None, PictureKind::EnhMetafile, u".bin"},
        {3, u"CF_METAFILEPICT", S::MetafilePicture, R::None, kNoPicture, u".bin"},
        {9, u"CF_PALETTE", S::Palette, R::None, kNoPicture, u".bin"},
        {2, u"CF_BITMAP", S::Memory, R::None, kNoPicture, u".bin"},
        {0x300, u"(0x0300)", S::Memory, R::None, kNoPicture, u".bin"},
        // Registered formats by name, in any case.
        {0xC010, u"HTML Format", S::Memory, R::Html, kNoPicture, u".html"},
        {0xC010, u"html format", S::Memory, R::Html, kNoPicture, u".html"},
        {0xC011, u"Rich Text Format", S::Memory, R::Detect, kNoPicture, u".rtf"},
        {0xC011, u"Rich Text Format Without Objects", S::Memory, R::Detect, kNoPicture, u".rtf"},
        {0xC011, u"RTF As Text", S::Memory, R::Detect, kNoPicture, u".rtf"},
        {0xC012, u"PNG", S::Memory, R::None, PictureKind::Png, u".png"},
        {0xC013, u"png", S::Memory, R::None, PictureKind::Png, u".png"},
        {0xC013, u"image/png", S::Memory, R::None, PictureKind::Png, u".png"},
        {0xC014, u"FileGroupDescriptorW", S::Memory, R::FileGroupWide, kNoPicture, u".bin"},
        {0xC015, u"FileGroupDescriptor", S::Memory, R::FileGroupAnsi, kNoPicture, u".bin"},
        {0xC016, u"UniformResourceLocatorW", S::Memory, R::UrlUtf16, kNoPicture, u".bin"},
        {0xC017, u"UniformResourceLocator", S::Memory, R::UrlCodePage, kNoPicture, u".bin"},
        {0xC018, u"Some Program's Format", S::Memory, R::Detect, kNoPicture, u".bin"},
        {0xC019, u"HTML Format ", S::Memory, R::Detect, kNoPicture, u".bin"},  // a name, not a prefix
        // A name counts only in the registered range.
        {0x0200, u"PNG", S::Value, R::None, kNoPicture, u".bin"},
        {0x0200, u"PNG", S::Memory, R::None, kNoPicture, u".bin"},
        {0x0201, u"HTML Format", S::Memory, R::None, kNoPicture, u".bin"},
        // Data not held as memory has no text view, whatever its name says.
        {1, u"CF_TEXT", S::NotRendered, R::None, kNoPicture, u".txt"},
        {0xC010, u"HTML Format", S::Palette, R::None, kNoPicture, u".html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << int(c.storage));
        const FormatFacts facts = FactsOf(c.format, c.name, c.storage);
        EXPECT_EQ(facts.reading, c.reading);
        EXPECT_EQ(facts.picture, c.picture);
        EXPECT_EQ(facts.extension, c.extension);
    }
}

// The readings the catalogue names for the clipboard room's own readers give
// no text here, and every other reading of a registered format gives one.
TEST(FormatCatalogue, TheFileDropAndNoReadingGiveNoTextView) {
    const std::vector<std::uint8_t> bytes{'a', 'b', 0};
    const TextContext context{SystemText(), std::nullopt};
    EXPECT_FALSE(ReadFormatText(R::None, bytes, context));
    EXPECT_FALSE(ReadFormatText(R::FileDrop, bytes, context));
    EXPECT_FALSE(ReadFormatText(15, u"CF_HDROP", bytes, context));
    ASSERT_TRUE(ReadFormatText(0xC020, u"Any Name", bytes, context));
    EXPECT_EQ(ReadFormatText(0xC020, u"Any Name", bytes, context)->text, u"ab");
}
}  // namespace
