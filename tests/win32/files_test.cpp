// The Windows files behind the settings store, against the real system.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "history/HistoryKeeper.h"
#include "platform/Exception.h"
#include "platform/SystemText.h"
#include "platform/Text.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32ScreenDpi.h"
#include "platform/win32/Win32Util.h"
#include "settings/UFormIni.h"

namespace {

// Real files, but the executable seems to live in the test's own folder, so
// the store's file is created there.
class FolderFileSystem final : public IFileSystem {
public:
    // Public, so that a test can also go straight to the real files without the wrapper.
    Win32FileSystem real;
    std::u16string exe;
    bool FileExists(std::u16string_view p) const override { return real.FileExists(p); }
    bool ReadWholeFile(std::u16string_view p, std::string& b, std::uint32_t& e) const override {
        return real.ReadWholeFile(p, b, e);
    }
    bool WriteWholeFile(std::u16string_view p, std::string_view b, std::uint32_t& e) override {
        return real.WriteWholeFile(p, b, e);
    }
    bool RemoveFile(std::u16string_view p, std::uint32_t& e) override { return real.RemoveFile(p, e); }
    std::vector<std::u16string> LeftoverTempFiles(std::u16string_view f) const override {
        return real.LeftoverTempFiles(f);
    }
    std::unique_ptr<IFileLock> TryLockExclusive(std::u16string_view p, bool& h, std::uint32_t& e) override {
        return real.TryLockExclusive(p, h, e);
    }
    // The one answer that is not passed on. SetUp points it at a Morunami.exe that is not created,
    // since just its folder matters.
    std::u16string ExecutablePath() const override { return exe; }
    std::u16string ErrorText(std::uint32_t c) const override { return real.ErrorText(c); }
};

// Started by the lock test as another process: takes the lock named in its
// environment, says so through the named event, and waits to be killed.
// It never reaches the test runner.
[[maybe_unused]] const bool kHoldingALockForTheParent = [] {
    // Runs while the global is initialized, ahead of main. In an ordinary run the variables are
    // missing and the lambda returns false; once both are found, each path ends in ExitProcess or
    // in the endless sleep.
    wchar_t lock[2 * MAX_PATH], ready[128];
    if (!GetEnvironmentVariableW(L"MORUNAMI_HOLD_LOCK", lock, std::size(lock)) ||
        !GetEnvironmentVariableW(L"MORUNAMI_HOLD_READY", ready, std::size(ready)))
        return false;
    Win32FileSystem files;
    bool heldElsewhere = false;
    std::uint32_t error = 0;
    // Held by a local of a lambda that does not return from here on, so the lock lasts as long as
    // the process.
    std::unique_ptr<IFileLock> owner = files.TryLockExclusive(U(lock), heldElsewhere, error);
    // Exiting signals the process handle the parent also waits on, so a failed start is noticed at
    // once instead of after the full timeout.
    if (!owner) ExitProcess(2);
    // The parent creates the event before it starts this process, so opening it by name is enough.
    FileHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, ready));
    if (!event || !SetEvent(event.Get())) ExitProcess(3);
    for (;;) Sleep(INFINITE);
}();

