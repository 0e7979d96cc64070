// Morunami among programs that misbehave or keep secrets: a next viewer that
// stops answering, a viewer that dies without leaving the chain, a program that
// grabs the clipboard the moment Morunami lets it go, content marked as private.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/AppFixture.h"
#include "tests/e2e/Driver.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/ControlIds.h"
#include "ui/UFrmMain.h"

namespace {

// Answers a message within the deadline: the program's thread is not stuck.
bool Responsive(HWND window, UINT timeoutMs = 2000) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

// A viewer that joins the chain and then stops handling messages.
class HungViewer {
public:
    HungViewer() {
        thread_ = std::thread([this] {
            window_ = CreateWindowExW(0, L"STATIC", L"hung viewer", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                      nullptr);
            SetClipboardViewer(window_);
            joined_ = true;
            // Hung: nothing is handled until released.
            WaitForSingleObject(release_, INFINITE);
            ChangeClipboardChain(window_, nullptr);
            DestroyWindow(window_);
        });
        WaitFor([&] { return joined_.load(); });
    }
    ~HungViewer() {
        SetEvent(release_);
        thread_.join();
        CloseHandle(release_);
    }

private:
    HANDLE release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> joined_{false};
    HWND window_ = nullptr;
    std::thread thread_;
};

TEST(Reliability, AHungNextViewerNeverFreezesMorunami) {
    ClipboardWriter writer;
    writer.Empty();
    HungViewer hung;  // joins first, so it becomes Morunami's next viewer
    MorunamiProcess app;
    for (int i = 0; i < 3; ++i) {
        std::wstring text = L"change " + std::to_wstring(i);
        writer.PutText(text);
        ASSERT_TRUE(WaitFor([&] { return app.Text(kIdMemClipText) == text; }, 10000)) << i;
        EXPECT_TRUE(Responsive(app.Main()));
    }
    EXPECT_EQ(app.Text(kIdMemRireki), L"change 0\r\nchange 1\r\nchange 2\r\n");
    EXPECT_EQ(app.Close(), 0u);
}

TEST(Reliability, AViewerThatDiesInTheChainDoesNotCutMorunamiOff) {
    ClipboardWriter writer;
    writer.Empty();
    MorunamiProcess app;
    // Another program joins after Morunami (so it stands first) and is killed.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, kChainViewerReadyEvent);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::string arg = kChainViewerChildArg;
    std::wstring command = L"\"" + std::wstring(self) + L"\" " + std::wstring(arg.begin(), arg.end());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
    writer.PutText(L"while the other viewer lives");
    ASSERT_TRUE(WaitFor([&] { return app.Text(kIdMemClipText) == L"while the other viewer lives"; }, 10000));
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(ready);

    writer.PutText(L"after it died");
    EXPECT_TRUE(WaitFor([&] { return app.Text(kIdMemClipText) == L"after it died"; }, 10000));
    EXPECT_TRUE(Responsive(app.Main()));
    EXPECT_EQ(app.Text(kIdMemRireki), L"while the other viewer lives\r\nafter it died\r\n");
    EXPECT_EQ(app.Close(), 0u);
}

TEST(Reliability, AViewerThatSendsNoticesStraightBackCannotTakeMorunamiRound) {
    ClipboardWriter writer;
    writer.Empty();
    windriver::ChainViewer echo;  // joins first, so it becomes Morunami's next viewer
    MorunamiProcess app;
    ASSERT_TRUE(WaitFor([&] { return echo.Notices() > 0; }));  // the notice of joining
    app.Sync();
    echo.SendNoticesBackTo(app.Main());
    for (int i = 0; i < 3; ++i) {
        const int before = echo.Notices();
        std::wstring text = L"echoed " + std::to_wstring(i);
        writer.PutText(text);
        ASSERT_TRUE(WaitFor([&] { return app.Text(kIdMemClipText) == text; }, 10000)) << i;
        EXPECT_TRUE(Responsive(app.Main()));
        // Passed on once; the echo is not passed on again.
        EXPECT_EQ(echo.Notices() - before, 1) << i;
    }
    EXPECT_EQ(app.Text(kIdMemRireki), L"echoed 0\r\nechoed 1\r\nechoed 2\r\n");
    EXPECT_EQ(app.Close(), 0u);
}

class ReliabilityE2E : public MorunamiE2E {};

TEST_F(ReliabilityE2E, MarkedContentIsListedButNeverShownRecordedOrWrittenBack) {
    const struct {
        const wchar_t* marker;
        std::vector<unsigned char> value;
        bool isPrivate;
    } cases[] = {
        {L"ExcludeClipboardContentFromMonitorProcessing", {}, true},
        {L"Clipboard Viewer Ignore", {}, true},
        {L"CanIncludeInClipboardHistory", {0, 0, 0, 0}, true},
        {L"CanIncludeInClipboardHistory", {1, 0, 0, 0}, false},
    };
    app->Command(cmdPlanText);  // a write-back would strip the marker
    int n = 0;
    for (const auto& c : cases) {
        const std::wstring secret = L"s3cret " + std::to_wstring(++n);
        SCOPED_TRACE(testing::Message() << n);
        const UINT marker = RegisterClipboardFormatW(c.marker);
        writer.PutText(secret, {{marker, c.value}});
        if (c.isPrivate) {
            ASSERT_TRUE(WaitFor([&] { return Listed(c.marker); }, 10000));
            EXPECT_EQ(View(), L"");
            auto formats = ClipboardWriter::Formats();
            EXPECT_NE(std::find(formats.begin(), formats.end(), marker), formats.end()) << "written back";
        } else {
            ASSERT_TRUE(WaitFor([&] { return View() == secret; }, 10000));
            ASSERT_TRUE(WaitFor([&] {
                auto formats = ClipboardWriter::Formats();
                return std::find(formats.begin(), formats.end(), marker) == formats.end();
            })) << "not converted";
        }
        Settle(L"after " + std::to_wstring(n));
        EXPECT_EQ(History().find(secret) != std::wstring::npos, !c.isPrivate) << History().size();
    }
}

// Asks for the clipboard without pause from the moment Morunami takes it for
// a snapshot, and holds it for a while once it gets it, as a misbehaving
// program would: the first moment Morunami lets the clipboard go is ours.
class TakeAfterMorunami {
public:
    explicit TakeAfterMorunami(HWND morunami) {
        thread_ = std::thread([this, morunami] { Run(morunami); });
    }
    ~TakeAfterMorunami() { thread_.join(); }
    bool Done() const { return done_; }
    // Whether Morunami was seen holding the clipboard: on a busy machine its
    // hold can be over before this thread looks, and then there was nothing
    // to come between.
    bool Saw() const { return saw_; }
    bool Took() const { return took_; }

private:
    void Run(HWND morunami) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline && GetOpenClipboardWindow() != morunami) {
        }
        saw_ = std::chrono::steady_clock::now() < deadline;
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (saw_ && std::chrono::steady_clock::now() < deadline) {
            if (OpenClipboard(nullptr)) {
                took_ = true;
                Sleep(500);
                CloseClipboard();
                break;
            }
        }
        done_ = true;
    }
    std::thread thread_;
    std::atomic<bool> done_{false}, saw_{false}, took_{false};
};

