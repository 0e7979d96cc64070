/*
 * Answers what the program asks of Windows about text: conversion between code pages and UTF-16,
 * letter case, width and kana, and locale facts. One shared object without state of its own serves
 * the callers, through the interface. Conversions and kana mapping call the system twice, first
 * for the length, then to fill a string of that size. Failures show differently: an invalid code
 * page gives nullopt, a locale the system cannot describe gives zeros or an empty name, and a
 * refused kana mapping throws.
 */
#include <windows.h>

#include <climits>

#include "platform/Exception.h"
#include "platform/Text.h"

#include "platform/SystemText.h"
#include "platform/win32/Win32Util.h"

namespace {
class Win32SystemText final : public ISystemText {
public:
    std::u16string AnsiToUnicode(std::string_view bytes) const override {
        // The system call takes a length of 0 as an error, so empty input is answered here.
        if (bytes.empty()) return {};
        int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        std::u16string out(static_cast<size_t>(n), u'\0');
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                            reinterpret_cast<wchar_t*>(out.data()), n);
        return out;
    }
    std::string UnicodeToAnsi(std::u16string_view text) const override {
        if (text.empty()) return {};
        auto* w = reinterpret_cast<const wchar_t*>(text.data());
        // Characters the ANSI code page lacks come out as a near match or its default character;
        // the last null means the caller is not told.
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
        // Checked before the empty case, so an invalid code page gives nullopt even without bytes.
        if (!IsValidCodePage(codePage)) return std::nullopt;
        if (bytes.empty()) return std::u16string();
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
        // The count includes the terminating NUL: "ja-JP" returns 6 and 5 units are kept. A count
        // of 1 is an empty name and 0 a failure; both give an empty string.
        return n > 1 ? std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(n - 1)) : u"";
    }

    std::u16string MapWidthAndKana(std::u16string_view text, WidthKanaMapping how) const override {
        const DWORD flags = how == WidthKanaMapping::FullToHalfWidth   ? LCMAP_HALFWIDTH
                            : how == WidthKanaMapping::HalfToFullWidth ? LCMAP_FULLWIDTH
                            : how == WidthKanaMapping::HiraganaToKatakana ? LCMAP_KATAKANA
                                                                           : LCMAP_HIRAGANA;
        std::u16string out;
        out.reserve(text.size());
        // The call takes an int length: map a line-ended piece at a time, so
        // no katakana is cut from its sound mark nor a pair from its half.
        constexpr size_t kPiece = 1u << 20;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.size();
            if (end - at > kPiece) {
                // The search starts a full piece ahead, so a piece runs on to the next line feed:
                // with one at index 1,048,600 the first piece has 1,048,601 units. With none left,
                // the rest goes as one piece.
                const size_t lf = text.find(u'\n', at + kPiece);
                if (lf != std::u16string_view::npos) end = lf + 1;
            }
            MapPiece(text.substr(at, end - at), flags, out);
            at = end;
        }
        return out;
    }

private:
    // Appends to out, whose earlier pieces stay. The length can change, as a full-width ガ becomes
    // two half-width units, hence the measuring call. The locale is fixed, so the user's own does
    // not alter the result. The piece must not be empty; the caller's loop sees to that.
    static void MapPiece(std::u16string_view piece, DWORD flags, std::u16string& out) {
        if (piece.size() > INT_MAX) throw Exception(std::u16string(kMappingRefused));
        const auto* source = reinterpret_cast<const wchar_t*>(piece.data());
        const int length = static_cast<int>(piece.size());
        const int n = LCMapStringEx(L"ja-JP", flags, source, length, nullptr, 0, nullptr, nullptr, 0);
        if (n <= 0) throw Exception(FormatText(kMappingFailed, {SystemErrorText(GetLastError())}));
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n));
        // The target address is taken after the resize, which may have moved the string.
        if (LCMapStringEx(L"ja-JP", flags, source, length, reinterpret_cast<wchar_t*>(out.data() + at), n,
                          nullptr, nullptr, 0) != n)
            throw Exception(FormatText(kMappingFailed, {SystemErrorText(GetLastError())}));
    }
    static constexpr std::u16string_view kMappingFailed = u"文字の種類を変換できません（%s）";
    static constexpr std::u16string_view kMappingRefused = u"改行のない行が長すぎて文字の種類を変換できません";

    static unsigned LocaleNumber(LCID lcid, LCTYPE type) {
        DWORD value = 0;
        // With LOCALE_RETURN_NUMBER the system writes a DWORD into the buffer, yet its size is
        // still counted in wchar_t: 4 / 2 = 2.
        if (GetLocaleInfoW(lcid, type | LOCALE_RETURN_NUMBER, reinterpret_cast<wchar_t*>(&value),
                           sizeof value / sizeof(wchar_t)) == 0)
            return 0;
        return value;
    }

    // The calls take a DWORD length; map in chunks so huge texts are safe.
    template <class Fn>
    static void MapInChunks(std::u16string& text, Fn fn) {
        // Case mapping here keeps the length, so each chunk is rewritten where it stands:
        // 40,000,000 units go as two of 16,777,216 and one of 6,445,568.
        constexpr size_t kChunk = 1u << 24;
        for (size_t at = 0; at < text.size(); at += kChunk) {
            DWORD n = static_cast<DWORD>(std::min(kChunk, text.size() - at));
            fn(reinterpret_cast<wchar_t*>(text.data() + at), n);
        }
    }
};
}  // namespace

const ISystemText& SystemText() {
    // Built at the first call, and once only even if several threads arrive together.
    static const Win32SystemText instance;
    return instance;
}