// Gives each test an empty folder of its own under the system's temporary folder, with ini_ and
// the pretended executable inside it, and removes the folder with all its contents afterwards.
class Win32Files : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t base[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, base), 0u);
        // A folder left by an earlier process with the same id just moves n on to the next number;
        // any other error ends the test here instead of looping forever.
        for (unsigned n = 0;; ++n) {
            folder_ = std::u16string(base, base + wcslen(base)) + u"morunami-files-" +
                      IntToStr(GetCurrentProcessId()) + u"-" + IntToStr(n);
            if (CreateDirectoryW(W(folder_), nullptr)) break;
            ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        }
        ini_ = folder_ + u"\\Morunami.ini";
        files_.exe = folder_ + u"\\Morunami.exe";
    }
    void TearDown() override { RemoveTree(folder_); }
    // Past MAX_PATH only the prefixed form reaches the files.
    static std::u16string Long(const std::u16string& path) { return u"\\\\?\\" + path; }
    // Empties the folder depth first, because RemoveDirectoryW refuses one that still has entries.
    // Paths are handed down without the prefix, as each level adds it through Long; failures are
    // ignored.
    static void RemoveTree(const std::u16string& folder) {
        for (const auto& name : Names(folder)) {
            const std::u16string p = Long(folder + u"\\" + name);
            // DeleteFileW refuses a read-only file, and some tests leave one behind if they stop
            // early.
            SetFileAttributesW(W(p), FILE_ATTRIBUTE_NORMAL);
            // DeleteFileW fails on a folder, so a failure is taken to mean one and its contents go
            // first.
            if (!DeleteFileW(W(p))) RemoveTree(folder + u"\\" + name);
        }
        RemoveDirectoryW(W(Long(folder)));
    }
    std::vector<std::u16string> Names() const { return Names(folder_); }
    // Lists files and folders alike, in the order the system gives them, so a test that expects
    // several names sorts them before comparing. A folder that cannot be listed gives an empty
    // result.
    static std::vector<std::u16string> Names(const std::u16string& folder) {
        std::vector<std::u16string> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(W(Long(folder + u"\\*")), &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        // FindFirstFileW has already filled in the first entry, hence the check at the end of the
        // loop.
        do {
            std::u16string name(data.cFileName, data.cFileName + wcslen(data.cFileName));
            if (name != u"." && name != u"..") names.push_back(name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return names;
    }
    // Writes raw bytes, past the settings store. A failed ASSERT leaves just this helper, not the
    // calling test.
    void Put(const std::string& bytes) {
        std::uint32_t error = 0;
        ASSERT_TRUE(files_.real.WriteWholeFile(ini_, bytes, error)) << error;
    }
    // Uses EXPECT because ASSERT needs a function returning void; after a failed read the caller
    // still gets whatever bytes holds.
    std::string Get() {
        std::string bytes;
        std::uint32_t error = 0;
        EXPECT_TRUE(files_.real.ReadWholeFile(ini_, bytes, error)) << error;
        return bytes;
    }
    // A second handle in this process stands in for another program, since sharing rules apply to
    // each open and not to each process. The caller closes the handle and checks for
    // INVALID_HANDLE_VALUE.
    HANDLE OpenElsewhere(DWORD access, DWORD share) {
        return CreateFileW(W(ini_), access, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    SettingsServices Services() { return {files_, SystemText()}; }

    FolderFileSystem files_;
    std::u16string folder_, ini_;
};

TEST_F(Win32Files, WritesReplaceTheWholeFileAndLeaveNoTemporaryFile) {
    EXPECT_FALSE(files_.real.FileExists(ini_));
    Put("A=1\r\na much longer first content\r\n");
    // The explicit length keeps the NUL inside the text, which would otherwise end at "B=". Being
    // shorter than the first content, it would also show a tail left by writing over the old
    // bytes.
    Put(std::string("B=\0\r\n", 5));
    EXPECT_TRUE(files_.real.FileExists(ini_));
    EXPECT_EQ(Get(), std::string("B=\0\r\n", 5));
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Morunami.ini"});
}

// A name the Save dialog accepts saves, however close it comes to the limit
// of a name (255) or past that of a path (MAX_PATH).
TEST_F(Win32Files, LongNamesAndLongPathsSave) {
    // The two names and their separators add 242 characters to a folder path of at least 21, so
    // the path is past 260 however short the temporary folder's own path is.
    const std::u16string deep = folder_ + u"\\" + std::u16string(120, u'd') + u"\\" + std::u16string(120, u'e');
    // CreateDirectoryW makes one level at a time, so the outer folder has to come first.
    ASSERT_TRUE(CreateDirectoryW(W(Long(folder_ + u"\\" + std::u16string(120, u'd'))), nullptr));
    ASSERT_TRUE(CreateDirectoryW(W(Long(deep)), nullptr));
    // With the extension the first name has 244 + 4 = 248 characters and the second 251 + 4 = 255,
    // which leaves no room for a temporary name made by adding to the target's.
    const struct {
        const char* what;
        std::u16string folder, name;
    } cases[] = {
        {"a 248-character name", folder_, std::u16string(244, u'n') + u".txt"},
        {"a 255-character name", folder_, std::u16string(251, u'm') + u".txt"},
        {"a short name in a path past MAX_PATH", deep, u"履歴.txt"},
        {"a long name in a path past MAX_PATH", deep, std::u16string(200, u'l') + u".txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string path = c.folder + u"\\" + c.name;
        std::uint32_t error = 0;
        EXPECT_TRUE(files_.real.WriteWholeFile(path, "first, and longer", error)) << error;
        // The second write has to replace an existing file, a different step from creating one.
        EXPECT_TRUE(files_.real.WriteWholeFile(path, "second", error)) << error;
        EXPECT_TRUE(files_.real.FileExists(path));
        std::string bytes;
        EXPECT_TRUE(files_.real.ReadWholeFile(path, bytes, error)) << error;
        EXPECT_EQ(bytes, "second");
        const std::vector<std::u16string> names = Names(c.folder);
        // Two cases share each folder and earlier files stay, so the name is counted instead of
        // comparing the whole list.
        EXPECT_EQ(std::count(names.begin(), names.end(), c.name), 1);
        for (const auto& name : names) EXPECT_FALSE(name.ends_with(u".tmp")) << Utf16ToUtf8(name);
    }
}

// A failed move leaves no temporary file, also beside a long name far from
// the current folder.
TEST_F(Win32Files, AFailedLongSaveLeavesNoTemporaryFile) {
    // Below the test's folder the target adds 1 + 150 + 1 + 204 = 356 characters, so the cleanup
    // after the failure has to cope with a long path too.
    const std::u16string deep = folder_ + u"\\" + std::u16string(150, u'd');
    ASSERT_TRUE(CreateDirectoryW(W(Long(deep)), nullptr));
    const std::u16string name = std::u16string(200, u'x') + u".txt";
    ASSERT_TRUE(CreateDirectoryW(W(Long(deep + u"\\" + name)), nullptr));  // in the way of the move
    std::uint32_t error = 0;
    EXPECT_FALSE(files_.real.WriteWholeFile(deep + u"\\" + name, "lost", error));
    EXPECT_NE(error, 0u);
    // The folder in the way is all that remains: it was not replaced, and the temporary file is
    // gone.
    EXPECT_EQ(Names(deep), std::vector<std::u16string>{name});
}

// The settings file beside an executable deep in the folders.
TEST_F(Win32Files, TheSettingsFileSavesPastMaxPath) {
    // Three levels of 91 characters each, separator included, add 273, past MAX_PATH by
    // themselves.
    std::u16string deep = folder_;
    for (int i = 0; i < 3; ++i) {
        deep += u"\\" + std::u16string(90, static_cast<char16_t>(u'a' + i));
        ASSERT_TRUE(CreateDirectoryW(W(Long(deep)), nullptr));
    }
    // Set before the stores are made, so that they look for their file in the deep folder.
    files_.exe = deep + u"\\Morunami.exe";
    {
        TFormPropertyToIniData store(Services());
        store.WriteInteger(u"FormTop", 7);
        store.SaveToIni();
    }
    EXPECT_EQ(Names(deep), std::vector<std::u16string>{u"Morunami.ini"});
    // A fresh store holds nothing of the first one, so the 7 it reads can come just from the file.
    TFormPropertyToIniData reader(Services());
    reader.LoadFromIni();
    EXPECT_EQ(reader.ReadInteger(u"FormTop"), 7);
}

TEST(Win32LongPath, OnlyPathsPastMaxPathTakeThePrefix) {
    const std::u16string part(100, u'p');
    // 100 + 1 + 100 + 1 + 100 + 4 = 306 characters, so each path built on it is past the limit.
    const std::u16string longTail = part + u"\\" + part + u"\\" + part + u".txt";
    const struct {
        const char* what;
        std::u16string path, form;
    } cases[] = {
        {"short stays as it is", u"C:\\a/b\\..\\c.txt", u"C:\\a/b\\..\\c.txt"},
        {"long on a drive", u"C:\\" + longTail, u"\\\\?\\C:\\" + longTail},
        {"long with / and ..", u"C:/x/../" + part + u"/" + part + u"/" + part + u".txt",
         u"\\\\?\\C:\\" + longTail},
        {"long on a share", u"\\\\server\\share\\" + longTail, u"\\\\?\\UNC\\server\\share\\" + longTail},
        {"already prefixed", u"\\\\?\\C:\\" + longTail, u"\\\\?\\C:\\" + longTail},
    };
    // Compared as UTF-8 so that a failure prints readable paths.
    for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(LongPathForm(c.path)), Utf16ToUtf8(c.form)) << c.what;
}

TEST_F(Win32Files, AFolderOfThatNameIsNoFile) {
    ASSERT_TRUE(CreateDirectoryW(W(ini_), nullptr));
    EXPECT_FALSE(files_.real.FileExists(ini_));
    std::string bytes;
    std::uint32_t error = 0;
    EXPECT_FALSE(files_.real.ReadWholeFile(ini_, bytes, error));
    EXPECT_FALSE(files_.real.WriteWholeFile(ini_, "A=1\r\n", error));
    EXPECT_NE(error, 0u);
    // The folder is still there and the refused write left nothing beside it.
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Morunami.ini"});
}

TEST_F(Win32Files, AFileOpenForWritingElsewhereCannotBeRead) {
    Put("FormTop=5\r\n");
    // This handle lets others read and write, yet the read is refused: its own open does not share
    // writing with a handle that already has that access.
    HANDLE writer = OpenElsewhere(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    std::string bytes;
    std::uint32_t error = 0;
    EXPECT_FALSE(files_.real.ReadWholeFile(ini_, bytes, error));
    EXPECT_EQ(error, static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
    {
        TFormPropertyToIniData store(Services());
        try {
            store.LoadFromIni();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), FormatText(u"ファイル %s は開けません。 %s ",
                                              {ini_, TrimErrorText(files_.real.ErrorText(error))}));
            EXPECT_FALSE(TrimErrorText(files_.real.ErrorText(error)).empty());
        }
        // The failed load left the store empty, not half filled.
        EXPECT_EQ(store.Count(), 0u);
        // Closed while the store still lives, so that the sharing conflict cannot be what stops
        // its last save.
        CloseHandle(writer);
        // Gives the store something to save. If the failed load did not hold the save back, the
        // file would end up with X alone.
        store.WriteString(u"X", u"1");
    }
    // The list lacks the file's lines: its last save does not replace them.
    EXPECT_EQ(Get(), "FormTop=5\r\n");
}

TEST_F(Win32Files, OtherReadersDoNotStopAReadButDoStopAReplace) {
    Put("FormTop=5\r\n");
    // Sharing reading alone, the handle rules out deleting or replacing the file as long as it is
    // open.
    HANDLE reader = OpenElsewhere(GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Get(), "FormTop=5\r\n");
    std::uint32_t error = 0;
    // The reader stays open for the whole call, so no amount of waiting inside the write could
    // make it succeed.
    EXPECT_FALSE(files_.real.WriteWholeFile(ini_, "FormTop=6\r\n", error));
    CloseHandle(reader);
    EXPECT_EQ(Get(), "FormTop=5\r\n");
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Morunami.ini"});
}

TEST_F(Win32Files, AReaderThatLetsGoWithinAMomentDoesNotStopAReplace) {
    Put("FormTop=5\r\n");
    FileHandle reader(OpenElsewhere(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
    ASSERT_TRUE(reader);
    std::uint32_t error = 0;
    bool written = false;
    // The write blocks while the reader holds the file, so it needs a thread of its own. written
    // and error belong to that thread until the join.
    std::thread writer([&] { written = files_.real.WriteWholeFile(ini_, "FormTop=6\r\n", error); });
    // The new bytes wait beside the file while the reader holds it.
    const ULONGLONG deadline = GetTickCount64() + 10000;
    // Two names mean the old file and the temporary one beside it, so the write has got as far as
    // the replace. The deadline keeps a write that failed early from looping here for good.
    bool waiting = false;
    while (!(waiting = Names().size() == 2) && GetTickCount64() < deadline) Sleep(1);
    Sleep(50);  // the reader's moment, as a virus scanner's
    reader.Reset();
    // The checks wait until after the join: leaving the test with the thread still joinable would
    // end the whole program through std::terminate.
    writer.join();
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(written) << error;
    EXPECT_EQ(Get(), "FormTop=6\r\n");
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Morunami.ini"});
}

TEST_F(Win32Files, AFailedSaveKeepsTheOldFileReadable) {
    Put("FormTop=5\r\nUnknown=1\r\n");
    // Reading still works on a read-only file, so the load succeeds and the save is what fails.
    ASSERT_TRUE(SetFileAttributesW(W(ini_), FILE_ATTRIBUTE_READONLY));
    {
        TFormPropertyToIniData store(Services());
        store.LoadFromIni();
        store.WriteInteger(u"FormTop", 6);
        try {
            store.SaveToIni();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().starts_with(u"ファイル \"" + ini_ + u"\" を作成できません。"))
                << Utf16ToUtf8(e.Message());
            // Longer than the fixed part, so the system's reason has been added after it.
            EXPECT_GT(e.Message().size(), (u"ファイル \"" + ini_ + u"\" を作成できません。").size());
        }
    }  // the destructor's save fails the same way and stays quiet
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Morunami.ini"});
    // Read through a new store: the changed value 6 must not have reached the file, and the line
    // with the unknown name must still be there.
    TFormPropertyToIniData reader(Services());
    reader.LoadFromIni();
    EXPECT_EQ(reader.ReadInteger(u"FormTop"), 5);
    EXPECT_EQ(reader.ReadString(u"Unknown"), u"1");
    SetFileAttributesW(W(ini_), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32Files, TheSettingsFileGoesBackInTheAnsiCodePage) {
    // UTF-8 with a mark, from another editor, holding a Japanese face name.
    Put("\xEF\xBB\xBF" + Utf16ToUtf8(u"MemRireki_FontName=ＭＳ ゴシック\r\n"));
    {
        // SaveToIni is not called here; the rewrite checked below is the destructor's save at the
        // end of this block.
        TFormPropertyToIniData store(Services());
        store.LoadFromIni();
        EXPECT_EQ(store.ReadString(u"MemRireki_FontName"), u"ＭＳ ゴシック");
    }
    // The expected bytes come from the system's own conversion, so the test does not assume a
    // Japanese code page; the UTF-8 mark is gone as well.
    EXPECT_EQ(Get(), SystemText().UnicodeToAnsi(u"MemRireki_FontName=ＭＳ ゴシック\r\n"));
}

TEST_F(Win32Files, RemovingAFileThatIsNotThereSucceedsAndOneInUseStays) {
    std::uint32_t error = 0;
    // A missing file counts as removed, since the state the caller wants is already there.
    EXPECT_TRUE(files_.real.RemoveFile(ini_, error));
    Put("kept\r\n");
    {
        // Another program has it open without letting it be deleted.
        FileHandle other(OpenElsewhere(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
        ASSERT_TRUE(other);
        EXPECT_FALSE(files_.real.RemoveFile(ini_, error));
        EXPECT_EQ(error, static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
    }
    ASSERT_TRUE(SetFileAttributesW(W(ini_), FILE_ATTRIBUTE_READONLY));
    // The attribute is respected, not cleared to force the removal through.
    EXPECT_FALSE(files_.real.RemoveFile(ini_, error));
    EXPECT_EQ(error, static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Get(), "kept\r\n");
    ASSERT_TRUE(SetFileAttributesW(W(ini_), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(files_.real.RemoveFile(ini_, error));
    EXPECT_TRUE(Names().empty());
    ASSERT_TRUE(CreateDirectoryW(W(ini_), nullptr));
    // The refused removals above left a code in error; without the reset the check for a nonzero
    // code could pass on that old value.
    error = 0;
    EXPECT_FALSE(files_.real.RemoveFile(ini_, error));
    EXPECT_NE(error, 0u);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Morunami.ini"});
}

TEST_F(Win32Files, ALockLeavesNoFileAndALeftOverFileDoesNotBlockIt) {
    const std::u16string lock = folder_ + u"\\Morunami.history.lock";
    std::uint32_t error = 0;
    // What counts as the lock is the open handle and not the file's presence, so a leftover file
    // with contents must not get in the way.
    ASSERT_TRUE(files_.real.WriteWholeFile(lock, "left by a copy", error));
    // Starts as the opposite of what is expected, so the call has to set it for the check to pass.
    bool heldElsewhere = true;
    std::unique_ptr<IFileLock> owner = files_.real.TryLockExclusive(lock, heldElsewhere, error);
    ASSERT_TRUE(owner) << error;
    EXPECT_FALSE(heldElsewhere);
    // A second open in this process is refused like one from another.
    EXPECT_FALSE(files_.real.TryLockExclusive(lock, heldElsewhere, error));
    EXPECT_TRUE(heldElsewhere);
    // Letting go removes the lock file too, even though it was there before the lock was taken.
    owner.reset();
    EXPECT_TRUE(Names().empty());
    // No folder to make it in: a failure, not another holder.
    EXPECT_FALSE(files_.real.TryLockExclusive(folder_ + u"\\none\\x.lock", heldElsewhere, error));
    // The refusal before left this true, so the call has to clear it when the failure has another
    // cause.
    EXPECT_FALSE(heldElsewhere);
    EXPECT_EQ(error, static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Win32Files, ALockHeldByAKilledProcessIsFreeAgain) {
    const std::u16string lock = folder_ + u"\\Morunami.history.lock";
    // The process id keeps test runs going on at the same time from waking each other.
    const std::u16string readyName = u"morunami-lock-ready-" + IntToStr(GetCurrentProcessId());
    // Manual reset, so the signal stays set however late the wait begins.
    FileHandle ready(CreateEventW(nullptr, TRUE, FALSE, W(readyName)));
    ASSERT_TRUE(ready);
    wchar_t exe[MAX_PATH];
    ASSERT_NE(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
    // A std::wstring and not a literal, because CreateProcessW may write into the command line;
    // the quotes keep a path with spaces in one piece.
    std::wstring commandLine = L"\"" + std::wstring(exe) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The child inherits this process's environment, so the variables are set just around its
    // start and removed at once: another process started later would otherwise turn into a holder
    // too.
    SetEnvironmentVariableW(L"MORUNAMI_HOLD_LOCK", W(lock));
    SetEnvironmentVariableW(L"MORUNAMI_HOLD_READY", W(readyName));
    const BOOL started =
        CreateProcessW(exe, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
    SetEnvironmentVariableW(L"MORUNAMI_HOLD_LOCK", nullptr);
    SetEnvironmentVariableW(L"MORUNAMI_HOLD_READY", nullptr);
    ASSERT_TRUE(started) << GetLastError();
    // Owned from here on, so both handles are closed even where an ASSERT leaves the test early.
    FileHandle process(info.hProcess), thread(info.hThread);
    HANDLE waits[] = {ready.Get(), process.Get()};
    // Ends when the event is set or the process exits. WAIT_OBJECT_0 stands for the event; a
    // holder that gave up would give the next value.
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 60000), WAIT_OBJECT_0) << "the holder did not take the lock";

    bool heldElsewhere = false;
    std::uint32_t error = 0;
    EXPECT_FALSE(files_.real.TryLockExclusive(lock, heldElsewhere, error));
    EXPECT_TRUE(heldElsewhere);
    EXPECT_EQ(error, static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
    // Looks for its files beside the same pretended executable, so it meets the holder's lock.
    HistoryKeeper second(files_);
    try {
        second.Start();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), FormatText(kHistoryHeldElsewhereMessage, {second.FileName()}));
    }

    // A write of the holder's under way, as far as anyone can tell: not ours to remove.
    const std::u16string itsTemp = folder_ + u"\\~mrn" + IntToStr(info.dwProcessId) + u"-0.tmp";
    // Three lookalikes: one with the running holder's id, one with this process's id, and below
    // ~mrnotes.tmp, which begins the same way but has no id after ~mrn.
    const std::u16string oursTemp = folder_ + u"\\~mrn" + IntToStr(GetCurrentProcessId()) + u"-3.tmp";
    for (const auto& temp : {itsTemp, oursTemp, folder_ + u"\\~mrnotes.tmp"})
        ASSERT_TRUE(files_.real.WriteWholeFile(temp, "the whole history", error)) << error;
    // Just the file with this process's id is reported, as the holder is still running.
    EXPECT_EQ(files_.real.LeftoverTempFiles(folder_), std::vector<std::u16string>{oursTemp});

    // Killed, not ended: nothing of its own runs to let go.
    ASSERT_TRUE(TerminateProcess(process.Get(), 1));
    // TerminateProcess returns before the process is gone; its handles, the lock among them, are
    // closed by the time the wait ends.
    ASSERT_EQ(WaitForSingleObject(process.Get(), 60000), WAIT_OBJECT_0);
    // The keeper whose first Start threw can be started again. The result is empty because no
    // history file has been written.
    EXPECT_EQ(second.Start(), u"");
    EXPECT_TRUE(second.Keeping());
    std::vector<std::u16string> names = Names();
    std::sort(names.begin(), names.end());
    // With the holder dead, its temporary file has been removed along with ours. The lock file is
    // there because the keeper holds it, and the lookalike name was left alone.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Morunami.history.lock", u"~mrnotes.tmp"}));
}

TEST_F(Win32Files, TheKeptHistoryOnRealFiles) {
    // The character on the second line lies outside the basic plane and takes two UTF-16 units, so
    // the round trip also covers surrogate pairs and line ends.
    const std::u16string history = u"一行目\r\n𠮷\r\n";
    {
        HistoryKeeper run(files_);
        EXPECT_EQ(run.Start(), u"");
        run.Flush(history);
        std::vector<std::u16string> names = Names();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::u16string>{u"Morunami.history.lock", u"Morunami.history.txt"}));
    }
    // The keeper is destroyed by now: its lock file went with it and the history stayed.
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Morunami.history.txt"});
    HistoryKeeper next(files_);
    EXPECT_EQ(next.Start(), history);
    // Removes the history and the lock file at once, while the keeper itself still exists.
    next.SwitchOff();
    EXPECT_TRUE(Names().empty());
}

TEST(Win32System, ExecutableErrorTextsAndScreen) {
    Win32FileSystem files;
    std::u16string exe = files.ExecutablePath();
    // The real path of the running test program, so the file has to exist.
    EXPECT_TRUE(files.FileExists(exe)) << Utf16ToUtf8(exe);
    EXPECT_FALSE(TrimErrorText(files.ErrorText(ERROR_ACCESS_DENIED)).empty());
    // A code the system has no text for still gives the user something to quote.
    EXPECT_EQ(files.ErrorText(0x2000F00Du), u"0x2000F00D");
    EXPECT_GT(Win32ScreenDpi().PixelsPerInch(), 0);
}

}  // namespace
