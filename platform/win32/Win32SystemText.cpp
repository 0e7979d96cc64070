/*
 * Implements ISystemText on the Win32 code page, letter case and locale calls. The byte-to-text
 * conversions call the system twice, first for the length and then to fill a string of exactly
 * that size. The case functions share MapInChunks and change the text where it lies. The object
 * has no fields, so callers can share the one instance that SystemText returns.
 */
#include <windows.h>

#include <climits>

#include "platform/SystemText.h"
#include "platform/win32/Win32Util.h"

namespace {
class Win32SystemText final : public ISystemText {
public:
    std::u16string AnsiToUnicode(std::string_view bytes) const override {
        if (bytes.empty()) return {};
        // With a null buffer the call only returns the number of UTF-16 units needed. The byte
        // count is passed explicitly, so no terminating null is counted or written.
        int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        std::u16string out(static_cast<size_t>(n), u'\0');
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                            reinterpret_cast<wchar_t*>(out.data()), n);
        return out;
    }
    std::string UnicodeToAnsi(std::u16string_view text) const override {
        if (text.empty()) return {};
        auto* w = reinterpret_cast<const wchar_t*>(text.data());
        int n = WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
        return out;
    }
    void UpperInPlace(std::u16string& text) const override {
        MapInChunks(text, CharUpperBuffW);
    }
    void LowerInPlace(std::u16string& text) const override {
        MapInChunks(text, CharLowerBuffW);
    }
    char16_t DecimalSeparator() const override {
        wchar_t buffer[8] = {};
        if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 0 && buffer[0])
            return static_cast<char16_t>(buffer[0]);
        return u'.';
    }
    std::optional<std::u16string> CodePageToUnicode(unsigned codePage, std::string_view bytes) const override {
        // No value means the bytes could not be converted, while an empty string is the valid
        // result for empty input.
        if (!IsValidCodePage(codePage)) return std::nullopt;
        if (bytes.empty()) return std::u16string();
        // The system call takes an int length, so input beyond INT_MAX bytes is converted only up
        // to that limit.
        int size = static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX));
        int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
        if (n <= 0) return std::nullopt;
        std::u16string out(static_cast<size_t>(n), u'\0');
        MultiByteToWideChar(codePage, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(out.data()), n);
        return out;
    }
    CodePages SystemCodePages() const override { return {GetACP(), GetOEMCP()}; }
    CodePages LocaleCodePages(std::uint32_t lcid) const override {
        return {LocaleNumber(lcid, LOCALE_IDEFAULTANSICODEPAGE), LocaleNumber(lcid, LOCALE_IDEFAULTCODEPAGE)};
    }
    std::u16string LocaleName(std::uint32_t lcid) const override {
        wchar_t buffer[LOCALE_NAME_MAX_LENGTH] = {};
        int n = LCIDToLocaleName(lcid, buffer, LOCALE_NAME_MAX_LENGTH, 0);
        // The count includes the terminating null: "ja-JP" gives 6, of which 5 units are kept. A
        // failure (0) or a bare terminator (1) gives an empty name.
        return n > 1 ? std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(n - 1)) : u"";
    }

private:
    static unsigned LocaleNumber(LCID lcid, LCTYPE type) {
        DWORD value = 0;
        // With LOCALE_RETURN_NUMBER the system writes a DWORD into the buffer instead of digits.
        // The size is still given in wchar_t units, here 4 / 2 = 2.
        if (GetLocaleInfoW(lcid, type | LOCALE_RETURN_NUMBER, reinterpret_cast<wchar_t*>(&value),
                           sizeof value / sizeof(wchar_t)) == 0)
            return 0;
        return value;
    }

    // The calls take a DWORD length; map in chunks so huge texts are safe.
    template <class Fn>
    static void MapInChunks(std::u16string& text, Fn fn) {
        // 16,777,216 units. A text of 20,000,000 is mapped in two calls, the second covering the
        // remaining 3,222,784.
        constexpr size_t kChunk = 1u << 24;
        for (size_t at = 0; at < text.size(); at += kChunk) {
            DWORD n = static_cast<DWORD>(std::min(kChunk, text.size() - at));
            fn(reinterpret_cast<wchar_t*>(text.data() + at), n);
        }
    }
};
}  // namespace

const ISystemText& SystemText() {
    static const Win32SystemText instance;
    return instance;
}
