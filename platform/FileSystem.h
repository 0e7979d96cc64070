#pragma once
// The few file services the settings store needs, so that it can be tested
// against an in-memory fake. Paths are full paths; file contents are bytes.
#include <cstdint>
#include <string>
#include <string_view>

class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // True when a file of that name exists; a folder of that name is no file.
    virtual bool FileExists(std::u16string_view path) const = 0;

    // Reads the whole file, opened for reading with other readers allowed and
    // writers denied. On failure returns false with the system's error code.
    virtual bool ReadWholeFile(std::u16string_view path, std::string& bytes,
                               std::uint32_t& error) const = 0;

    // Makes the file hold exactly these bytes. The bytes go to a temporary file
    // in the same folder, which then replaces the target, so a failure part-way
    // (a full disk, a write error) leaves the old file as it was and no
    // temporary file behind. On failure returns false with the error code.
    virtual bool WriteWholeFile(std::u16string_view path, std::string_view bytes,
                                std::uint32_t& error) = 0;

    // The full path of the running executable.
    virtual std::u16string ExecutablePath() const = 0;

    // The system's text for an error code, as it stands.
    virtual std::u16string ErrorText(std::uint32_t code) const = 0;

    IFileSystem() = default;
    IFileSystem(const IFileSystem&) = delete;
    IFileSystem& operator=(const IFileSystem&) = delete;
};
