#pragma once
// The text view of a format's bytes, read the way the catalogue names for it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "formatview/Bytes.h"
#include "formatview/FormatCatalogue.h"
#include "formatview/TextReadings.h"
#include "platform/ClipboardSystem.h"
#include "platform/SystemText.h"

struct TextContext {
    const ISystemText& system;
    // The clipboard's CF_LOCALE, when it has one (LocaleOfBlock).
    std::optional<std::uint32_t> locale;
};

// Nothing for None, and for FileDrop, whose header the clipboard room reads.
std::optional<TextView> ReadFormatText(FormatReading reading, Bytes data, const TextContext& context);
// The reading of a format held in memory, by its number or registered name.
std::optional<TextView> ReadFormatText(std::uint32_t format, std::u16string_view name, Bytes data,
                                       const TextContext& context);
