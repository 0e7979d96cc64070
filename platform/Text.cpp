#include "platform/Text.h"

#include "platform/Exception.h"

namespace {
// The range the first continuation byte must lie in after a lead byte (the
// later ones are always 80..BF), and how many continuation bytes it takes;
// 0 for a byte that cannot start a character.
struct Utf8Lead {
    int continuations;
    unsigned char low, high;
};
Utf8Lead LeadOf(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return {1, 0x80, 0xBF};
    if (c == 0xE0) return {2, 0xA0, 0xBF};  // no overlong forms
    if (c == 0xED) return {2, 0x80, 0x9F};  // no surrogates
    if (c >= 0xE1 && c <= 0xEF) return {2, 0x80, 0xBF};
    if (c == 0xF0) return {3, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {3, 0x80, 0xBF};
    if (c == 0xF4) return {3, 0x80, 0x8F};  // nothing above U+10FFFF
    return {0, 0, 0};
}
// Whether next may be continuation byte number `taken` (from 0) after the lead.
bool Continues(const Utf8Lead& lead, int taken, unsigned char next) {
    return taken == 0 ? next >= lead.low && next <= lead.high : next >= 0x80 && next <= 0xBF;
}
}  // namespace

// Strict: a malformed sequence becomes one U+FFFD for its longest valid
// beginning, and the byte that broke it starts the next character.
std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i++]);
        if (c < 0x80) {
            out.push_back(c);
            continue;
        }
        Utf8Lead lead = LeadOf(c);
        char32_t cp = c & (0x3F >> lead.continuations);
        int taken = 0;
        for (; taken < lead.continuations && i < s.size(); ++taken, ++i) {
            unsigned char next = static_cast<unsigned char>(s[i]);
            if (!Continues(lead, taken, next)) break;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (lead.continuations == 0 || taken < lead.continuations) {
            out.push_back(u'\uFFFD');
        } else if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// A lone surrogate half has no UTF-8 form: it becomes U+FFFD, as the system's
// own conversion makes it, so the bytes are always valid UTF-8.
std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string FormatText(std::u16string_view pattern,
                          std::initializer_list<std::u16string_view> args) {
    std::u16string out;
    auto arg = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's' &&
            arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

std::u16string IntToStr(std::int64_t value) {
    std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

std::u16string TrimErrorText(std::u16string_view text) {
    size_t n = text.size();
    while (n > 0 && (text[n - 1] <= 32 || text[n - 1] == u'.')) --n;
    return std::u16string(text.substr(0, n));
}

std::u16string ErrorReportText(std::u16string_view message) {
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.') text.push_back(u'.');
    return text;
}

Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(Utf16ToUtf8(message_)) {}

EOutOfMemory::EOutOfMemory() : Exception(u"メモリが不足しています") {}

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i++]);
        if (c < 0x80) continue;
        Utf8Lead lead = LeadOf(c);
        if (lead.continuations == 0 || s.size() - i < static_cast<size_t>(lead.continuations)) return false;
        for (int taken = 0; taken < lead.continuations; ++taken, ++i)
            if (!Continues(lead, taken, static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext) {
    size_t dot = path.find_last_of(u".\\:");
    size_t end = dot != std::u16string_view::npos && path[dot] == u'.' ? dot : path.size();
    std::u16string result(path.substr(0, end));
    result += ext;
    return result;
}
