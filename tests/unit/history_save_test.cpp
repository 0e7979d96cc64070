// Saving the history to a file: what is written, and what a failed save
// leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "unit/FormHarness.h"

namespace {

// The target lies directly in kFolder, because Strays and the read-only folder case both rely on
// that. Its non-ASCII name also shows that a path reaches the file and the error message unharmed.
const std::u16string kTarget = u"C:\\Docs\\履歴.txt";
const std::u16string kFolder = u"C:\\Docs";

// Every file of the folder but the target: a failed or finished save leaves none.
std::vector<std::u16string> Strays(const FakeFileSystem& files) {
    std::vector<std::u16string> strays;
    // The prefix includes the backslash, so a path such as C:\Docs2\x would not count as being in
    // the folder.
    for (const auto& [path, bytes] : files.files)
        if (path != kTarget && path.starts_with(kFolder + u"\\")) strays.push_back(path);
    return strays;
}

TEST(HistorySave, WritesTheHistoryAsUtf8WithoutAMarkAndItsLineBreaksAsTheyAre) {
    struct Case {
        const char* name;
        std::u16string history;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", u"", ""},
        {"lines, the last without a break", u"a\r\nb", "a\r\nb"},
        {"lone CR and LF stay", u"x\ny\rz\r\n\r\n", "x\ny\rz\r\n\r\n"},
        {"Japanese, full width, a pair", u"かな漢字ＡＢ\U0001F600\r\n",
         "\xE3\x81\x8B\xE3\x81\xAA\xE6\xBC\xA2\xE5\xAD\x97\xEF\xBC\xA1\xEF\xBC\xA2\xF0\x9F\x98\x80\r\n"},
        // Text cut inside an emoji: valid UTF-8, a U+FFFD for the lone half.
        {"a lone surrogate half", {u'a', 0xD83D, u'b'}, "a\xEF\xBF\xBD" "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        // The old content is longer than the bytes of each case, the longest being 24, so a save
        // that wrote over it without cutting it would leave a visible tail.
        w.files.files[kTarget] = "an older, longer file that is replaced whole";
        w.rireki.text = c.history;
        w.rireki.selStart = 0;
        // The whole history is selected before the save, so a save that worked through the
        // selection would move selEnd or count as a write to the memo.
        w.rireki.selEnd = c.history.size();
        w.saveDialog.answer = kTarget;
        w.form.FindAction(cmdSave)->Execute();
        // Comparing the whole list also proves that the dialog was shown exactly once.
        EXPECT_EQ(w.saveDialog.offeredNames, std::vector<std::u16string>{u"テキスト履歴.txt"});
        EXPECT_EQ(w.files.files[kTarget], c.bytes);
        EXPECT_TRUE(Strays(w.files).empty());
        EXPECT_TRUE(w.app.reports.empty());
        // The history, its selection and the bracket are left alone.
        EXPECT_EQ(w.rireki.text, c.history);
        EXPECT_EQ(w.rireki.selEnd, c.history.size());
        EXPECT_EQ(w.rireki.setTextCalls, 0);
        EXPECT_TRUE(w.app.log.empty());
    }
}

TEST(HistorySave, CancelWritesNothing) {
    FormHarness w;
    w.rireki.text = u"kept\r\n";
    w.files.files[kTarget] = "old";
    // The dialog is given no answer, which stands for the user cancelling it.
    w.form.actSave.Execute();
    EXPECT_EQ(w.saveDialog.offeredNames.size(), 1u);
    // The count of writes would also catch a save that puts the same bytes back, which comparing
    // the content cannot.
    EXPECT_EQ(w.files.writes, 0);
    EXPECT_EQ(w.files.files[kTarget], "old");
    EXPECT_TRUE(w.app.reports.empty());
}

TEST(HistorySave, AFailedSaveKeepsTheOldFileLeavesNoTemporaryAndNamesPathAndReason) {
    struct Case {
        const char* name;
        std::function<void(FakeFileSystem&)> setUp;
        std::u16string reason;
    };
    const Case cases[] = {
        {"the disk fills part-way", [](FakeFileSystem& f) { f.diskFullAfter = 4; },
         u"ディスクに十分な空き領域がありません。"},
        {"the target is read-only", [](FakeFileSystem& f) { f.readOnlyFiles.insert(kTarget); },
         u"アクセスが拒否されました。"},
        {"the folder is read-only", [](FakeFileSystem& f) { f.readOnlyFolders.insert(kFolder); },
         u"アクセスが拒否されました。"},
        {"another program holds the target", [](FakeFileSystem& f) { f.lockedAgainstReading.insert(kTarget); },
         u"プロセスはファイルにアクセスできません。別のプロセスが使用中です。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.files.files[kTarget] = "old history";
        // The old file is placed before the obstacle is set up, so that each failure meets an
        // existing target with something to lose.
        c.setUp(w.files);
        w.rireki.text = u"new history\r\nlonger than the old one\r\n";
        w.saveDialog.answer = kTarget;
        // The save runs under RunGuarded, and its failure is then read from the app's reports.
        RunGuarded(w.app, [&] { w.form.actSave.Execute(); });
        // Exactly one report is expected. The reason brings its own Japanese full stop and the
        // message adds an ASCII one, so the text ends in both.
        EXPECT_EQ(w.app.reports,
                  std::vector<std::u16string>{u"ファイル \"" + kTarget + u"\" を作成できません。" + c.reason + u"."});
        EXPECT_EQ(w.files.files[kTarget], "old history");
        EXPECT_TRUE(Strays(w.files).empty());
        EXPECT_EQ(w.rireki.text, u"new history\r\nlonger than the old one\r\n");
    }
}

}  // namespace
