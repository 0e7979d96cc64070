#pragma once
// Which reading the text view uses for a format, by its number or registered
// name, and the file name extension it is saved under.
#include <cstdint>
#include <optional>
#include <string_view>

#include "formatview/Bytes.h"
#include "formatview/TextReadings.h"
#include "platform/ClipboardSystem.h"
#include "platform/SystemText.h"

struct TextContext {
    const ISystemText& system;
    // The clipboard's CF_LOCALE, when it has one (LocaleOfBlock).
    std::optional<std::uint32_t> locale;
};

// The text view of a format; nothing when no text reading fits it.
std::optional<TextView> ReadFormatText(std::uint32_t format, std::u16string_view name, Bytes data,
                                       const TextContext& context);

// ".txt", ".html", ".rtf", ".png", ".bmp" (a DIB, saved with a file header),
// ".emf", else ".bin".
std::u16string_view DefaultExtension(std::uint32_t format, std::u16string_view name);
