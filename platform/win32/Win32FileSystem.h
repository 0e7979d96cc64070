#pragma once
// Files and screen metrics over kernel32 and gdi32.
#include "platform/FileSystem.h"
#include "platform/Font.h"

class Win32FileSystem final : public IFileSystem {
public:
    bool FileExists(std::u16string_view path) const override;
    // CreateFileW with FILE_SHARE_READ: refused while another handle writes.
    bool ReadWholeFile(std::u16string_view path, std::string& bytes,
                       std::uint32_t& error) const override;
    // A new file beside the target, written, flushed, then moved over the
    // target. The target's own attributes and security are not carried over:
    // the file is created afresh, as a truncating write would not do, but a
    // half-written settings file is worse.
    bool WriteWholeFile(std::u16string_view path, std::string_view bytes,
                        std::uint32_t& error) override;
    std::u16string ExecutablePath() const override;
    std::u16string ErrorText(std::uint32_t code) const override;
};

// The dots per inch the main window is drawn at, which relate the fonts'
// points and pixels: the screen's LOGPIXELSY until the window says otherwise
// (each monitor may have its own).
class Win32ScreenDpi final : public IScreenDpi {
public:
    int PixelsPerInch() const override;
    void SetPixelsPerInch(int dpi) { dpi_ = dpi; }

private:
    int dpi_ = 0;
};
