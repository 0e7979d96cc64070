// The kept history against the fake file system: what it reads at start, how
// writes coalesce behind a slow disk, how failures are reported, switching
// keeping off and on, and the lock that keeps a second copy out.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "fakes/FakeFileSystem.h"
#include "history/HistoryKeeper.h"
#include "platform/Exception.h"
#include "platform/Text.h"

namespace {

const std::u16string kFolder = u"C:\\Tools\\Morunami";
const std::u16string kFile = kFolder + u"\\Morunami.history.txt";
const std::u16string kLockFile = kFolder + u"\\Morunami.history.lock";
const std::u16string kHeldElsewhere = u"同じフォルダーの別の Morunami が履歴ファイル " + kFile +
                                      u" を使っています。この Morunami は履歴を引き継ぎません。";

// Switching on with this run's history after the kept text.
HistoryKeeper::Merge Then(std::u16string history) {
    return [history](const std::u16string& kept) { return kept + history; };
}

std::u16string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return u"(no exception)";
}

class HistoryKeeperTest : public ::testing::Test {
protected:
    // A test that fails with the gate closed must not hang in the keeper's
    // destructor.
    void TearDown() override { fs.writeGate.Open(); }

    std::u16string Reason(std::uint32_t code) { return TrimErrorText(fs.ErrorText(code)); }
    std::u16string CreateMessage(std::uint32_t code) {
        return u"ファイル \"" + kFile + u"\" を作成できません。" + Reason(code);
    }
    // Keeping a file that holds "kept", with a write held at the gate and a
    // newer text waiting behind it.
    void HoldAWriteWithANewerTextWaiting() {
        fs.files[kFile] = "kept";
        keeper.Start();
        fs.writeGate.Close();
        keeper.Hand(u"under way");
        ASSERT_TRUE(fs.writeGate.WaitForArrivals(1));
        keeper.Hand(u"waiting");
    }
    std::string Bytes() { return fs.files.count(kFile) ? fs.files[kFile] : "(none)"; }

    FakeFileSystem fs;
    HistoryKeeper keeper{fs};
};

TEST_F(HistoryKeeperTest, TheFileAndItsLockLieBesideTheExecutable) {
    EXPECT_EQ(keeper.FileName(), kFile);
    EXPECT_EQ(keeper.LockName(), kLockFile);
    EXPECT_FALSE(keeper.Keeping());
    // Nothing is touched before keeping is asked for.
    EXPECT_EQ(fs.reads + fs.writes, 0);
    EXPECT_TRUE(fs.locks.empty());
}

TEST_F(HistoryKeeperTest, StartWithoutAFileKeepsAnEmptyHistory) {
    EXPECT_EQ(keeper.Start(), u"");
    EXPECT_TRUE(keeper.Keeping());
    EXPECT_EQ(fs.locks, std::set<std::u16string>{kLockFile});
    EXPECT_EQ(fs.files.count(kFile), 0u);
}

TEST_F(HistoryKeeperTest, TheSameBytesAsTheSaveCommandReadBackAtTheNextStart) {
    const std::u16string history = u"first\r\nｶﾅ 漢字\r\n𠮷 (a pair)\r\n\r\nlast, no break";
    {
        HistoryKeeper run(fs);
        run.Start();
        run.Flush(history);
    }
    EXPECT_EQ(Bytes(), Utf16ToUtf8(history));
    EXPECT_FALSE(Bytes().starts_with("\xEF\xBB\xBF"));
    EXPECT_TRUE(fs.tempFiles.size() == 1 && !fs.files.count(fs.tempFiles[0]));
    HistoryKeeper nextRun(fs);
    EXPECT_EQ(nextRun.Start(), history);
}

TEST_F(HistoryKeeperTest, AMarkFromAnEditorIsNotPartOfTheHistory) {
    fs.files[kFile] = "\xEF\xBB\xBF" + Utf16ToUtf8(u"メモ\r\n");
    EXPECT_EQ(keeper.Start(), u"メモ\r\n");
}

TEST_F(HistoryKeeperTest, ALoneSurrogateHalfComesBackAsAReplacementCharacter) {
    if (Utf16ToUtf8(u"\xD800") != "\xEF\xBF\xBD")
        GTEST_SKIP() << "Utf16ToUtf8 still encodes a lone surrogate half as such";
    {
        HistoryKeeper run(fs);
        run.Start();
        run.Flush(std::u16string(u"a\xD800z\r\n"));
    }
    HistoryKeeper nextRun(fs);
    EXPECT_EQ(nextRun.Start(), u"a\uFFFDz\r\n");
}

