#include "clipboard/ClipboardAccess.h"

#include "platform/Exception.h"
#include "platform/Text.h"

void TClipboardAccess::BeginClipboardAccess() {
    if (openCount_ == 0) {
        std::uint32_t error = 0;
        if (!system_.Open(error))
            throw EClipboardException(
                FormatText(kClipboardOpenMessage, {TrimErrorText(system_.ErrorText(error))}));
        emptied_ = false;
    }
    ++openCount_;
}

void TClipboardAccess::EndClipboardAccess() {
    if (openCount_ == 0) return;
    if (--openCount_ == 0) system_.Close();
}

std::uint32_t TClipboardAccess::ClipboardFormatAt(int index) {
    ClipboardAccessScope scope(*this);
    std::uint32_t format = system_.EnumFormats(0);
    for (int i = 0; i < index && format != 0; ++i) format = system_.EnumFormats(format);
    return format;
}

std::u16string TClipboardAccess::ReadClipboardText(size_t maxUnits, size_t* length) {
    ClipboardAccessScope scope(*this);
    size_t whole = 0;
    ClipHandle data = system_.GetData(kCfUnicodeText);
    std::u16string text = data ? system_.ReadTextBlock(data, maxUnits, whole) : std::u16string();
    if (length) *length = whole;
    return text;
}

void TClipboardAccess::WriteClipboardText(std::u16string_view text) {
    {
        ClipboardAccessScope scope(*this);
        ClipHandle block = system_.AllocTextBlock(text);
        try {
            if (!emptied_) {
                system_.Empty();
                emptied_ = true;
            }
            if (!system_.SetData(kCfUnicodeText, block))
                throw Exception(std::u16string(kClipboardSetMessage));
        } catch (...) {
            system_.FreeBlock(block);
            throw;
        }
    }
    if (openCount_ == 0) ownSequence_ = system_.SequenceNumber();
}

void TClipboardAccess::ClearClipboard() {
    ClipboardAccessScope scope(*this);
    system_.Empty();
}

ClipHandle TClipboardAccess::ClipboardDataHandle(std::uint32_t format) {
    ClipboardAccessScope scope(*this);
    return system_.GetData(format);
}

bool TClipboardAccess::HoldsPrivateContent() {
    if (!excludeFormat_) {
        excludeFormat_ = system_.RegisterFormat(u"ExcludeClipboardContentFromMonitorProcessing");
        viewerIgnoreFormat_ = system_.RegisterFormat(u"Clipboard Viewer Ignore");
        historyFormat_ = system_.RegisterFormat(u"CanIncludeInClipboardHistory");
    }
    if ((excludeFormat_ && system_.IsFormatAvailable(excludeFormat_)) ||
        (viewerIgnoreFormat_ && system_.IsFormatAvailable(viewerIgnoreFormat_)))
        return true;
    if (!historyFormat_ || !system_.IsFormatAvailable(historyFormat_)) return false;
    std::vector<std::uint8_t> value;
    {
        ClipboardAccessScope scope(*this);
        value = system_.CopyBlock(system_.GetData(historyFormat_));
    }
    return value.size() >= 4 && value[0] == 0 && value[1] == 0 && value[2] == 0 && value[3] == 0;
}
