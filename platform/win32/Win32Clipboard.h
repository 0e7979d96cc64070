#pragma once
#include <windows.h>

#include "platform/ClipboardSystem.h"

// The system clipboard, opened on behalf of one window (or, without one, of
// the calling thread: enough to read).
class Win32Clipboard final : public IClipboardSystem {
public:
    void SetOwner(HWND owner) { owner_ = owner; }

    bool Open(std::uint32_t& error) override;
    void Close() override;
    bool Empty() override;
    bool IsFormatAvailable(std::uint32_t format) override;
    // GetUpdatedClipboardFormats; the walk where the system refuses it.
    std::vector<std::uint32_t> Formats() override;
    std::u16string FormatName(std::uint32_t format) override;
    std::uint32_t RegisterFormat(std::u16string_view name) override;
    std::uint32_t SequenceNumber() override;
    bool OwnsContent() override;
    std::optional<std::vector<std::uint8_t>> CopyData(std::uint32_t format) override;
    std::optional<FormatBlock> CopyBlock(std::uint32_t format) override;
    bool PutBlock(std::uint32_t format, const FormatBlock& block, bool emptyFirst) override;
    ClipOwner Owner() override;
    std::u16string ProcessFileName(std::uint32_t processId) override;
    // OpenProcess's error tells an ended process (ERROR_INVALID_PARAMETER)
    // from one we may not open (ERROR_ACCESS_DENIED).
    ProcessImage ProcessImagePath(std::uint32_t processId) override;
    ClipOwner OpenClipboardHolder() override;
    ClipText ReadText(std::uint32_t format, size_t maxUnits) override;
    bool PutText(std::uint32_t format, std::u16string_view text, bool emptyFirst) override;
    std::u16string ErrorText(std::uint32_t code) override;

    // A refused open is tried again this many times, this far apart.
    static constexpr int kOpenRetries = 5;
    static constexpr DWORD kOpenRetryMs = 10;

private:
    HWND owner_ = nullptr;
};

// The viewer chain for one window. Forwarding never blocks indefinitely on a
// next viewer that has stopped answering, and never sends to ourselves.
class Win32ViewerChain final : public IViewerChain {
public:
    void SetWindow(HWND window) { window_ = window; }
    WindowHandle Join() override;
    void Leave(WindowHandle next) override;
    void Send(WindowHandle to, std::uint32_t message, std::uintptr_t wParam,
              std::intptr_t lParam) override;

    // How long a forward waits for the next viewer before going on.
    static constexpr UINT kForwardTimeoutMs = 2000;

private:
    HWND window_ = nullptr;
};
