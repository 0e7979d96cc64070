// Native stand-in for the Windows text services, so the portable tests run on
// Linux with the same results as on a Japanese Windows (code page 932).
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>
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

// Half-width katakana U+FF61..U+FF9F and their full-width forms; a sound mark
// that joins no katakana becomes the combining mark, so ｱﾞ shows as it did.
constexpr char16_t kFullOfHalfKana[] = {
    u'\u3002', u'\u300C', u'\u300D', u'\u3001', u'\u30FB', u'\u30F2', u'\u30A1', u'\u30A3',
    u'\u30A5', u'\u30A7', u'\u30A9', u'\u30E3', u'\u30E5', u'\u30E7', u'\u30C3', u'\u30FC',
    u'\u30A2', u'\u30A4', u'\u30A6', u'\u30A8', u'\u30AA', u'\u30AB', u'\u30AD', u'\u30AF',
    u'\u30B1', u'\u30B3', u'\u30B5', u'\u30B7', u'\u30B9', u'\u30BB', u'\u30BD', u'\u30BF',
    u'\u30C1', u'\u30C4', u'\u30C6', u'\u30C8', u'\u30CA', u'\u30CB', u'\u30CC', u'\u30CD',
    u'\u30CE', u'\u30CF', u'\u30D2', u'\u30D5', u'\u30D8', u'\u30DB', u'\u30DE', u'\u30DF',
    u'\u30E0', u'\u30E1', u'\u30E2', u'\u30E4', u'\u30E6', u'\u30E8', u'\u30E9', u'\u30EA',
    u'\u30EB', u'\u30EC', u'\u30ED', u'\u30EF', u'\u30F3', u'\u3099', u'\u309A'};
// The other signs with a narrow and a wide form: ¢ £ ¬ ¯ ¦ ¥ ₩ and the white parentheses.
constexpr std::pair<char16_t, char16_t> kOtherWidths[] = {
    {u'\u00A2', u'\uFFE0'}, {u'\u00A3', u'\uFFE1'}, {u'\u00AC', u'\uFFE2'}, {u'\u00AF', u'\uFFE3'},
    {u'\u00A6', u'\uFFE4'}, {u'\u00A5', u'\uFFE5'}, {u'\u20A9', u'\uFFE6'}, {u'\u2985', u'\uFF5F'},
    {u'\u2986', u'\uFF60'}};
constexpr char16_t kHalfKanaFirst = u'\uFF61';
constexpr char16_t kVoicedMark = u'\uFF9E', kSemiVoicedMark = u'\uFF9F';

// Full-width katakana whose voiced form is the next code point (カ -> ガ),
// and those with a semi-voiced form two further on (ハ -> パ).
bool TakesVoicedMark(char16_t c) {
    return (c >= u'\u30AB' && c <= u'\u30C2' && (c - 0x30AB) % 2 == 0) ||
           (c >= u'\u30C4' && c <= u'\u30C8' && (c - 0x30C4) % 2 == 0) ||
           (c >= u'\u30CF' && c <= u'\u30DB' && (c - 0x30CF) % 3 == 0);
}
bool TakesSemiVoicedMark(char16_t c) { return c >= u'\u30CF' && c <= u'\u30DB' && (c - 0x30CF) % 3 == 0; }

// The widths as tables over every code unit, built once: a unit's half-width
// form (with the sound mark a voiced katakana splits into), its full-width
// form, and the voiced and semi-voiced forms of each full-width katakana.
struct WidthTables {
    std::vector<char16_t> half, halfMark, full, voiced, semiVoiced;

