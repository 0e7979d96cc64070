#pragma once
// Counted access to the system clipboard. Nested accesses only count, so an
// outer access can keep the clipboard open across several operations; every
// operation that opens it closes it again, also when it fails.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ClipboardSystem.h"

class ClipboardAccess {
public:
    explicit ClipboardAccess(IClipboardSystem& system) : system_(system) {}
    ClipboardAccess(const ClipboardAccess&) = delete;
    ClipboardAccess& operator=(const ClipboardAccess&) = delete;

    void BeginClipboardAccess();
    void EndClipboardAccess();
    bool ClipboardHasFormat(std::uint32_t format) { return system_.IsFormatAvailable(format); }
    // Every format on the clipboard in the system's order, read at once.
    std::vector<std::uint32_t> ClipboardFormats();
    // At most maxUnits of the text, and the whole text's length.
    ClipText ReadClipboardText(size_t maxUnits = std::u16string::npos);
    void WriteClipboardText(std::u16string_view text);
    // Writes the text only while the clipboard still holds the content of
    // sequence, checked under the write's own open. False, and nothing
    // written, when another program has changed it since: its newer content
    // stays and brings its own notice.
    bool WriteClipboardTextIfUnchanged(std::u16string_view text, std::uint32_t sequence);
    // Puts one format's data alone on the clipboard, as this program's own
    // write (never recorded as a copy). Throws when the system refuses it.
    void WriteClipboardBlock(std::uint32_t format, const FormatBlock& block);
    void ClearClipboard();
    // The data of a format; nullopt when the clipboard holds none.
    std::optional<std::vector<std::uint8_t>> CopyClipboardData(std::uint32_t format);

    // Whether the clipboard still holds what this program last wrote. Change
    // notices can arrive late, after the write's own snapshot has ended; the
    // sequence number tells our own content from another program's.
    bool HoldsOwnWrite() { return IsOwnWrite(system_.SequenceNumber()); }
    bool IsOwnWrite(std::uint32_t sequence) const { return ownSequence_ != 0 && sequence == ownSequence_; }
    // The sequence number of this program's last write (0 before the first).
    std::uint32_t OwnWriteSequence() const { return ownSequence_; }
    std::uint32_t SequenceNumber() { return system_.SequenceNumber(); }

    // Whether the program that wrote the clipboard marked its content as not
    // for monitors (password managers do): "ExcludeClipboardContentFromMonitor-
    // Processing" or "Clipboard Viewer Ignore" present, or
    // "CanIncludeInClipboardHistory" holding the DWORD 0. Such content is
    // listed by format name only: never shown, recorded or written back.
    bool HoldsPrivateContent();

    IClipboardSystem& System() { return system_; }
    int OpenCount() const { return openCount_; }

private:
    // put(emptyFirst) puts the data, emptying the clipboard first when told
    // (once per access); false when the system refuses it.
    using Put = std::function<bool(bool emptyFirst)>;
    bool Write(const Put& put, const std::uint32_t* expectedSequence);

    IClipboardSystem& system_;
    int openCount_ = 0;
    bool emptied_ = false;
    std::uint32_t ownSequence_ = 0;
    std::uint32_t excludeFormat_ = 0, viewerIgnoreFormat_ = 0, historyFormat_ = 0;
};

// Keeps one counted access open for its lifetime.
class ClipboardAccessScope {
public:
    explicit ClipboardAccessScope(ClipboardAccess& access) : access_(access) {
        access_.BeginClipboardAccess();
    }
    ~ClipboardAccessScope() { access_.EndClipboardAccess(); }
    ClipboardAccessScope(const ClipboardAccessScope&) = delete;
    ClipboardAccessScope& operator=(const ClipboardAccessScope&) = delete;

private:
    ClipboardAccess& access_;
};

// Whether every format listed is one that writing text leaves on the
// clipboard (the text itself and what the system derives from it): writing
// the text back would change nothing but the sequence number.
bool HoldsOnlyPlainText(const std::vector<std::uint32_t>& formats);

inline constexpr std::u16string_view kClipboardOpenMessage = u"クリップボード %s を開けません";
inline constexpr std::u16string_view kClipboardSetMessage = u"クリップボードにデータを設定できません";
