// The history toolbar's commands in the real program, on a history set
// directly in its memo.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/AppFixture.h"
#include "tests/e2e/HistoryMemo.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/UFrmMain.h"

namespace {

const wchar_t* CommandName(int command) {
    switch (command) {
        case cmdAscSort: return L"ascending sort";
        case cmdDescSort: return L"descending sort";
        case cmdDelLine: return L"delete empty lines";
        case cmdDelSpc: return L"trim";
        case cmdDupDel: return L"delete duplicates";
        case cmdUCase: return L"upper case";
        case cmdLCase: return L"lower case";
        case cmdGridChg: return L"transpose";
        case cmdTextCls: return L"clear";
        default: return L"?";
    }
}

std::string Trace(int command, const std::wstring& before) {
    std::wstring s = std::wstring(CommandName(command)) + L" of \u2039" + before + L"\u203a";
    std::string out;
    for (wchar_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

struct ToolCase {
    int command;
    std::wstring before;
    std::wstring after;
};

class HistoryToolsE2E : public MorunamiE2E {
protected:
    // Sets the history, with a selection away from the start, and runs the command.
    void Run(int command, const std::wstring& before) {
        app->SetText(kIdMemRireki, before);
        ASSERT_EQ(History(), before);
        SelectInHistory(*app, before.empty() ? 0 : 1, static_cast<DWORD>(before.size()));
        app->Command(command);
    }
    const std::pair<DWORD, DWORD> kAtStart{0, 0};
};

TEST_F(HistoryToolsE2E, EachCommandGivesItsTextAndPutsTheCaretAtTheStart) {
    const std::wstring mixed = L"b\r\nB\r\na\r\nA\r\n\r\nab";
    const std::vector<ToolCase> cases = {
        {cmdAscSort, mixed, L"\r\nA\r\nB\r\na\r\nab\r\nb\r\n"},
        {cmdDescSort, mixed, L"b\r\nab\r\na\r\nB\r\nA\r\n\r\n"},
        {cmdAscSort, L"9\r\n10\r\n1\r\n", L"1\r\n10\r\n9\r\n"},
        // Commas, quotes, tabs, blanks and a lone LF stay inside their lines.
        {cmdAscSort, L"x\ny\r\n\"q\",\tr\r\n  s ", L"  s \r\n\"q\",\tr\r\nx\ny\r\n"},
        {cmdAscSort, L"\r\n", L"\r\n"},
        // Code units, not code points: a surrogate pair sorts before U+FF21.
        {cmdDescSort, L"\U0001F600\r\n\uFF21\r\n", L"\uFF21\r\n\U0001F600\r\n"},
        {cmdDelLine, L"a\r\n\r\n   \r\nb", L"a\r\n   \r\nb\r\n"},
        {cmdDelLine, L"\r\n\r\n", L""},
        {cmdDelSpc, L" a b\t\r\n\u3000x \r\n   \r\n\u0001y\u001f\u00a0", L"a b\r\n\u3000x\r\n\r\ny\u001f\u00a0\r\n"},
        {cmdDupDel, L"a\r\na\r\nb\r\na\r\na", L"a\r\nb\r\na\r\n"},
        {cmdDupDel, L"A\r\na", L"A\r\na\r\n"},
        {cmdUCase, L"abc \uFF41\uFF42\uFF43 \u304B\u306A\nx", L"ABC \uFF21\uFF22\uFF23 \u304B\u306A\r\nX"},
        {cmdUCase, L"\u03B1\u03B2\u03B3 \u03C9\u03C3 \u00E9 \u0436 1\r\n",
         L"\u0391\u0392\u0393 \u03A9\u03A3 \u00C9 \u0416 1\r\n"},
        {cmdLCase, L"ABC \uFF21\uFF3A \u0391\u0392\u0393 \u00C9 \u0416\r\nX\r",
         L"abc \uFF41\uFF5A \u03B1\u03B2\u03B3 \u00E9 \u0436\r\nx\r\n"},
        {cmdGridChg, L"id,x,y\r\n1,10,20\r\n2,11", L"id\t1\t2\r\nx\t10\t11\r\ny\t20\t\r\n"},
        {cmdGridChg, L"a b\r\n\r\nc d", L"a\t\tc\r\nb\t\td\r\n"},
        {cmdGridChg, L"\"a,b\",c\r\n\"x \"\"y\"\"\"  z", L"a,b\tx \"y\"\r\nc\tz\r\n"},
        {cmdGridChg, L"  \r\n\r\n", L""},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(Trace(c.command, c.before));
        Run(c.command, c.before);
        EXPECT_EQ(History(), c.after);
        EXPECT_EQ(HistorySelection(*app), kAtStart);
    }
}

TEST_F(HistoryToolsE2E, CaseConversionThatChangesNothingKeepsTheTextButMovesTheCaret) {
    // Setting the text empties the memo's undo; a replacement can be undone.
    Run(cmdUCase, L"ABC\r\n\u0391\r\n");
    EXPECT_EQ(History(), L"ABC\r\n\u0391\r\n");
    EXPECT_FALSE(HistoryCanUndo(*app)) << "the text was replaced";
    EXPECT_EQ(HistorySelection(*app), kAtStart);

    Run(cmdLCase, L"ABC\r\n");
    EXPECT_EQ(History(), L"abc\r\n");
    EXPECT_TRUE(HistoryCanUndo(*app)) << "the text was not replaced";
}

TEST_F(HistoryToolsE2E, CommandsThatNeedLinesLeaveAShortHistoryAndItsCaretAlone) {
    // Without enough lines nothing runs: no rewrite, the selection stays.
    const std::vector<ToolCase> cases = {
        {cmdDelLine, L"", L""},
        {cmdDelSpc, L"", L""},
        {cmdDupDel, L"", L""},
        {cmdDupDel, L"only", L"only"},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(Trace(c.command, c.before));
        Run(c.command, c.before);
        const std::pair<DWORD, DWORD> selected{c.before.empty() ? 0 : 1, static_cast<DWORD>(c.before.size())};
        EXPECT_EQ(History(), c.after);
        EXPECT_EQ(HistorySelection(*app), selected);
        EXPECT_FALSE(HistoryCanUndo(*app)) << "the text was replaced";
    }
    // The others run on an empty history too, and end with the caret at 0.
    for (int command : {cmdAscSort, cmdDescSort, cmdUCase, cmdLCase, cmdGridChg}) {
        SCOPED_TRACE(Trace(command, L""));
        Run(command, L"");
        EXPECT_EQ(History(), L"");
        EXPECT_EQ(HistorySelection(*app), kAtStart);
    }
}

TEST_F(HistoryToolsE2E, ALineOf5000UnitsStaysWholeThroughEveryLineOperation) {
    std::wstring longLine;
    while (longLine.size() < 5000) longLine += L"0123456789";
    for (int command : {cmdAscSort, cmdDescSort, cmdDelLine, cmdDelSpc, cmdDupDel, cmdUCase, cmdLCase}) {
        SCOPED_TRACE(Trace(command, L"(5000 digits) b"));
        Run(command, longLine + L"\r\nb");
        std::wstring after = History();
        EXPECT_TRUE(after.find(L"\r\n" + longLine + L"\r\n") != std::wstring::npos ||
                    after.compare(0, longLine.size() + 2, longLine + L"\r\n") == 0)
            << after.size();
        EXPECT_EQ(HistorySelection(*app), kAtStart);
    }
}

// ---- Undo --------------------------------------------------------------------

class HistoryUndoE2E : public HistoryToolsE2E {
protected:
    // The focus in the history, as a click puts it there.
    void FocusHistory() {
        ASSERT_TRUE(windriver::BringToFront(app->Main()));
        ASSERT_TRUE(windriver::ClickToFocus(HistoryMemo(*app)));
    }
    void Keys(const std::vector<WORD>& keys) {
        ASSERT_TRUE(windriver::BringToFront(app->Main()));
        windriver::Chord(keys);
    }
};

TEST_F(HistoryUndoE2E, CtrlZAfterEachCommandBringsTheHistoryBackAndAgainRedoesIt) {
    const std::vector<ToolCase> cases = {
        {cmdTextCls, L"a\r\nb\r\n", L""},
        {cmdAscSort, L"b\r\n\u304B\r\na", L"a\r\nb\r\n\u304B\r\n"},
        {cmdDescSort, L"a\r\nb\r\n", L"b\r\na\r\n"},
        {cmdDelLine, L"a\r\n\r\nb", L"a\r\nb\r\n"},
        {cmdDelSpc, L" a \r\nb", L"a\r\nb\r\n"},
        {cmdDupDel, L"a\r\na\r\nb", L"a\r\nb\r\n"},
        {cmdUCase, L"abc\nx", L"ABC\r\nX"},
        {cmdLCase, L"ABC\r\n", L"abc\r\n"},
        {cmdGridChg, L"a,b\r\nc,d", L"a\tc\r\nb\td\r\n"},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(Trace(c.command, c.before));
        Run(c.command, c.before);
        ASSERT_EQ(History(), c.after);
        EXPECT_EQ(HistorySelection(*app), kAtStart);
        FocusHistory();
        Keys({VK_CONTROL, 'Z'});
        EXPECT_TRUE(WaitFor([&] { return History() == c.before; })) << "undo: " << windriver::Utf8(History());
        Keys({VK_CONTROL, 'Z'});
        EXPECT_TRUE(WaitFor([&] { return History() == c.after; })) << "redo: " << windriver::Utf8(History());
    }
}

TEST_F(HistoryUndoE2E, TheHistoryMenusUndoTakesBackAClearFromItsButton) {
    const std::wstring before = L"line one\r\nline two\r\n";
    app->SetText(kIdMemRireki, before);
    ASSERT_TRUE(windriver::BringToFront(app->Main()));
    HWND toolbar = app->Control(kIdAtbRireki);
    ASSERT_TRUE(windriver::Click(windriver::Center(toolbar, windriver::FindButton(toolbar, cmdTextCls).rect)));
    ASSERT_TRUE(WaitFor([&] { return History().empty(); }));

    ASSERT_TRUE(windriver::RightClick(windriver::Center(HistoryMemo(*app))));
    ASSERT_TRUE(WaitFor([&] { return windriver::VisibleMenu(app->ProcessId()) != nullptr; })) << "no menu";
    // Its first item is 元に戻す.
    windriver::Chord({VK_DOWN});
    windriver::Chord({VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return History() == before; })) << windriver::Utf8(History());
    EXPECT_TRUE(WaitFor([&] { return windriver::VisibleMenu(app->ProcessId()) == nullptr; }));
}

// Typing in the history, a click on a history button, then keys with no click
// in between: the keyboard is still in the history, for Ctrl+Z and for typing.
TEST_F(HistoryUndoE2E, TheKeyboardStaysInTheHistoryAcrossAButton) {
    app->SetText(kIdMemRireki, L"b\r\na\r\n");
    FocusHistory();
    HWND toolbar = app->Control(kIdAtbRireki);
    ASSERT_TRUE(windriver::Click(windriver::Center(toolbar, windriver::FindButton(toolbar, cmdAscSort).rect)));
    ASSERT_TRUE(WaitFor([&] { return History() == L"a\r\nb\r\n"; })) << windriver::Utf8(History());
    Keys({VK_CONTROL, 'Z'});
    EXPECT_TRUE(WaitFor([&] { return History() == L"b\r\na\r\n"; })) << windriver::Utf8(History());
    Keys({'X'});
    EXPECT_TRUE(WaitFor([&] { return History().find(L'x') != std::wstring::npos; })) << windriver::Utf8(History());
}

// The undo holds one step: typing inside the text after a command takes it
// over, and a copy recorded after it ends it, as the text box's own undo does
// with any change it cannot undo.
TEST_F(HistoryUndoE2E, TypingOrARecordedCopyAfterACommandTakesItsUndo) {
    Run(cmdAscSort, L"b\r\na\r\n");
    FocusHistory();
    SelectInHistory(*app, 3, 3);
    Keys({'Q'});
    ASSERT_TRUE(WaitFor([&] { return History() == L"a\r\nqb\r\n"; })) << windriver::Utf8(History());
    Keys({VK_CONTROL, 'Z'});
    EXPECT_TRUE(WaitFor([&] { return History() == L"a\r\nb\r\n"; })) << windriver::Utf8(History());

    Run(cmdDescSort, L"a\r\nb\r\n");
    ASSERT_TRUE(HistoryCanUndo(*app));
    writer.PutText(L"recorded");
    ASSERT_TRUE(WaitFor([&] { return History() == L"b\r\na\r\nrecorded\r\n"; })) << windriver::Utf8(History());
    EXPECT_FALSE(HistoryCanUndo(*app));
    FocusHistory();
    SelectInHistory(*app, 0, 0);
    // A letter after it: once it shows, the undo key has been handled.
    Keys({VK_CONTROL, 'Z'});
    Keys({'W'});
    EXPECT_TRUE(WaitFor([&] { return History() == L"wb\r\na\r\nrecorded\r\n"; })) << windriver::Utf8(History());
}

}  // namespace
