// The window base and the handle owners against the real user32 and gdi32:
// what escapes a handler is reported instead of unwinding through the
// system, a taken class name fails loudly, and every owner gives back what
// it holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fakes/Fakes.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Util.h"
#include "platform/win32/Win32Window.h"

namespace {

// Exercises Win32Window through two small derived classes and the handle owners through real
// system objects. Probe's handler reacts to two private messages, so the result and the reports
// tell whether a message reached the object or got the system's default. Clash uses a class name
// that its test registers beforehand. The owner tests ask the system itself whether something was
// given back, by reopening a file or by reading a DC's current font or a block's lock count.
constexpr UINT kFail = WM_APP + 1;     // the handler throws
constexpr UINT kAnswer = WM_APP + 2;   // the handler answers 42

// A hidden top-level window.
class Probe final : public Win32Window<Probe> {
public:
    void Create(IApplication& app) {
        CreateWindowFor(app, 0, L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, 0);
    }
    bool ncDestroyed = false;

private:
    // The base calls the private members below, so it needs access to them.
    friend class Win32Window<Probe>;
    static void DescribeClass(WNDCLASSEXW& wc) { wc.lpszClassName = L"MorunamiTestProbe"; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kFail) throw Exception(u"ウィンドウで失敗");
        // DefWindowProcW returns 0 for this message, so 42 proves that the handler ran.
        if (message == kAnswer) return 42;
        return DefWindowProcW(Handle(), message, wParam, lParam);
    }
    void OnNcDestroy() { ncDestroyed = true; }
};

// A throwing handler must give the sender 0 and leave one report. app.reports is cleared each
// round, or the second would find two.
TEST(Win32Window, RoutesMessagesAndReportsWhatEscapesAHandler) {
    FakeApplication app;
    // Two objects of one class: the class is registered once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        app.reports.clear();
        Probe probe;
        ASSERT_NO_THROW(probe.Create(app));
        ASSERT_TRUE(probe.Handle());
        EXPECT_EQ(SendMessageW(probe.Handle(), kAnswer, 0, 0), 42);
        EXPECT_EQ(SendMessageW(probe.Handle(), kFail, 0, 0), 0);
        EXPECT_EQ(app.reports, std::vector<std::u16string>{u"ウィンドウで失敗."});

        // Copied first, because the object drops its handle when the window is destroyed.
        const HWND window = probe.Handle();
        DestroyWindow(window);
        EXPECT_TRUE(probe.ncDestroyed);
        EXPECT_EQ(probe.Handle(), nullptr);
        EXPECT_FALSE(IsWindow(window));
    }
}

// The destructor leaves the window alive but cut off from the object. kAnswer then no longer gives
// 42 and kFail no longer throws, so nothing is reported. The test has to destroy the window
// itself.
TEST(Win32Window, AWindowOutlivingItsObjectGetsTheDefaultHandling) {
    FakeApplication app;
    HWND window = nullptr;
    {
        Probe probe;
        probe.Create(app);
        window = probe.Handle();
    }
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(SendMessageW(window, kAnswer, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window, kFail, 0, 0), 0);
    EXPECT_TRUE(app.reports.empty());
    DestroyWindow(window);
}

// A class whose name someone else registered first.
class Clash final : public Win32Window<Clash> {
public:
    static constexpr const wchar_t* kName = L"MorunamiTestTaken";
    void Create(IApplication& app) { CreateWindowFor(app, 0, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, 0); }

private:
    friend class Win32Window<Clash>;
    static void DescribeClass(WNDCLASSEXW& wc) { wc.lpszClassName = kName; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(Handle(), message, wParam, lParam);
    }
};

// Registering the name in the same module first makes the base's own registration fail. If it went
// on regardless, the window would run DefWindowProcW and HandleMessage would never see a message.
TEST(Win32Window, ATakenClassNameFailsWithTheSystemsReason) {
    WNDCLASSEXW other{};
    other.cbSize = sizeof other;
    other.lpfnWndProc = &DefWindowProcW;
    other.hInstance = GetModuleHandleW(nullptr);
    other.lpszClassName = Clash::kName;
    ASSERT_TRUE(RegisterClassExW(&other));
    FakeApplication app;
    Clash clash;
    // Caught by hand, since the message is compared as well as the type.
    try {
        clash.Create(app);
        ADD_FAILURE() << "created a window of someone else's class";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), SystemErrorText(ERROR_CLASS_ALREADY_EXISTS));
    }
    EXPECT_EQ(clash.Handle(), nullptr);
    // The class would otherwise stay registered until the process ends and keep the name taken for
    // later tests.
    UnregisterClassW(Clash::kName, GetModuleHandleW(nullptr));
}

// INVALID_HANDLE_VALUE, which CreateFileW returns on failure, and nullptr both count as empty.
TEST(OwnedHandle, FileHandleKnowsOneNoneAndReportsItsClose) {
    EXPECT_FALSE(FileHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(FileHandle(nullptr));
    wchar_t folder[MAX_PATH], path[MAX_PATH];
    ASSERT_TRUE(GetTempPathW(MAX_PATH, folder));
    // With 0 as the unique number this call also creates the file, which is why it is then opened
    // with OPEN_EXISTING.
    ASSERT_TRUE(GetTempFileNameW(folder, L"mrn", 0, path));
    FileHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    FileHandle moved = std::move(file);
    EXPECT_FALSE(file);  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
    ASSERT_TRUE(moved);
    // Held without sharing: nobody else may open it until it is closed.
    EXPECT_EQ(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(moved.Close());
    EXPECT_FALSE(moved);
    EXPECT_FALSE(moved.Close());  // nothing left to close
    FileHandle again(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(again);
    // The file was opened without FILE_SHARE_DELETE, so deleting it would fail while this handle
    // is open.
    again.Reset();
    EXPECT_TRUE(DeleteFileW(path));
}

TEST(OwnedHandle, ScopesGiveBackWhatTheyTook) {
    const WindowDC screen(nullptr);
    ASSERT_TRUE(screen);
    const HGDIOBJ before = GetCurrentObject(screen.Get(), OBJ_FONT);
    {
        FontHandle font(CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
        ASSERT_TRUE(font);
        // Declared after font and so destroyed before it: the old font is back in the DC by the
        // time the new one is deleted. A GDI object must not be deleted while it is selected.
        const SelectedObject selected(screen.Get(), font.Get());
        EXPECT_EQ(GetCurrentObject(screen.Get(), OBJ_FONT), font.Get());
    }
    EXPECT_EQ(GetCurrentObject(screen.Get(), OBJ_FONT), before);

    // Moveable, because a fixed block's lock count stays at 0 and would show nothing.
    GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, 16));
    ASSERT_TRUE(block);
    {
        const GlobalLocked lock(block.Get());
        ASSERT_TRUE(lock.Data());
        // The system may round a block up, so 16 is only a lower bound.
        EXPECT_GE(lock.Size(), 16u);
        EXPECT_EQ(GlobalFlags(block.Get()) & GMEM_LOCKCOUNT, 1u);
    }
    EXPECT_EQ(GlobalFlags(block.Get()) & GMEM_LOCKCOUNT, 0u);
    // Detach passes ownership to the caller, which must free the block; GlobalFree returns nullptr
    // on success.
    const HGLOBAL handed = block.Detach();
    EXPECT_FALSE(block);
    EXPECT_EQ(GlobalFree(handed), nullptr);
    EXPECT_FALSE(GlobalLocked(nullptr).Data());
}

}  // namespace