// A file that cannot be read may hold the only copy of a history: reported,
// and never replaced by this run, whatever the run does.
TEST_F(HistoryKeeperTest, AnUnreadableFileIsReportedAndNeverReplaced) {
    struct Case {
        const char* name;
        std::string bytes;
        bool locked;
        std::u16string reason;
    };
    const Case cases[] = {
        {"locked by another program", "kept\r\n", true, u""},
        {"a stray continuation byte", "ok\r\n\x80", false, u"UTF-8 のテキストではありません"},
        {"cut off inside a character", "\xE3\x81", false, u"UTF-8 のテキストではありません"},
        {"an encoded surrogate half", "\xED\xA0\x80", false, u"UTF-8 のテキストではありません"},
        {"an overlong slash", "\xC0\xAF", false, u"UTF-8 のテキストではありません"},
        {"Shift_JIS", "\x83\x81\x83\x82", false, u"UTF-8 のテキストではありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFileSystem files;
        files.files[kFile] = c.bytes;
        if (c.locked) files.lockedAgainstReading.insert(kFile);
        const std::u16string reason = c.locked ? TrimErrorText(files.ErrorText(files.kSharingViolation)) : c.reason;
        HistoryKeeper k(files);
        EXPECT_EQ(MessageOf([&] { k.Start(); }), u"ファイル " + kFile + u" は開けません。 " + reason + u" ");
        files.lockedAgainstReading.clear();  // the other program lets go
        k.Changed(0);
        EXPECT_FALSE(k.WriteDue(1'000'000));
        EXPECT_FALSE(k.Unwritten());
        k.Hand(u"new history");
        k.Flush(std::u16string(u"newer history"));
        EXPECT_EQ(files.writes, 0);
        EXPECT_EQ(files.files[kFile], c.bytes);
    }
}

// The way out of an unreadable file: off (deleting it) and on again.
TEST_F(HistoryKeeperTest, SwitchingOffAndOnAgainReplacesAnUnreadableFile) {
    fs.files[kFile] = "\xFF";
    EXPECT_NE(MessageOf([&] { keeper.Start(); }), u"(no exception)");
    keeper.SwitchOff();
    EXPECT_EQ(fs.files.count(kFile), 0u);
    EXPECT_FALSE(keeper.Keeping());
    keeper.SwitchOn(Then(u"typed since"));
    keeper.Flush(std::nullopt);
    EXPECT_EQ(Bytes(), "typed since");
}

// A write killed part-way leaves a whole copy of the history behind. Only
// files of the writes' own naming in our folder whose writer is gone go, and
// only while this run holds the lock: another copy's settings save running now
// keeps its file.
TEST_F(HistoryKeeperTest, TemporaryFilesOfGoneWritersAreRemovedAtStartAndWhenSwitchedOff) {
    const std::u16string ours = kFolder + u"\\" + fs.TempName(fs.kOwnProcess, 7);  // an earlier run's id, or a failed delete
    const std::u16string gone = kFolder + u"\\" + fs.TempName(77, 0);
    const std::u16string running = kFolder + u"\\" + fs.TempName(88, 0);
    const std::vector<std::u16string> notOurs = {
        kFolder + u"\\~mrnotes.tmp", kFolder + u"\\notes~mrn77-0.tmp", kFolder + u"\\~mrn77-0.tmp.txt",
        u"C:\\Tools\\" + fs.TempName(77, 0), kFolder + u"\\sub\\" + fs.TempName(77, 0)};
    auto plant = [&] {
        for (const auto& path : notOurs) fs.files[path] = "kept";
        for (const auto& path : {ours, gone, running}) fs.files[path] = "the whole history";
    };
    auto stays = [&](const std::u16string& path) { return fs.files.count(path) == 1; };
    fs.runningProcesses.insert(88);
    plant();

    fs.locks.insert(kLockFile);  // another copy keeps: its folder, its files
    EXPECT_EQ(MessageOf([&] { keeper.Start(); }), kHeldElsewhere);
    EXPECT_TRUE(stays(ours) && stays(gone) && stays(running));
    fs.locks.clear();

    keeper.Start();
    EXPECT_FALSE(stays(ours));
    EXPECT_FALSE(stays(gone));
    EXPECT_TRUE(stays(running));
    for (const auto& path : notOurs) EXPECT_TRUE(stays(path)) << Utf16ToUtf8(path);

    plant();
    fs.runningProcesses.clear();  // the other copy ended
    keeper.SwitchOff();
    EXPECT_FALSE(stays(ours));
    EXPECT_FALSE(stays(gone));
    EXPECT_FALSE(stays(running));
    for (const auto& path : notOurs) EXPECT_TRUE(stays(path)) << Utf16ToUtf8(path);
}

TEST_F(HistoryKeeperTest, ManyTextsHandedDuringASlowWriteCoalesceIntoTheLast) {
    keeper.Start();
    fs.writeGate.Close();
    keeper.Hand(u"text 0");
    ASSERT_TRUE(fs.writeGate.WaitForArrivals(1));
    for (int i = 1; i <= 50; ++i) {
        keeper.Changed(1000 * i);
        // While the disk is busy the window does not even read the text.
        EXPECT_FALSE(keeper.WriteDue(1000 * i + 5000));
        keeper.Hand(u"text " + IntToStr(i));
    }
    fs.writeGate.Open();
    keeper.Flush(std::nullopt);
    EXPECT_EQ(Bytes(), "text 50");
    EXPECT_EQ(fs.writes, 2);
}

TEST_F(HistoryKeeperTest, FlushWaitsForTheTextGivenThenEvenBehindASlowWrite) {
    keeper.Flush(std::nullopt);  // nothing kept, nothing to wait for
    keeper.Start();
    keeper.Flush(std::nullopt);  // nothing handed yet
    fs.writeGate.Close();
    keeper.Hand(u"older");
    ASSERT_TRUE(fs.writeGate.WaitForArrivals(1));
    std::thread disk([&] { fs.writeGate.Open(); });
    keeper.Flush(std::u16string(u"at exit"));
    EXPECT_EQ(Bytes(), "at exit");
    EXPECT_EQ(fs.writes, 2);
    disk.join();
}

TEST_F(HistoryKeeperTest, AChangeIsDueAfterTheDelayAndLaterChangesDoNotPostponeIt) {
    keeper.Changed(0);  // not keeping: nothing becomes due
    EXPECT_FALSE(keeper.WriteDue(1'000'000));
    EXPECT_FALSE(keeper.Unwritten());

    keeper.Start();
    EXPECT_FALSE(keeper.WriteDue(100));
    keeper.Changed(1000);
    EXPECT_TRUE(keeper.Unwritten());
    keeper.Changed(1900);
    EXPECT_FALSE(keeper.WriteDue(1000 + HistoryKeeper::kWriteDelayMs - 1));
    EXPECT_TRUE(keeper.WriteDue(1000 + HistoryKeeper::kWriteDelayMs));
    keeper.Hand(u"a");
    EXPECT_FALSE(keeper.Unwritten());
    EXPECT_FALSE(keeper.WriteDue(1'000'000));
    keeper.Flush(std::nullopt);
    EXPECT_FALSE(keeper.WriteDue(1'000'000));
    EXPECT_EQ(Bytes(), "a");
}

// One report per kind of failure, not per change; a success clears them, and
// the file keeps the last history written whole.
TEST_F(HistoryKeeperTest, EachKindOfFailureIsReportedOnceUntilAWriteSucceeds) {
    keeper.Start();
    keeper.Flush(std::u16string(u"good"));
    EXPECT_TRUE(keeper.TakeReports().empty());

    fs.diskFullAfter = 0;
    keeper.Flush(std::u16string(u"1"));
    keeper.Flush(std::u16string(u"2"));
    EXPECT_EQ(keeper.TakeReports(), std::vector<std::u16string>{CreateMessage(fs.kDiskFull)});
    keeper.Flush(std::u16string(u"3"));
    EXPECT_TRUE(keeper.TakeReports().empty());

    fs.readOnlyFolders.insert(kFolder);
    keeper.Flush(std::u16string(u"4"));
    keeper.Flush(std::u16string(u"5"));
    fs.readOnlyFolders.clear();
    keeper.Flush(std::u16string(u"6"));  // the disk is still full
    EXPECT_EQ(keeper.TakeReports(), std::vector<std::u16string>{CreateMessage(fs.kAccessDenied)});
    EXPECT_EQ(Bytes(), "good");

    fs.diskFullAfter.reset();
    keeper.Flush(std::u16string(u"7"));
    EXPECT_EQ(Bytes(), "7");
    fs.diskFullAfter = 0;
    keeper.Flush(std::u16string(u"8"));
    EXPECT_EQ(keeper.TakeReports(), std::vector<std::u16string>{CreateMessage(fs.kDiskFull)});
    EXPECT_EQ(Bytes(), "7");
}

TEST_F(HistoryKeeperTest, AFailedWriteIsTriedAgainLaterWithoutAChange) {
    keeper.Start();
    fs.diskFullAfter = 0;
    keeper.Flush(std::u16string(u"lost so far"));
    EXPECT_TRUE(keeper.Unwritten());  // so the exit reads the text again
    EXPECT_FALSE(keeper.WriteDue(5000));  // the first tick after the failure sets the retry
    EXPECT_FALSE(keeper.WriteDue(5000 + HistoryKeeper::kRetryDelayMs - 1));
    EXPECT_TRUE(keeper.WriteDue(5000 + HistoryKeeper::kRetryDelayMs));
    fs.diskFullAfter.reset();
    keeper.Flush(std::u16string(u"lost so far"));
    EXPECT_FALSE(keeper.Unwritten());
    EXPECT_EQ(Bytes(), "lost so far");
}

TEST_F(HistoryKeeperTest, SwitchingOffDeletesTheFileAndWritesNoMore) {
    ASSERT_NO_FATAL_FAILURE(HoldAWriteWithANewerTextWaiting());
    // The write under way must not bring the file back after the delete.
    std::thread disk([&] { fs.writeGate.Open(); });
    keeper.SwitchOff();
    disk.join();
    EXPECT_FALSE(keeper.Keeping());
    EXPECT_TRUE(fs.locks.empty());
    keeper.Changed(0);
    EXPECT_FALSE(keeper.WriteDue(1'000'000));
    keeper.Flush(std::u16string(u"after"));
    EXPECT_EQ(fs.files.count(kFile), 0u);
}

TEST_F(HistoryKeeperTest, AFileThatCannotBeDeletedKeepsKeepingOn) {
    ASSERT_NO_FATAL_FAILURE(HoldAWriteWithANewerTextWaiting());
    fs.readOnlyFiles.insert(kFile);  // takes effect at the move, after the gate
    std::thread disk([&] { fs.writeGate.Open(); });
    EXPECT_EQ(MessageOf([&] { keeper.SwitchOff(); }),
              u"ファイル \"" + kFile + u"\" を削除できません。" + Reason(fs.kAccessDenied));
    disk.join();
    EXPECT_TRUE(keeper.Keeping());
    EXPECT_EQ(Bytes(), "kept");
    // The text dropped for the delete is read again at once.
    EXPECT_TRUE(keeper.WriteDue(0));
    fs.readOnlyFiles.clear();
    keeper.TakeReports();
    keeper.Flush(std::u16string(u"waiting"));
    EXPECT_EQ(Bytes(), "waiting");
}

// A run never replaces a file it has not loaded: switching on reads it under
// the lock, whatever happened at start, and writes the merged history at once.
TEST_F(HistoryKeeperTest, SwitchingOnLoadsTheKeptFileFirstAndWritesAtOnce) {
    struct Case {
        const char* name;
        std::optional<std::string> kept;
        std::function<void(FakeFileSystem&, HistoryKeeper&)> before;  // this run so far
        std::u16string merged;
    };
    const Case cases[] = {
        {"no file", std::nullopt, nullptr, u"current"},
        {"not started", "old\r\n", nullptr, u"old\r\ncurrent"},
        {"held at start, let go since", "old\r\n",
         [](FakeFileSystem& f, HistoryKeeper& k) {
             f.locks.insert(kLockFile);
             EXPECT_EQ(MessageOf([&] { k.Start(); }), kHeldElsewhere);
             f.locks.clear();
         },
         u"old\r\ncurrent"},
        {"unreadable at start, readable since", "old\r\n",
         [](FakeFileSystem& f, HistoryKeeper& k) {
             f.lockedAgainstReading.insert(kFile);
             EXPECT_NE(MessageOf([&] { k.Start(); }), u"(no exception)");
             f.lockedAgainstReading.clear();
         },
         u"old\r\ncurrent"},
        {"read at start, switched off, written by another copy since", std::nullopt,
         [](FakeFileSystem& f, HistoryKeeper& k) {
             k.Start();
             k.SwitchOff();
             f.files[kFile] = "another copy's\r\n";
         },
         u"another copy's\r\ncurrent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFileSystem files;
        if (c.kept) files.files[kFile] = *c.kept;
        HistoryKeeper k(files);
        if (c.before) c.before(files, k);
        std::optional<std::u16string> given;
        k.SwitchOn([&](const std::u16string& kept) {
            given = kept;
            return kept + u"current";
        });
        EXPECT_TRUE(k.Keeping());
        k.Flush(std::nullopt);
        EXPECT_EQ(Utf8ToUtf16(files.files[kFile]), c.merged);
        EXPECT_EQ(given.value_or(u"(not called)") + u"current", c.merged);
    }
}

TEST_F(HistoryKeeperTest, SwitchingOnRefusesAFileItCannotReadOrMerge) {
    const std::u16string notLoaded =
        u"ファイル " + kFile + u" は開けません。 " + Reason(fs.kSharingViolation) +
        u" 読み込めるまで、この Morunami は履歴を引き継ぎません。";
    fs.files[kFile] = "old";
    fs.lockedAgainstReading.insert(kFile);
    bool merged = false;
    EXPECT_EQ(MessageOf([&] { keeper.SwitchOn([&](const std::u16string&) {
                  merged = true;
                  return std::u16string(u"x");
              }); }),
              notLoaded);
    EXPECT_FALSE(merged);
    EXPECT_FALSE(keeper.Keeping());
    EXPECT_TRUE(fs.locks.empty());  // another copy may keep the file meanwhile

    // The window could not show it: nothing written, nothing kept.
    fs.lockedAgainstReading.clear();
    EXPECT_EQ(MessageOf([&] { keeper.SwitchOn([](const std::u16string&) -> std::u16string {
                  throw Exception(u"too long");
              }); }),
              u"too long");
    EXPECT_FALSE(keeper.Keeping());
    EXPECT_TRUE(fs.locks.empty());

    // Unreadable at start: still so at the switch, the file stays, this run holds on.
    fs.lockedAgainstReading.insert(kFile);
    EXPECT_NE(MessageOf([&] { keeper.Start(); }), u"(no exception)");
    EXPECT_EQ(MessageOf([&] { keeper.SwitchOn(Then(u"x")); }), notLoaded);
    EXPECT_TRUE(keeper.Keeping());
    fs.lockedAgainstReading.clear();
    keeper.Flush(std::u16string(u"x"));
    keeper.Changed(0);
    EXPECT_FALSE(keeper.WriteDue(1'000'000));
    EXPECT_EQ(fs.writes, 0);
    EXPECT_EQ(Bytes(), "old");
}

// Two copies from one folder: the second keeps nothing, and tells so.
TEST_F(HistoryKeeperTest, ASecondCopyDoesNotKeepUntilTheFirstLetsGo) {
    fs.files[kFile] = "first's";
    EXPECT_EQ(keeper.Start(), u"first's");
    {
        HistoryKeeper second(fs);
        EXPECT_EQ(MessageOf([&] { second.Start(); }), kHeldElsewhere);
        EXPECT_FALSE(second.Keeping());
        second.Changed(0);
        EXPECT_FALSE(second.WriteDue(1'000'000));
        second.Flush(std::u16string(u"second's"));
        EXPECT_EQ(MessageOf([&] { second.SwitchOn(Then(u"second's")); }), kHeldElsewhere);
        // Switching off there must not delete the first one's file.
        EXPECT_EQ(MessageOf([&] { second.SwitchOff(); }), kHeldElsewhere);
        EXPECT_EQ(fs.writes, 0);
        EXPECT_EQ(Bytes(), "first's");
    }
}

TEST_F(HistoryKeeperTest, ALockLetGoLetsTheNextRunIn) {
    {
        HistoryKeeper first(fs);
        first.Start();
        EXPECT_EQ(MessageOf([&] { keeper.Start(); }), kHeldElsewhere);
    }
    EXPECT_EQ(keeper.Start(), u"");
    EXPECT_TRUE(keeper.Keeping());
}

TEST_F(HistoryKeeperTest, ALockHeldByAnotherProcessOrThatCannotBeMadeKeepsThisRunOut) {
    fs.locks.insert(kLockFile);  // another process
    EXPECT_EQ(MessageOf([&] { keeper.Start(); }), kHeldElsewhere);
    fs.locks.clear();  // it ended
    fs.readOnlyFolders.insert(kFolder);
    EXPECT_EQ(MessageOf([&] { keeper.SwitchOn(Then(u"x")); }),
              u"ファイル \"" + kLockFile + u"\" を作成できません。" + Reason(fs.kAccessDenied));
    EXPECT_FALSE(keeper.Keeping());
    fs.readOnlyFolders.clear();
    keeper.SwitchOn(Then(u"x"));
    keeper.Flush(std::nullopt);
    EXPECT_EQ(Bytes(), "x");
}

}  // namespace
