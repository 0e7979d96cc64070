#pragma once
#include <windows.h>

#include "platform/Font.h"

// A GDI font for a font description; the caller deletes it.
HFONT CreateFontFromDesc(const TFontDesc& font);
// A stored colour as GDI takes it: system colours (top bit set) resolved.
// The one place stored colours are resolved.
COLORREF ColorFromDesc(std::int32_t color);

// Owns one GDI font.
class FontHandle {
public:
    FontHandle() = default;
    explicit FontHandle(const TFontDesc& font) : font_(CreateFontFromDesc(font)) {}
    ~FontHandle() {
        if (font_) DeleteObject(font_);
    }
    FontHandle(FontHandle&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
    FontHandle& operator=(FontHandle&& other) noexcept {
        if (this != &other) {
            if (font_) DeleteObject(font_);
            font_ = other.font_;
            other.font_ = nullptr;
        }
        return *this;
    }
    FontHandle(const FontHandle&) = delete;
    FontHandle& operator=(const FontHandle&) = delete;
    HFONT Get() const { return font_; }

private:
    HFONT font_ = nullptr;
};
