#pragma once
// The system clipboard and viewer-chain calls, one to one, so the logic above
// can be tested against a fake that behaves like another program's clipboard.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using WindowHandle = std::uintptr_t;

// Text as read: at most as much as was asked for, and the whole text's length.
struct ClipText {
    std::u16string text;
    size_t length = 0;
};

// How the system holds a format's data, and its bytes as a block: the
// handle kinds that are not memory are turned into the bytes of their usual
// file form (a bitmap into a packed DIB, an enhanced metafile into its
// records, a palette into LOGPALETTE).
// Value: a handle only its owner understands (the private range), never read
// through: the bytes hold the handle's value, little-endian.
enum class FormatStorage { Memory, Bitmap, EnhMetafile, MetafilePicture, Palette, NotRendered, Value };
struct FormatBlock {
    FormatStorage storage = FormatStorage::Memory;
    std::vector<std::uint8_t> bytes;
};

// The size of a bitmap as a packed DIB of 32 bits a pixel (its 40-byte
// header, then the pixels), or nullopt when it would pass limit (what a
// vector can hold). Counted in 64 bits: a 32-bit build's size_t would wrap.
inline std::optional<std::size_t> PackedDibSize(std::int64_t width, std::int64_t height, std::uint64_t limit) {
    constexpr std::uint64_t kHeader = 40, kMost = std::uint64_t(1) << 62;
    if (width <= 0 || height <= 0) return std::nullopt;
    const auto w = std::uint64_t(width), h = std::uint64_t(height);
    if (w > kMost / h / 4) return std::nullopt;
    const std::uint64_t size = kHeader + w * h * 4;
    // GetDIBits takes the pixels' size as a DWORD, the DIB header as a LONG.
    if (size > limit || size - kHeader > 0x7FFFFFFF) return std::nullopt;
    return static_cast<std::size_t>(size);
}

// The program whose window owns the clipboard's content.
struct ClipOwner {
    bool any = false;  // a window owns it
    std::uint32_t processId = 0;
    std::u16string fileName;  // empty when the process cannot be asked
    bool operator==(const ClipOwner&) const = default;
};

// What asking a process for its program gave: Ended when no process has the
// id any more (or it has exited), Denied when the system refuses to open it
// (an elevated or protected process), Failed for any other refusal.
enum class ProcessLookup { Found, Ended, Denied, Failed };
struct ProcessImage {
    ProcessLookup result = ProcessLookup::Failed;
    std::u16string path;  // the program's full path; empty unless Found
    bool operator==(const ProcessImage&) const = default;
};

class IClipboardSystem {
public:
    virtual ~IClipboardSystem() = default;
    // OpenClipboard on behalf of the application's window. On failure returns
    // false and gives the system's error code.
    virtual bool Open(std::uint32_t& error) = 0;
    virtual void Close() = 0;
    virtual bool Empty() = 0;
    virtual bool IsFormatAvailable(std::uint32_t format) = 0;
    // Every format on the clipboard in the walk's order, read at once; while
    // the clipboard is open the list names what it holds.
    virtual std::vector<std::uint32_t> Formats() = 0;
    // The name the system has for a format number (empty when it has none).
    virtual std::u16string FormatName(std::uint32_t format) = 0;
    // RegisterClipboardFormatW: the number of a named format (0 on failure).
    virtual std::uint32_t RegisterFormat(std::u16string_view name) = 0;
    virtual std::uint32_t SequenceNumber() = 0;
    // Whether the content was last written by this program's window
    // (GetClipboardOwner): another program's copy takes that from us.
    virtual bool OwnsContent() = 0;

    // The data of a format while the clipboard is open, as many bytes as the
    // system reports for its block; nullopt when it holds none. Throws when
    // the block cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> CopyData(std::uint32_t format) = 0;
    // The data of a format while the clipboard is open, however it is held;
    // nullopt when the clipboard does not list it, NotRendered when it lists
    // it but its owner gives no data. Throws when the data cannot be read.
    virtual std::optional<FormatBlock> CopyBlock(std::uint32_t format) = 0;
    // Puts the block as the format's data (as CopyBlock gives it), emptying
    // the clipboard first when asked: only once the data is made. False when
    // the system refuses it; throws EOutOfMemory when it cannot be made.
    virtual bool PutBlock(std::uint32_t format, const FormatBlock& block, bool emptyFirst) = 0;
    // GetClipboardOwner and its process, without the file name (asking the
    // process for it takes a while: ProcessFileName, with the clipboard closed).
    virtual ClipOwner Owner() = 0;
    // The file name of a process's program; empty when it cannot be asked.
    virtual std::u16string ProcessFileName(std::uint32_t processId) = 0;
    // The full path of a process's program, and why not when it cannot be
    // had; never throws. Asks the process, not the clipboard.
    virtual ProcessImage ProcessImagePath(std::uint32_t processId) = 0;
    // GetOpenClipboardWindow: the window that holds the clipboard open right
    // now and its process; any is false when nobody holds it or the holder
    // opened it without a window (then nobody can tell who it is).
    virtual ClipOwner OpenClipboardHolder() = 0;
    // UTF-16 text of a format up to its first zero unit, never past the end
    // of its block: at most maxUnits of it. Empty when there is none; throws
    // as CopyData does.
    virtual ClipText ReadText(std::uint32_t format, size_t maxUnits) = 0;
    // Puts the text with one terminating zero unit as the format's data,
    // emptying the clipboard first when asked: only once the text's block is
    // made, so that running out of memory (EOutOfMemory) leaves the content
    // as it was. False when the system refuses the data; the block never
    // outlives the call unless the system took it.
    virtual bool PutText(std::uint32_t format, std::u16string_view text, bool emptyFirst) = 0;

    // The system's text for an error code, as it stands.
    virtual std::u16string ErrorText(std::uint32_t code) = 0;

    IClipboardSystem() = default;
    IClipboardSystem(const IClipboardSystem&) = delete;
    IClipboardSystem& operator=(const IClipboardSystem&) = delete;
};

// The clipboard viewer chain, on behalf of the main window.
class IViewerChain {
public:
    virtual ~IViewerChain() = default;
    virtual WindowHandle Join() = 0;                      // SetClipboardViewer
    virtual void Leave(WindowHandle next) = 0;            // ChangeClipboardChain
    virtual void Send(WindowHandle to, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) = 0;

    IViewerChain() = default;
    IViewerChain(const IViewerChain&) = delete;
    IViewerChain& operator=(const IViewerChain&) = delete;
};

// The system's own format numbers that the program reads by number; every
// room takes them from here.
inline constexpr std::uint32_t kCfText = 1;
inline constexpr std::uint32_t kCfOemText = 7;
inline constexpr std::uint32_t kCfDib = 8;
inline constexpr std::uint32_t kCfUnicodeText = 13;
inline constexpr std::uint32_t kCfEnhMetafile = 14;
inline constexpr std::uint32_t kCfHdrop = 15;
inline constexpr std::uint32_t kCfLocale = 16;
inline constexpr std::uint32_t kCfDibV5 = 17;
// Numbers from here on are registered by name.
inline constexpr std::uint32_t kFirstRegisteredFormat = 0xC000;
inline constexpr std::uint32_t kWmDrawClipboard = 0x0308;
inline constexpr std::uint32_t kWmChangeCbChain = 0x030D;
