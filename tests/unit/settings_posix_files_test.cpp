// The native files behind the portable tests; the Windows ones have their own
// tests in tests/win32.
#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/Text.h"
#include "platform/posix/PosixFileSystem.h"

namespace {

// Gives each test an empty folder of its own under /tmp and removes it afterwards, so the tests
// work on real files without meeting each other's.
class PosixFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place with the name it chose.
        char pattern[] = "/tmp/morunami-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        for (const auto& name : Names()) {
            std::string p = dir_ + "/" + name;
            // rmdir refuses anything but an empty folder, so what it refuses is tried as a file.
            // This clears one level, which is as deep as the tests build.
            if (rmdir(p.c_str()) != 0) unlink(p.c_str());
        }
        rmdir(dir_.c_str());
    }
    std::u16string Path(const char* name) const { return Utf8ToUtf16(dir_ + "/" + name); }
    // Also lists what a test did not ask for, such as a temporary file left by a write, which is
    // why tests compare the whole set.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.insert(e->d_name);
            closedir(d);
        }
        return names;
    }

    PosixFileSystem files;
    std::string dir_;
};

// Only the write's own naming, and only of a writer that no longer runs.
TEST_F(PosixFiles, LeftoverTemporaryFilesAreThoseOfGoneWriters) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once, without running exit handlers or flushing buffers copied from
    // the test program.
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);  // reaped: its id names no process
    // The writer's process id stands between the prefix and the dash with its six characters.
    auto temp = [](pid_t writer) { return ".~mrn" + std::to_string(writer) + "-a1B2c3"; };
    // The running test's own id counts as a leftover, its living parent's does not. The other
    // names lack the id, the prefix or the exact ending.
    const std::set<std::string> leftovers = {temp(getpid()), temp(child)};
    const std::set<std::string> others = {temp(getppid()), ".~mrnXXXXXX", ".~mrn-a1B2c3", "~mrn1-0.tmp",
                                          temp(child) + ".txt"};
    for (const auto& names : {leftovers, others})
        for (const auto& name : names) {
            std::uint32_t error = 0;
            ASSERT_TRUE(files.WriteWholeFile(Utf8ToUtf16(dir_ + "/" + name), "history", error)) << error;
        }
    std::set<std::string> found;
    // The paths come back with the folder in front, and the test relies on no order, so both sides
    // are sets.
    for (const auto& path : files.LeftoverTempFiles(Utf8ToUtf16(dir_))) found.insert(Utf16ToUtf8(path));
    std::set<std::string> expected;
    for (const auto& name : leftovers) expected.insert(dir_ + "/" + name);
    EXPECT_EQ(found, expected);
}

