#pragma once
// The end-to-end driver's helpers: a private copy of the real Morunami.exe in
// its own folder, the clipboard written from this (another) process, and the
// program's controls read through window messages.
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Path of the Morunami.exe under test (from the command line).
extern std::wstring g_morunamiExe;

// The driver started with this argument is a viewer program of its own that
// joins the chain, signals the named event and runs until it is killed.
inline constexpr char kChainViewerChildArg[] = "--chain-viewer-child";
inline constexpr wchar_t kChainViewerReadyEvent[] = L"MorunamiE2EChainViewerReady";

// Polls a condition until it holds or the deadline passes.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// A large text of the given number of units, in lines of 100 (CR LF included).
std::wstring LinesOfText(size_t units);

// The text of the default error report for a failure message.
std::wstring ErrorReport(const std::wstring& message);
// The system's text for an error code, without the line end and full stop
// that the messages leave out.
std::wstring SystemText(DWORD code);

class MorunamiProcess {
public:
    struct Options {
        // Runs on the fresh folder before the program starts (e.g. a prepared
        // Morunami.ini, or locking it).
        std::function<void(const std::wstring& folder)> prepare;
        // Wait until the main window is visible (off: when a message box is
        // expected while the window is still being created).
        bool waitVisible = true;
        int showCommand = SW_SHOWNORMAL;
        // Runs in this folder, which stays afterwards (a restart), instead of
        // a fresh one.
        std::wstring folder;
    };
    MorunamiProcess() : MorunamiProcess(Options{}) {}
    explicit MorunamiProcess(const Options& options);  // copies the exe into a fresh folder and starts it
    ~MorunamiProcess();
    MorunamiProcess(const MorunamiProcess&) = delete;
    MorunamiProcess& operator=(const MorunamiProcess&) = delete;

    HWND Main() const { return main_; }
    HWND Control(int id) const;
    std::wstring Text(int id) const;
    void SetText(int id, const std::wstring& text) const;
    std::vector<std::wstring> ListItems(int id) const;
    void Command(int commandId) const;  // as a toolbar button sends it; waits until handled
    // Returns once the program's thread is back in a message loop, so that
    // whatever it was doing (showing and laying out the window) has ended.
    void Sync() const;
    // A message box of the program captioned "Morunami", or nullptr.
    HWND FindMessageBox() const;
    static std::wstring MessageBoxText(HWND box);
    // Closes the main window; returns the exit code (or -1 on timeout).
    DWORD Close();
    // Ends the process at once, as a crash or a power cut would.
    void Terminate();
    // Stops the window's thread while it lives, so that whatever reaches the
    // program meanwhile waits in its queue and is handled all at once.
    class Paused {
    public:
        explicit Paused(HWND window);
        ~Paused();
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

    private:
        HANDLE thread_;
    };
    // A command of the window's system menu, as choosing it sends it; waits
    // until handled unless it opens a dialog.
    void SystemCommand(unsigned id, bool wait = true) const;
    // Waits for the process to end by itself; returns its exit code (or -1).
    DWORD WaitForExit(int timeoutMs = 15000);
    // The main window once it exists (also while hidden).
    HWND FindMain();
    std::wstring IniPath() const { return folder_ + L"\\Morunami.ini"; }
    DWORD ProcessId() const { return pi_.dwProcessId; }
    // The process's working set in bytes, now and at its peak (0 when unknown).
    struct WorkingSet {
        SIZE_T now = 0, peak = 0;
    };
    WorkingSet Memory() const;
    const std::wstring& Folder() const { return folder_; }

private:
    std::wstring folder_;
    bool ownFolder_ = true;
    PROCESS_INFORMATION pi_{};
    HWND main_ = nullptr;
};

// Clipboard writes from this process.
class ClipboardWriter {
public:
    ClipboardWriter();
    ~ClipboardWriter();
    struct Item {
        UINT format;
        std::vector<unsigned char> bytes;
    };
    void Put(const std::vector<Item>& items);  // replaces the whole content
    void PutText(const std::wstring& text, const std::vector<Item>& more = {});
    void Empty();
    // Holds the clipboard open (as a misbehaving program would) until Release.
    void Hold();
    void Release();
    HWND Window() const { return window_; }

    static Item TextItem(const std::wstring& text);
    static Item DibItem();  // a small picture
    static std::wstring ReadText();  // empty when there is no text
    static std::vector<UINT> Formats();

private:
    HWND window_;
};
