// Morunami among programs that misbehave: a next viewer that stops answering,
// a viewer that dies without leaving the chain.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/e2e/Driver.h"
#include "ui/ControlIds.h"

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

}  // namespace
