#pragma once
// What the viewer knows of a format, in one table: the reading its text view
// uses, the kind of picture it holds and the extension its bytes are saved
// under. Standard formats are known by number, registered ones by name (any
// case); the way the clipboard holds the data can make a picture of it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ClipboardSystem.h"

enum class PictureKind { Dib, Png, EnhMetafile };

// How the text view reads a format's bytes.
enum class FormatReading {
    None,           // no text view
    Utf16,          // CF_UNICODETEXT
    AnsiCodePage,   // CF_TEXT: the clipboard locale's ANSI code page
    OemCodePage,    // CF_OEMTEXT: its OEM code page
    Locale,         // CF_LOCALE: a number and its name
    FileDrop,       // CF_HDROP: paths and drop point (the clipboard room reads the header)
    Html,           // "HTML Format": header fields, fragment, whole HTML
    UrlUtf16,       // "UniformResourceLocatorW"
    UrlCodePage,    // "UniformResourceLocator"
    FileGroupWide,  // "FileGroupDescriptorW"
    FileGroupAnsi,  // "FileGroupDescriptor"
    Detect,         // any other registered format: UTF-8 or UTF-16 when it is text
};

struct FormatFacts {
    FormatReading reading = FormatReading::None;
    std::optional<PictureKind> picture;
    // ".bmp" for a DIB: saved with a BMP file header put before it.
    std::u16string_view extension = u".bin";
};

// Data held other than as memory has no text view; a bitmap handle comes as
// a DIB and an enhanced metafile as its records, both pictures.
FormatFacts FactsOf(std::uint32_t format, std::u16string_view name, FormatStorage storage = FormatStorage::Memory);
