/*
 * Sends a format's bytes to the reader that its catalogue entry names and returns the resulting
 * text view. The overload taking a number and a name looks up the reading first, then calls the
 * other, which picks the code page from the context's locale where one is needed.
 */
#include "formatview/FormatReadings.h"

#include "formatview/FileGroup.h"
#include "formatview/HtmlFormat.h"
#include "platform/Text.h"

std::optional<TextView> ReadFormatText(FormatReading reading, Bytes data, const TextContext& context) {
    const ISystemText& system = context.system;
    switch (reading) {
        case FormatReading::None:
        case FormatReading::FileDrop: return std::nullopt;
        case FormatReading::Utf16: return ReadUnicodeText(data);
        case FormatReading::AnsiCodePage:
            return ReadCodePageText(data, CodePageForText(context.locale, false, system), system);
        case FormatReading::OemCodePage:
            return ReadCodePageText(data, CodePageForText(context.locale, true, system), system);
        case FormatReading::Locale: return ReadLocale(data, system);
        case FormatReading::Html: return ReadHtmlFormat(data);
        case FormatReading::UrlUtf16: return ReadUnicodeText(data, FormatText(kReadingUrl, {kReadingUtf16}));
        case FormatReading::UrlCodePage: {
            // Kept in a variable because the label must name the same page that decodes the bytes.
            TextCodePage page = CodePageForText(context.locale, false, system);
            return ReadCodePageText(
                data, page, system,
                FormatText(kReadingUrl, {FormatText(kReadingCodePage, {Decimal(page.codePage), page.source})}));
        }
        case FormatReading::FileGroupWide:
            // The page goes unused for wide names, which are UTF-16; it only fills the shared
            // signature.
            return FileGroupText(data, true, system, CodePageForText(context.locale, false, system));
        case FormatReading::FileGroupAnsi:
            return FileGroupText(data, false, system, CodePageForText(context.locale, false, system));
        case FormatReading::Detect: return DetectText(data);
    }
    return std::nullopt;
}

std::optional<TextView> ReadFormatText(std::uint32_t format, std::u16string_view name, Bytes data,
                                       const TextContext& context) {
    // FactsOf is called without a storage, so it assumes memory. For data held otherwise, the
    // caller has to look up the reading itself and use the first overload.
    return ReadFormatText(FactsOf(format, name).reading, data, context);
}