// Listing and reading once took the clipboard twice, and a program waiting
// for it got in between: the read was refused and the content lost.
TEST_F(ReliabilityE2E, AProgramWaitingForTheClipboardCannotComeBetweenTheListAndTheRead) {
    Settle();
    int takenRightAfter = 0;
    for (int attempt = 1; attempt <= 10 && takenRightAfter < 3; ++attempt) {
        SCOPED_TRACE(testing::Message() << "attempt " << attempt);
        const std::wstring text = L"taken right after " + std::to_wstring(attempt);
        {
            TakeAfterMorunami taker(app->Main());
            writer.PutText(text);
            ASSERT_TRUE(WaitFor([&] { return taker.Done(); }, 15000));
            if (!taker.Saw()) {
                Settle(L"missed " + std::to_wstring(attempt));
                continue;
            }
            ASSERT_TRUE(taker.Took());
            ++takenRightAfter;
        }
        app->Sync();
        EXPECT_EQ(app->FindMessageBox(), nullptr);
        EXPECT_TRUE(Responsive());
        EXPECT_TRUE(Listed(L"CF_UNICODETEXT")) << testing::PrintToString(app->ListItems(kIdLstClipMode));
        EXPECT_EQ(View(), text);
        Settle(L"after " + std::to_wstring(attempt));
        EXPECT_NE(History().find(text + L"\r\nafter "), std::wstring::npos) << "not recorded";
    }
    EXPECT_EQ(takenRightAfter, 3) << "Morunami's hold of the clipboard was missed too often";
}

TEST_F(ReliabilityE2E, ATextWithoutTerminatorIsReadToTheEndOfItsBlockOnly) {
    auto item = ClipboardWriter::TextItem(L"abcdefgh");
    item.bytes.resize(16);  // no zero unit anywhere in the block
    writer.Put({item});
    ASSERT_TRUE(WaitFor([&] { return !View().empty(); }, 10000));
    // Wine ends such a block with a zero unit of its own; nothing past the
    // block is ever shown either way.
    const std::wstring view = View();
    EXPECT_GE(view.size(), 7u);
    EXPECT_EQ(std::wstring(L"abcdefgh").compare(0, view.size(), view), 0) << view.size();
    Settle();
    EXPECT_EQ(History(), view + L"\r\n(marker)\r\n");
}

TEST_F(ReliabilityE2E, AHundredMegabyteTextIsShownInPartAndRefusedWithinFourTimesItsSize) {
    Settle(L"before");
    const std::wstring history = History();
    std::wstring big = LinesOfText(50'000'000);  // 100 MB of UTF-16
    const MorunamiProcess::WorkingSet before = app->Memory();
    ASSERT_GT(before.now, 0u);
    writer.PutText(big);
    const std::wstring notRecorded = L"履歴に記録していません";
    ASSERT_TRUE(WaitFor([&] { return View().find(notRecorded) != std::wstring::npos; }, 60000));
    EXPECT_TRUE(Responsive());
    const MorunamiProcess::WorkingSet after = app->Memory();
    EXPECT_EQ(View().compare(0, 65536, big, 0, 65536), 0);
    EXPECT_EQ(History(), history);
    EXPECT_LE(after.peak - before.now, 4 * big.size() * sizeof(wchar_t)) << "peak " << (after.peak >> 20) << " MB";
    big = std::wstring();
    Settle(L"after");
}

}  // namespace
