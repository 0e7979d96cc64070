// Native stand-in for the Windows text services, so the portable tests run on
// Linux with the same results as on a Japanese Windows (code page 932).
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/SystemText.h"

namespace {

// The locales the native tests meet, with the code pages Windows gives them.
struct KnownLocale {
    // Windows locale identifier, the key FindLocale searches by.
    std::uint32_t lcid;
    const char16_t* name;
    // The two numbers differ for the western locales, as 1252 and 437 for en-US, and are equal for
    // the East Asian ones, as 932 twice for ja-JP.
    CodePages pages;
};
constexpr KnownLocale kKnownLocales[] = {
    {0x0411, u"ja-JP", {932, 932}},   {0x0409, u"en-US", {1252, 437}}, {0x0809, u"en-GB", {1252, 850}},
    {0x0407, u"de-DE", {1252, 850}},  {0x040C, u"fr-FR", {1252, 850}}, {0x0419, u"ru-RU", {1251, 866}},
    {0x0804, u"zh-CN", {936, 936}},   {0x0404, u"zh-TW", {950, 950}},  {0x0412, u"ko-KR", {949, 949}},
};
// Linear search; the pointer leads into the static table, so it stays valid and nobody frees it.
// An unlisted lcid gives null, which both callers test.
const KnownLocale* FindLocale(std::uint32_t lcid) {
    for (const auto& known : kKnownLocales)
        if (known.lcid == lcid) return &known;
    return nullptr;
}

class PosixSystemText final : public ISystemText {
public:
    // A locale object of its own gives the case mapping Unicode tables without touching the locale
    // of the process.
    PosixSystemText() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
        if (!locale_) throw std::runtime_error("C.UTF-8 locale unavailable");
    }
    ~PosixSystemText() override { freelocale(locale_); }

    std::u16string AnsiToUnicode(std::string_view bytes) const override {
        // One UTF-16 unit for each input byte is enough, since a CP932 character takes one or two
        // bytes and becomes one unit.
        std::u16string out(bytes.size() + 1, u'\0');
        // iconv wants a writable input pointer, so it works on a copy.
        std::string in(bytes);
        size_t used = Convert("UTF-16LE", "CP932", in.data(), in.size(),
                              reinterpret_cast<char*>(out.data()), out.size() * 2,
                              std::string_view("\xFB\x30", 2));  // U+30FB
        // Convert counts bytes: a two-byte kana gives used = 2, hence one unit.
        out.resize(used / 2);
        return out;
    }

    std::string UnicodeToAnsi(std::u16string_view text) const override {
        // A UTF-16 unit becomes at most two bytes in CP932.
        std::string out(text.size() * 2 + 1, '\0');
        std::u16string in(text);
        size_t used = Convert("CP932", "UTF-16LE", reinterpret_cast<char*>(in.data()),
                              in.size() * 2, out.data(), out.size(), "?");
        out.resize(used);
        return out;
    }

    // Maps unit by unit, so the length never changes. Surrogates stay as they are, since half a
    // pair is not a character that could be mapped.
    void UpperInPlace(std::u16string& text) const override {
        for (auto& c : text)
            if (c < 0xD800 || c > 0xDFFF) c = static_cast<char16_t>(towupper_l(c, locale_));
    }
    void LowerInPlace(std::u16string& text) const override {
        for (auto& c : text)
            if (c < 0xD800 || c > 0xDFFF) c = static_cast<char16_t>(towlower_l(c, locale_));
    }
    char16_t DecimalSeparator() const override { return u'.'; }

    std::optional<std::u16string> CodePageToUnicode(unsigned codePage, std::string_view bytes) const override {
        // Wide enough for "CP" with a ten-digit number and the terminator, 13 characters.
        char name[16];
        if (codePage == 65001) std::snprintf(name, sizeof name, "UTF-8");
        else if (codePage == 20127) std::snprintf(name, sizeof name, "ASCII");
        else if (codePage >= 28591 && codePage <= 28599) std::snprintf(name, sizeof name, "ISO-8859-%u", codePage - 28590);
        else if (codePage == 1200 || codePage == 1201) return std::nullopt;  // not byte code pages
        else std::snprintf(name, sizeof name, "CP%u", codePage);
        // Convert throws when iconv does not know a name. Here an unknown page is an ordinary
        // answer, so it is tried first and reported as nullopt.
        iconv_t probe = iconv_open("UTF-16LE", name);
        if (probe == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
        iconv_close(probe);
        std::u16string out(bytes.size() + 1, u'\0');
        std::string in(bytes);
        // Both fallbacks are UTF-16LE, low byte first: U+30FB for 932, as in AnsiToUnicode, and
        // U+FFFD for other pages.
        std::string_view fallback = codePage == 932 ? std::string_view("\xFB\x30", 2) : std::string_view("\xFD\xFF", 2);
        size_t used = Convert("UTF-16LE", name, in.data(), in.size(), reinterpret_cast<char*>(out.data()),
                              out.size() * 2, fallback);
        out.resize(used / 2);
        return out;
    }
    CodePages SystemCodePages() const override { return {932, 932}; }
    CodePages LocaleCodePages(std::uint32_t lcid) const override {
        const KnownLocale* known = FindLocale(lcid);
        // An unknown lcid gives a value-initialized CodePages; LocaleName answers with an empty
        // string.
        return known ? known->pages : CodePages{};
    }
    std::u16string LocaleName(std::uint32_t lcid) const override {
        const KnownLocale* known = FindLocale(lcid);
        return known ? known->name : u"";
    }

private:
    // Converts, replacing what cannot be converted by `fallback` (already in the
    // target encoding) and skipping one input unit; returns the bytes written.
    static size_t Convert(const char* to, const char* from, char* in, size_t inLeft, char* out,
                          size_t outSize, std::string_view fb) {
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
        size_t outLeft = outSize;
        char* o = out;
        // Skipping must keep to whole units: a single byte dropped from UTF-16 would shift the
        // rest of the text.
        size_t unit = std::string_view(from) == "UTF-16LE" ? 2 : 1;
        while (inLeft > 0) {
            // iconv moves in and o and lowers both counts itself, also when it fails, so the next
            // round goes on from the place where it stopped.
            if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) break;
            if (outLeft < fb.size() + 8) break;
            // Invalid or incomplete input: emit the default character, skip a unit.
            for (char c : fb) *o++ = c, --outLeft;
            // An odd byte at the end is shorter than a unit; without the limit inLeft would wrap
            // around.
            size_t skip = std::min(unit, inLeft);
            in += skip;
            inLeft -= skip;
        }
        iconv_close(cd);
        return outSize - outLeft;
    }

    locale_t locale_;
};

}  // namespace

const ISystemText& SystemText() {
    // Built on the first call; if the constructor throws, that caller gets the exception and the
    // next call tries again.
    static const PosixSystemText instance;
    return instance;
}