TEST_F(PosixFiles, WritesReplaceTheWholeFileAndLeaveNoTemporaryFile) {
    const std::u16string ini = Path("Morunami.ini");
    std::uint32_t error = 0;
    EXPECT_FALSE(files.FileExists(ini));
    ASSERT_TRUE(files.WriteWholeFile(ini, std::string("A=1\r\nlonger old text\r\n"), error));
    // Sets a mode that the second write has to carry over although it replaces the content.
    ASSERT_EQ(chmod(Utf16ToUtf8(ini).c_str(), 0640), 0);
    // The length 5 keeps the null character in the content. The new text is shorter than the old,
    // so a tail left behind would show when it is read back.
    ASSERT_TRUE(files.WriteWholeFile(ini, std::string("B=\0\r\n", 5), error));
    EXPECT_TRUE(files.FileExists(ini));
    std::string bytes;
    ASSERT_TRUE(files.ReadWholeFile(ini, bytes, error));
    EXPECT_EQ(bytes, std::string("B=\0\r\n", 5));
    struct stat st {};
    ASSERT_EQ(stat(Utf16ToUtf8(ini).c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(), std::set<std::string>{"Morunami.ini"});
}

TEST_F(PosixFiles, AFolderIsNoFileAndCannotBeReplaced) {
    const std::u16string folder = Path("Morunami.ini");
    ASSERT_EQ(mkdir(Utf16ToUtf8(folder).c_str(), 0755), 0);
    EXPECT_FALSE(files.FileExists(folder));
    // A failed read must leave the caller's buffer as it was.
    std::string bytes = "untouched";
    std::uint32_t error = 0;
    EXPECT_FALSE(files.ReadWholeFile(folder, bytes, error));
    EXPECT_EQ(error, static_cast<std::uint32_t>(EISDIR));
    EXPECT_EQ(bytes, "untouched");
    EXPECT_FALSE(files.WriteWholeFile(folder, "A=1\r\n", error));
    EXPECT_EQ(error, static_cast<std::uint32_t>(EISDIR));
    EXPECT_EQ(Names(), std::set<std::string>{"Morunami.ini"});
}

TEST_F(PosixFiles, FailuresGiveTheSystemsCodeAndText) {
    std::string bytes;
    std::uint32_t error = 0;
    EXPECT_FALSE(files.ReadWholeFile(Path("missing.ini"), bytes, error));
    EXPECT_EQ(error, static_cast<std::uint32_t>(ENOENT));
    EXPECT_FALSE(files.ErrorText(error).empty());
    // A write does not create missing folders; it fails and leaves nothing behind.
    EXPECT_FALSE(files.WriteWholeFile(Path("no-such-folder/x.ini"), "A=1", error));
    EXPECT_EQ(error, static_cast<std::uint32_t>(ENOENT));
    EXPECT_TRUE(Names().empty());
}

TEST_F(PosixFiles, RemovingAFileThatIsNotThereSucceedsAndAFolderStays) {
    const std::u16string file = Path("Morunami.history.txt");
    std::uint32_t error = 0;
    ASSERT_TRUE(files.WriteWholeFile(file, "kept", error));
    EXPECT_TRUE(files.RemoveFile(file, error));
    EXPECT_FALSE(files.FileExists(file));
    // The file is already gone, which counts as success because the wanted state is reached.
    EXPECT_TRUE(files.RemoveFile(file, error));
    ASSERT_EQ(mkdir(Utf16ToUtf8(file).c_str(), 0755), 0);
    EXPECT_FALSE(files.RemoveFile(file, error));
    EXPECT_EQ(error, static_cast<std::uint32_t>(EISDIR));
    EXPECT_EQ(Names(), std::set<std::string>{"Morunami.history.txt"});
}

TEST_F(PosixFiles, ALockKeepsEveryOtherHolderOutUntilItGoes) {
    const std::u16string lockFile = Path("Morunami.history.lock");
    // Starts as true, so the false expected after the first lock shows that the call set it.
    bool heldElsewhere = true;
    std::uint32_t error = 0;
    std::unique_ptr<IFileLock> first = files.TryLockExclusive(lockFile, heldElsewhere, error);
    ASSERT_TRUE(first);
    EXPECT_FALSE(heldElsewhere);
    // Even the same process is refused while the first lock object lives. Classic fcntl record
    // locks belong to the whole process and would grant this second request.
    EXPECT_FALSE(files.TryLockExclusive(lockFile, heldElsewhere, error));
    EXPECT_TRUE(heldElsewhere);
    // Destroying the object is what releases the lock.
    first.reset();
    // The returned lock is a temporary, so it is released again within this statement.
    EXPECT_TRUE(files.TryLockExclusive(lockFile, heldElsewhere, error));
    EXPECT_FALSE(heldElsewhere);
    // No folder to create it in: a failure, not another holder.
    EXPECT_FALSE(files.TryLockExclusive(Path("no-such-folder/x.lock"), heldElsewhere, error));
    EXPECT_FALSE(heldElsewhere);
    EXPECT_EQ(error, static_cast<std::uint32_t>(ENOENT));
}

TEST_F(PosixFiles, KnowsTheRunningExecutable) {
    // The path must be absolute and must name an existing file, here the test program itself.
    std::u16string exe = files.ExecutablePath();
    EXPECT_TRUE(exe.starts_with(u"/"));
    EXPECT_TRUE(files.FileExists(exe));
}

}  // namespace
#endif