    WidthTables() : half(0x10000), halfMark(0x10000, 0), full(0x10000), voiced(0x10000, 0), semiVoiced(0x10000, 0) {
        for (size_t c = 0; c < 0x10000; ++c) half[c] = full[c] = static_cast<char16_t>(c);
        for (char16_t c = 0x21; c <= 0x7E; ++c) {
            full[c] = static_cast<char16_t>(c + 0xFEE0);
            half[c + 0xFEE0] = c;
        }
        full[u' '] = u'\u3000';
        half[u'\u3000'] = u' ';
        // The backslash is the yen sign of Japanese fonts: it stays, both ways.
        full[u'\\'] = u'\\';
        half[u'\uFF3C'] = u'\uFF3C';
        for (const auto& [narrow, wide] : kOtherWidths) {
            full[narrow] = wide;
            half[wide] = narrow;
        }
        half[u'\u2019'] = u'\'';  // the typographic quotes become the plain ones
        half[u'\u201D'] = u'"';
        full[u'\u309B'] = u'\u3099';  // a spacing mark becomes the combining one
        full[u'\u309C'] = u'\u309A';
        for (size_t i = 0; i < std::size(kFullOfHalfKana); ++i) {
            const char16_t kana = kFullOfHalfKana[i];
            const auto halfKana = static_cast<char16_t>(kHalfKanaFirst + i);
            full[halfKana] = kana;
            half[kana] = halfKana;
            if (TakesVoicedMark(kana)) Voice(voiced, kana, halfKana, static_cast<char16_t>(kana + 1), kVoicedMark);
            if (TakesSemiVoicedMark(kana))
                Voice(semiVoiced, kana, halfKana, static_cast<char16_t>(kana + 2), kSemiVoicedMark);
        }
        Voice(voiced, u'\u30A6', u'\uFF73', u'\u30F4', kVoicedMark);  // ウ゛ is ヴ
        Voice(voiced, u'\u30EF', u'\uFF9C', u'\u30F7', kVoicedMark);  // ワ゛ is ヷ
        Voice(voiced, u'\u30F2', u'\uFF66', u'\u30FA', kVoicedMark);  // ヲ゛ is ヺ
        // ヸ and ヹ keep their full-width kana, which has no half form, and lose the mark.
        half[u'\u30F8'] = u'\u30F0';
        halfMark[u'\u30F8'] = kVoicedMark;
        half[u'\u30F9'] = u'\u30F1';
        halfMark[u'\u30F9'] = kVoicedMark;
        half[u'\u309B'] = kVoicedMark;  // the spacing marks too
        half[u'\u309C'] = kSemiVoicedMark;
    }

private:
    void Voice(std::vector<char16_t>& table, char16_t kana, char16_t halfKana, char16_t voicedKana, char16_t mark) {
        table[kana] = voicedKana;
        half[voicedKana] = halfKana;
        halfMark[voicedKana] = mark;
    }
};

const WidthTables& Widths() {
    static const WidthTables tables;
    return tables;
}

void ToHalfWidth(std::u16string_view text, std::u16string& out) {
    const WidthTables& w = Widths();
    // Sized exactly first: growing would hold two results at once.
    size_t marks = 0;
    for (char16_t c : text) marks += w.halfMark[c] != 0;
    out.reserve(text.size() + marks);
    for (char16_t c : text) {
        out.push_back(w.half[c]);
        if (w.halfMark[c]) out.push_back(w.halfMark[c]);
    }
}

// A sound mark after a katakana that takes it joins it; any other mark stays
// a mark, full-width.
void ToFullWidth(std::u16string_view text, std::u16string& out) {
    const WidthTables& w = Widths();
    for (size_t at = 0; at < text.size(); ++at) {
        const char16_t c = w.full[text[at]];
        const char16_t next = at + 1 < text.size() ? text[at + 1] : 0;
        const char16_t joined = next == kVoicedMark ? w.voiced[c] : next == kSemiVoicedMark ? w.semiVoiced[c] : 0;
        if (joined && text[at] >= kHalfKanaFirst) {
            out.push_back(joined);
            ++at;
        } else {
            out.push_back(c);
        }
    }
}

// Hiragana U+3041..U+3096 and the iteration marks ゝゞ sit 0x60 below their katakana.
bool IsShiftableHiragana(char16_t c) { return (c >= u'\u3041' && c <= u'\u3096') || c == u'\u309D' || c == u'\u309E'; }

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

    std::u16string MapWidthAndKana(std::u16string_view text, WidthKanaMapping how) const override {
        std::u16string out;
        if (how != WidthKanaMapping::FullToHalfWidth) out.reserve(text.size());  // half width sizes its own
        switch (how) {
            case WidthKanaMapping::FullToHalfWidth:
                ToHalfWidth(text, out);
                break;
            case WidthKanaMapping::HalfToFullWidth:
                ToFullWidth(text, out);
                break;
            case WidthKanaMapping::HiraganaToKatakana:
                for (char16_t c : text) out.push_back(IsShiftableHiragana(c) ? static_cast<char16_t>(c + 0x60) : c);
                break;
            case WidthKanaMapping::KatakanaToHiragana:
                for (char16_t c : text) {
                    const auto h = static_cast<char16_t>(c - 0x60);
                    out.push_back(c >= 0x60 && IsShiftableHiragana(h) ? h : c);
                }
                break;
        }
        return out;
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
