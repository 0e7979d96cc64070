#pragma once
// The system clipboard and viewer-chain calls, one to one, so the logic above
// can be tested against a fake that behaves like another program's clipboard.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using ClipHandle = std::uintptr_t;  // a global memory block; 0 is none
using WindowHandle = std::uintptr_t;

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
    virtual ClipHandle GetData(std::uint32_t format) = 0;
    // Hands the block to the system; on false the caller still owns it.
    virtual bool SetData(std::uint32_t format, ClipHandle block) = 0;
    // The name the system has for a format number (empty when it has none).
    virtual std::u16string FormatName(std::uint32_t format) = 0;
    // RegisterClipboardFormatW: the number of a named format (0 on failure).
    virtual std::uint32_t RegisterFormat(std::u16string_view name) = 0;
    virtual std::uint32_t SequenceNumber() = 0;
    // Whether the content was last written by this program's window
    // (GetClipboardOwner): another program's copy takes that from us.
    virtual bool OwnsContent() = 0;

    // Global memory. Copy and text reads lock the block, take the size the
    // system reports for it and unlock again; a null handle reads as empty.
    virtual std::vector<std::uint8_t> CopyBlock(ClipHandle block) = 0;
    // UTF-16 text up to the first zero unit, never past the end of the block:
    // at most maxUnits of it, and the whole text's length in length.
    virtual std::u16string ReadTextBlock(ClipHandle block, size_t maxUnits, size_t& length) = 0;
    // A movable, shareable block of (length + 1) x 2 bytes holding the text and
    // one terminating zero unit; throws EOutOfMemory.
    virtual ClipHandle AllocTextBlock(std::u16string_view text) = 0;
    virtual void FreeBlock(ClipHandle block) = 0;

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

inline constexpr std::uint32_t kCfText = 1;
inline constexpr std::uint32_t kCfUnicodeText = 13;
inline constexpr std::uint32_t kCfHdrop = 15;
inline constexpr std::uint32_t kWmDrawClipboard = 0x0308;
inline constexpr std::uint32_t kWmChangeCbChain = 0x030D;
