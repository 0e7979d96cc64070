/*
 * Turns a clipboard format number into the name to display, trying the fixed table first, then the
 * system's name, then the number itself.
 */
#include "clipboard/FormatNames.h"

#include <cstdio>

std::u16string ClipFormatName(IClipboardSystem& system, std::uint32_t format) {
    switch (format) {
        case 1: return u"CF_TEXT";
        case 2: return u"CF_BITMAP";
        case 3: return u"CF_METAFILEPICT";
        case 4: return u"CF_SYLK";
        case 5: return u"CF_DIF";
        case 6: return u"CF_TIFF";
        case 7: return u"CF_OEMTEXT";
        case 8: return u"CF_DIB";
        case 9: return u"CF_PALETTE";
        case 10: return u"CF_PENDATA";
        case 11: return u"CF_RIFF";
        case 12: return u"CF_WAVE";
        case 13: return u"CF_UNICODETEXT";
        case 14: return u"CF_ENHMETAFILE";
        case 15: return u"CF_HDROP";
        case 16: return u"CF_LOCALE ";  // the trailing space is the name as it has always been shown
        case 17: return u"CF_DIBV5";
        case 18: return u"CF_MAX_XP";
        case 128: return u"CF_OWNERDISPLAY";
        case 129: return u"CF_DSPTEXT";
        case 130: return u"CF_DSPBITMAP";
        case 131: return u"CF_DSPMETAFILEPICT";
        case 142: return u"CF_DSPENHMETAFILE";
        default: break;
    }
    // Reached only by numbers outside the table, so a predefined format keeps its constant's name
    // whatever the system would answer.
    std::u16string name = system.FormatName(format);
    if (!name.empty()) return name;
    char buffer[16];
    // Four digits are a minimum: 0xC0 gives (0x00C0), while a full 32-bit number takes eight, 13
    // characters with the terminating zero, which the buffer holds.
    std::snprintf(buffer, sizeof buffer, "(0x%04X)", static_cast<unsigned>(format));
    return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}
