#pragma once
// An in-memory file system with Windows paths and error codes. Tests lock
// files as another program would, make folders read-only and let the disk
// fill up part-way through a write.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Text.h"

class FakeFileSystem final : public IFileSystem {
public:
    static constexpr std::uint32_t kFileNotFound = 2;
    static constexpr std::uint32_t kAccessDenied = 5;
    static constexpr std::uint32_t kSharingViolation = 32;
    static constexpr std::uint32_t kDiskFull = 112;

    std::u16string exePath = u"C:\\Tools\\Morunami\\Morunami.exe";
    std::map<std::u16string, std::string> files;  // full path -> bytes
    std::set<std::u16string> folders;             // paths that are folders, not files
    std::set<std::u16string> lockedAgainstReading;  // held open for writing elsewhere
    std::set<std::u16string> readOnlyFiles;
    std::set<std::u16string> readOnlyFolders;
    std::optional<size_t> diskFullAfter;  // a write fails after this many bytes
    int reads = 0, writes = 0;
    std::vector<std::u16string> tempFiles;  // every temporary file a write used

    bool FileExists(std::u16string_view path) const override {
        std::u16string p(path);
        return files.count(p) && !folders.count(p);
    }

    bool ReadWholeFile(std::u16string_view path, std::string& bytes,
                       std::uint32_t& error) const override {
        ++const_cast<FakeFileSystem*>(this)->reads;
        std::u16string p(path);
        if (folders.count(p)) return Fail(error, kAccessDenied);
        if (lockedAgainstReading.count(p)) return Fail(error, kSharingViolation);
        auto it = files.find(p);
        if (it == files.end()) return Fail(error, kFileNotFound);
        bytes = it->second;
        return true;
    }

    bool WriteWholeFile(std::u16string_view path, std::string_view bytes,
                        std::uint32_t& error) override {
        ++writes;
        std::u16string p(path);
        std::u16string folder = p.substr(0, p.find_last_of(u'\\'));
        if (readOnlyFolders.count(folder)) return Fail(error, kAccessDenied);
        std::u16string temp = folder + u"\\~mrn" + IntToStr(std::ssize(tempFiles)) + u".tmp";
        tempFiles.push_back(temp);
        // The part written so far is only ever in the temporary file, which goes.
        if (diskFullAfter && bytes.size() > *diskFullAfter) return Fail(error, kDiskFull);
        files[temp] = std::string(bytes);
        // Replacing fails where the system would refuse to move over the target.
        if (folders.count(p) || readOnlyFiles.count(p)) {
            files.erase(temp);
            return Fail(error, kAccessDenied);
        }
        if (lockedAgainstReading.count(p)) {
            files.erase(temp);
            return Fail(error, kSharingViolation);
        }
        files[p] = std::move(files[temp]);
        files.erase(temp);
        return true;
    }

    std::u16string ExecutablePath() const override { return exePath; }

    std::u16string ErrorText(std::uint32_t code) const override {
        switch (code) {
            case kFileNotFound: return u"指定されたファイルが見つかりません。\r\n";
            case kAccessDenied: return u"アクセスが拒否されました。\r\n";
            case kSharingViolation:
                return u"プロセスはファイルにアクセスできません。別のプロセスが使用中です。\r\n";
            case kDiskFull: return u"ディスクに十分な空き領域がありません。\r\n";
            default: return u"エラーです。\r\n";
        }
    }

private:
    static bool Fail(std::uint32_t& error, std::uint32_t code) {
        error = code;
        return false;
    }
};
