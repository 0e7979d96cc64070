#include "clipboard/ClipboardAccess.h"

#include "platform/Exception.h"
#include "platform/Text.h"

void ClipboardAccess::BeginClipboardAccess() {
    if (openCount_ == 0) {
        std::uint32_t error = 0;
        if (!system_.Open(error))
            throw EClipboardException(
                FormatText(kClipboardOpenMessage, {TrimErrorText(system_.ErrorText(error))}));
        emptied_ = false;
    }
    ++openCount_;
}

void ClipboardAccess::EndClipboardAccess() {
    if (openCount_ == 0) return;
    if (--openCount_ == 0) system_.Close();
}

std::vector<std::uint32_t> ClipboardAccess::ClipboardFormats() {
    ClipboardAccessScope scope(*this);
    return system_.Formats();
}

ClipText ClipboardAccess::ReadClipboardText(size_t maxUnits) {
    ClipboardAccessScope scope(*this);
    return system_.ReadText(kCfUnicodeText, maxUnits);
}

void ClipboardAccess::WriteClipboardText(std::u16string_view text) {
    Write([&](bool emptyFirst) { return system_.PutText(kCfUnicodeText, text, emptyFirst); }, nullptr);
}

bool ClipboardAccess::WriteClipboardTextIfUnchanged(std::u16string_view text, std::uint32_t sequence) {
    return Write([&](bool emptyFirst) { return system_.PutText(kCfUnicodeText, text, emptyFirst); }, &sequence);
}

void ClipboardAccess::WriteClipboardBlock(std::uint32_t format, const FormatBlock& block) {
    Write([&](bool emptyFirst) { return system_.PutBlock(format, block, emptyFirst); }, nullptr);
}

bool ClipboardAccess::Write(const Put& put, const std::uint32_t* expectedSequence) {
    const bool outermost = openCount_ == 0;
    std::uint32_t written = 0;
    {
        ClipboardAccessScope scope(*this);
        if (expectedSequence && system_.SequenceNumber() != *expectedSequence) return false;
        const bool done = put(!emptied_);
        emptied_ = true;  // a failed allocation throws before the empty
        if (!done) throw Exception(std::u16string(kClipboardSetMessage));
        written = system_.SequenceNumber();
    }
    if (outermost) {
        // The close sends the change notices, and while they are passed along
        // the chain another program may copy: the number after the close is
        // ours only while our window still owns the content. (Some systems,
        // Wine among them, count the close itself as a change.)
        ownSequence_ = system_.OwnsContent() ? system_.SequenceNumber() : written;
    }
    return true;
}

void ClipboardAccess::ClearClipboard() {
    ClipboardAccessScope scope(*this);
    system_.Empty();
}

std::optional<std::vector<std::uint8_t>> ClipboardAccess::CopyClipboardData(std::uint32_t format) {
    ClipboardAccessScope scope(*this);
    return system_.CopyData(format);
}

bool ClipboardAccess::HoldsPrivateContent() {
    if (!excludeFormat_) {
        excludeFormat_ = system_.RegisterFormat(u"ExcludeClipboardContentFromMonitorProcessing");
        viewerIgnoreFormat_ = system_.RegisterFormat(u"Clipboard Viewer Ignore");
        historyFormat_ = system_.RegisterFormat(u"CanIncludeInClipboardHistory");
    }
    if ((excludeFormat_ && system_.IsFormatAvailable(excludeFormat_)) ||
        (viewerIgnoreFormat_ && system_.IsFormatAvailable(viewerIgnoreFormat_)))
        return true;
    if (!historyFormat_ || !system_.IsFormatAvailable(historyFormat_)) return false;
    // A marker that cannot be read, or is too short to hold its DWORD, may
    // still mean "keep out": when in doubt, the content stays private.
    std::vector<std::uint8_t> value;
    try {
        value = CopyClipboardData(historyFormat_).value_or(std::vector<std::uint8_t>());
    } catch (const EClipboardException&) {
        throw;  // the clipboard itself is refused: the snapshot's failure
    } catch (...) {
        return true;
    }
    return value.size() < 4 || (value[0] == 0 && value[1] == 0 && value[2] == 0 && value[3] == 0);
}

bool HoldsOnlyPlainText(const std::vector<std::uint32_t>& formats) {
    for (std::uint32_t format : formats)
        if (format != kCfText && format != kCfUnicodeText && format != kCfOemText && format != kCfLocale)
            return false;
    return true;
}
