#include <windows.h>

#include "platform/SystemText.h"
#include "platform/win32/Win32Util.h"

namespace {
class Win32SystemText final : public ISystemText {
public:
    std::u16string AnsiToUnicode(std::string_view bytes) const override {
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

private:
    // The calls take a DWORD length; map in chunks so huge texts are safe.
    template <class Fn>
    static void MapInChunks(std::u16string& text, Fn fn) {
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
