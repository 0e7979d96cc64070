/*
 * Decides how a clipboard format is read as text, which picture it holds and which extension it is
 * saved under. TableFacts looks the format up by number or by name, as if it were in memory, and
 * FactsOf then adjusts that answer to the way the data is really held. Both work on constant
 * tables and keep no state.
 */
#include "formatview/FormatCatalogue.h"

#include "formatview/Bytes.h"

namespace {
struct StandardRow {
    std::uint32_t format;
    FormatFacts facts;
};
const StandardRow kStandardRows[] = {
    {kCfText, {FormatReading::AnsiCodePage, std::nullopt, u".txt"}},
    {kCfOemText, {FormatReading::OemCodePage, std::nullopt, u".txt"}},
    {kCfUnicodeText, {FormatReading::Utf16, std::nullopt, u".txt"}},
    {kCfLocale, {FormatReading::Locale, std::nullopt, u".bin"}},
    {kCfHdrop, {FormatReading::FileDrop, std::nullopt, u".bin"}},
    {kCfDib, {FormatReading::None, PictureKind::Dib, u".bmp"}},
    {kCfDibV5, {FormatReading::None, PictureKind::Dib, u".bmp"}},
    // A picture by the way it is held (below), not by its number.
    {kCfEnhMetafile, {FormatReading::None, std::nullopt, u".emf"}},
};

// Names are compared whole, so "FileGroupDescriptor" does not catch the name ending in W, and the
// order of the rows does not matter.
struct RegisteredRow {
    std::u16string_view name;
    FormatFacts facts;
};
const RegisteredRow kRegisteredRows[] = {
    {u"HTML Format", {FormatReading::Html, std::nullopt, u".html"}},
    {u"UniformResourceLocatorW", {FormatReading::UrlUtf16, std::nullopt, u".bin"}},
    {u"UniformResourceLocator", {FormatReading::UrlCodePage, std::nullopt, u".bin"}},
    {u"FileGroupDescriptorW", {FormatReading::FileGroupWide, std::nullopt, u".bin"}},
    {u"FileGroupDescriptor", {FormatReading::FileGroupAnsi, std::nullopt, u".bin"}},
    {u"Rich Text Format", {FormatReading::Detect, std::nullopt, u".rtf"}},
    {u"Rich Text Format Without Objects", {FormatReading::Detect, std::nullopt, u".rtf"}},
    {u"RTF As Text", {FormatReading::Detect, std::nullopt, u".rtf"}},
    {u"PNG", {FormatReading::None, PictureKind::Png, u".png"}},
    {u"image/png", {FormatReading::None, PictureKind::Png, u".png"}},
};

// By number and name alone, as if held in memory.
FormatFacts TableFacts(std::uint32_t format, std::u16string_view name) {
    if (format < kFirstRegisteredFormat) {
        for (const StandardRow& row : kStandardRows)
            if (row.format == format) return row.facts;
        // A standard format without a row gets the defaults: no text view, no picture, ".bin".
        return {};
    }
    // Below the registered range a name is only what the list shows.
    for (const RegisteredRow& row : kRegisteredRows)
        if (SameAsciiName(name, row.name)) return row.facts;
    // An unlisted registered name says nothing of its contents, so the bytes are left to be
    // examined.
    return {FormatReading::Detect, std::nullopt, u".bin"};
}
}  // namespace

FormatFacts FactsOf(std::uint32_t format, std::u16string_view name, FormatStorage storage) {
    FormatFacts facts = TableFacts(format, name);
    switch (storage) {
        case FormatStorage::Memory: break;
        case FormatStorage::Bitmap:
            // A bitmap handle's own number need not have a row, so picture and extension are both
            // set here.
            facts.picture = PictureKind::Dib;
            facts.extension = u".bmp";
            facts.reading = FormatReading::None;
            break;
        case FormatStorage::EnhMetafile:
            // The extension stays as the table gave it: ".emf" for the standard number, ".bin" for
            // a number without a row.
            facts.picture = PictureKind::EnhMetafile;
            facts.reading = FormatReading::None;
            break;
        case FormatStorage::MetafilePicture:
        case FormatStorage::Palette:
        case FormatStorage::NotRendered:
        // Only the reading is cleared; picture and extension stay as looked up.
        case FormatStorage::Value: facts.reading = FormatReading::None; break;
    }
    return facts;
}
