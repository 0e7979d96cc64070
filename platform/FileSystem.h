#pragma once
// The few file services the settings store and the kept history need, so
// that they can be tested against an in-memory fake. Paths are full paths;
// file contents are bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The reports of a file that cannot be read, written or deleted: the file's
// path, then the system's reason (TrimErrorText of ErrorText).
inline constexpr std::u16string_view kIniOpenMessage = u"ファイル %s は開けません。 %s ";
inline constexpr std::u16string_view kIniCreateMessage = u"ファイル \"%s\" を作成できません。%s";
inline constexpr std::u16string_view kFileDeleteMessage = u"ファイル \"%s\" を削除できません。%s";

// Held while it lives. The system lets go of it when the process ends, however
// it ends, so a crash leaves nothing that blocks the next run.
class IFileLock {
public:
    virtual ~IFileLock() = default;
    IFileLock() = default;
    IFileLock(const IFileLock&) = delete;
    IFileLock& operator=(const IFileLock&) = delete;
};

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
    // temporary file behind. A target held open for a moment by another
    // program is waited for, briefly. On failure returns false with the error
    // code.
    virtual bool WriteWholeFile(std::u16string_view path, std::string_view bytes,
                                std::uint32_t& error) = 0;

    // Removes the file; one that is not there counts as removed. On failure
    // (open elsewhere, read-only, a folder) returns false with the error code
    // and the file stays.
    virtual bool RemoveFile(std::u16string_view path, std::uint32_t& error) = 0;

    // The full paths of the temporary files WriteWholeFile left in the folder
    // (files of its own naming only) whose writer is gone: a process that no
    // longer runs (killed, crashed, logged off mid-write, or whose clean-up
    // failed) or this process, which must have no write under way when it
    // asks. A file another running process may still be writing is never
    // among them. None when the folder cannot be listed.
    virtual std::vector<std::u16string> LeftoverTempFiles(std::u16string_view folder) const = 0;

    // Locks the file at path (created when missing) against every other
    // holder, in this process or another, until the owner returned goes. Null
    // when it cannot: heldElsewhere tells that another holder has it, otherwise
    // error holds the reason (a read-only folder, say).
    virtual std::unique_ptr<IFileLock> TryLockExclusive(std::u16string_view path, bool& heldElsewhere,
                                                        std::uint32_t& error) = 0;

    // The full path of the running executable.
    virtual std::u16string ExecutablePath() const = 0;

    // The system's text for an error code, as it stands.
    virtual std::u16string ErrorText(std::uint32_t code) const = 0;

    IFileSystem() = default;
    IFileSystem(const IFileSystem&) = delete;
    IFileSystem& operator=(const IFileSystem&) = delete;
};

// WriteWholeFile of a file the user chose to save: a failure throws the
// report kIniCreateMessage with the system's reason.
void SaveWholeFile(IFileSystem& files, std::u16string_view path, std::string_view bytes);
