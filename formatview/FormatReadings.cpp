#include "formatview/FormatReadings.h"

#include "formatview/FileGroup.h"
#include "formatview/HtmlFormat.h"
#include "platform/Text.h"

std::optional<TextView> ReadFormatText(std::uint32_t format, std::u16string_view name, Bytes data,
                                       const TextContext& context) {
    const ISystemText& system = context.system;
    switch (format) {
        case kCfUnicodeText: return ReadUnicodeText(data);
        case kCfText: return ReadCodePageText(data, CodePageForText(context.locale, false, system), system);
        case kCfOemText: return ReadCodePageText(data, CodePageForText(context.locale, true, system), system);
        case kCfLocale: return ReadLocale(data, system);
        default: break;
    }
    if (format < kFirstRegisteredFormat) return std::nullopt;
    if (SameAsciiName(name, u"HTML Format")) return ReadHtmlFormat(data);
    if (SameAsciiName(name, u"UniformResourceLocatorW")) return ReadUnicodeText(data, FormatText(kReadingUrl, {kReadingUtf16}));
    if (SameAsciiName(name, u"UniformResourceLocator")) {
        TextCodePage page = CodePageForText(context.locale, false, system);
        return ReadCodePageText(data, page, system,
                                FormatText(kReadingUrl, {FormatText(kReadingCodePage, {Decimal(page.codePage), page.source})}));
    }
    if (SameAsciiName(name, u"FileGroupDescriptorW"))
        return FileGroupText(data, true, system, CodePageForText(context.locale, false, system));
    if (SameAsciiName(name, u"FileGroupDescriptor"))
        return FileGroupText(data, false, system, CodePageForText(context.locale, false, system));
    return DetectText(data);
}

std::u16string_view DefaultExtension(std::uint32_t format, std::u16string_view name) {
    switch (format) {
        case kCfText:
        case kCfOemText:
        case kCfUnicodeText: return u".txt";
        case kCfDib:
        case kCfDibV5: return u".bmp";
        case kCfEnhMetafile: return u".emf";
        default: break;
    }
    if (format < kFirstRegisteredFormat) return u".bin";
    if (SameAsciiName(name, u"HTML Format")) return u".html";
    if (SameAsciiName(name, u"Rich Text Format") || SameAsciiName(name, u"Rich Text Format Without Objects") ||
        SameAsciiName(name, u"RTF As Text"))
        return u".rtf";
    if (SameAsciiName(name, u"PNG") || SameAsciiName(name, u"image/png")) return u".png";
    return u".bin";
}
