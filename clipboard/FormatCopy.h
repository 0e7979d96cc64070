#pragma once
// One format's data as the format viewer reads it: in one access of its own,
// with the content's private markers and its owner, so that it can run away
// from the window's thread while an owner that renders late keeps it waiting.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clipboard/ClipboardAccess.h"
#include "platform/ClipboardSystem.h"

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct FormatCopy {
    enum class Result {
        Copied,
        Private,  // marked not for monitors: nothing of it was read
        Gone,     // the clipboard no longer lists the format
        Failed,   // the clipboard could not be opened or the data read: error says why
    };
    Result result = Result::Failed;
    std::uint32_t sequence = 0;
    ClipOwner owner;
    FormatStorage storage = FormatStorage::Memory;
    SharedBytes bytes;
    // The clipboard's CF_LOCALE, read along with a text in a code page.
    std::optional<std::uint32_t> locale;
    std::u16string error;
};

// Never throws: a failure of any kind is the copy's Failed result.
FormatCopy CopyFormat(ClipboardAccess& access, std::uint32_t format);

inline constexpr std::u16string_view kFormatUnreadable = u"この形式のデータを読み取れません";
