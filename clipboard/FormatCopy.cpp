#include "clipboard/FormatCopy.h"

#include "platform/Exception.h"

namespace {
std::optional<std::uint32_t> LocaleOf(ClipboardAccess& access) {
    std::optional<std::vector<std::uint8_t>> block = access.CopyClipboardData(kCfLocale);
    if (!block || block->size() < 4) return std::nullopt;
    const auto& b = *block;
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

// Asked with the clipboard closed; the page names the process without it.
std::u16string OwnerFileName(IClipboardSystem& system, std::uint32_t processId) {
    try {
        return system.ProcessFileName(processId);
    } catch (...) {
        return {};
    }
}

// What is read with the clipboard open: every other program waits on it
// meanwhile, so nothing else is done there.
void CopyWhileOpen(ClipboardAccess& access, std::uint32_t format, FormatCopy& copy) {
    ClipboardAccessScope scope(access);
    IClipboardSystem& system = access.System();
    copy.sequence = system.SequenceNumber();
    copy.owner = system.Owner();
    if (access.HoldsPrivateContent()) {
        copy.result = FormatCopy::Result::Private;
        return;
    }
    std::optional<FormatBlock> block = system.CopyBlock(format);
    if (!block) {
        copy.result = FormatCopy::Result::Gone;
        return;
    }
    // In the same open, so that the locale is the text's own: the system
    // keeps it as a few bytes beside the text, read at once. A file drop's
    // names in a code page are read in the same page as a text's.
    if (format == kCfText || format == kCfOemText || format == kCfHdrop)
        copy.locale = LocaleOf(access);
    copy.storage = block->storage;
    copy.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(block->bytes));
    copy.result = FormatCopy::Result::Copied;
}
}  // namespace

FormatCopy CopyFormat(ClipboardAccess& access, std::uint32_t format) {
    FormatCopy copy;
    try {
        CopyWhileOpen(access, format, copy);
        if (copy.owner.any) copy.owner.fileName = OwnerFileName(access.System(), copy.owner.processId);
    } catch (const Exception& e) {
        copy.result = FormatCopy::Result::Failed;
        copy.error = e.Message();
        copy.bytes.reset();
    } catch (const std::bad_alloc&) {
        copy.result = FormatCopy::Result::Failed;
        copy.error = EOutOfMemory().Message();
        copy.bytes.reset();
    } catch (...) {
        // Whatever an owner's data makes of the reading (a size no vector
        // takes), it is this format's failure, never the program's end.
        copy.result = FormatCopy::Result::Failed;
        copy.error = kFormatUnreadable;
        copy.bytes.reset();
    }
    return copy;
}
