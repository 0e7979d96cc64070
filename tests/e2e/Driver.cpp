#include "tests/e2e/Driver.h"

#include <psapi.h>

#include <cstring>
#include <stdexcept>

std::wstring g_morunamiExe;

// A condition that already holds returns without sleeping. Past the deadline it is asked once
// more, so a change during the last sleep still counts.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return condition();
        // This thread owns the clipboard window, and EmptyClipboard in another process sends a
        // message to the owner. Without this loop that process would hang while the driver waits
        // for it.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(15);
    }
}

std::wstring LinesOfText(size_t units) {
    std::wstring text(units, L'x');
    // Breaks overwrite units 98-99, 198-199 and so on, so the length stays as asked: 250 units
    // give two full lines and 50 letters. The bound keeps a break from being cut: 99 units get
    // none, 100 end in one.
    for (size_t i = 98; i + 1 < text.size(); i += 100) text.replace(i, 2, L"\r\n");
    return text;
}

std::wstring ErrorReport(const std::wstring& message) {
    // The comparison is by character code: "failed" gets a full stop, while a message ending in
    // "." or "!" stays as it is. An empty message stays empty.
    return !message.empty() && message.back() > L'.' ? message + L"." : message;
}

std::wstring SystemText(DWORD code) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast and the
    // LocalFree. For an unknown code text stays null and the result is empty. Inserts such as %1
    // are left alone because no arguments are passed.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring s = text ? text : L"";
    LocalFree(text);
    while (!s.empty() && (s.back() <= L' ' || s.back() == L'.')) s.pop_back();
    return s;
}

namespace {
std::wstring MakeFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    // Wine gives the driver the same process id run after run: a folder that
    // already exists is an earlier run's, with its settings file still in it.
    for (;;) {
        std::wstring folder = std::wstring(temp) + L"morunami-e2e-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(++counter);
        // Creating the folder is itself the test for a free name. If those ending in -1 and -2
        // exist, -3 is returned. Any other error has to throw, or the loop would never end.
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("create the program's folder");
    }
}

// Removes a folder and what is in it, read-only files included.
void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            // Following these two entries would recurse into the same folder or its parent.
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &data));
        // Closed before the folder is removed, because an open search keeps a handle on it.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// Search terms and result of one EnumWindows run. A null caption matches any window of the class;
// found stays null when none matches.
struct FindTop {
    DWORD pid;
    const wchar_t* cls;
    const wchar_t* caption;
    HWND found;
};

// Returning FALSE stops at the first match, which also makes EnumWindows itself return FALSE.
// Callers therefore look at found and not at that result.
BOOL CALLBACK FindTopLevel(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FindTop*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != f->pid) return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    if (wcscmp(cls, f->cls) != 0) return TRUE;
    if (f->caption) {
        wchar_t caption[64] = {};
        GetWindowTextW(w, caption, 64);
        if (wcscmp(caption, f->caption) != 0) return TRUE;
    }
    f->found = w;
    return FALSE;
}
}  // namespace

MorunamiProcess::MorunamiProcess(const Options& options) {
    // Remembered for the destructor: a folder handed in is kept, so that a second run can start on
    // the files of the first.
    ownFolder_ = options.folder.empty();
    folder_ = ownFolder_ ? MakeFolder() : options.folder;
    std::wstring exe = folder_ + L"\\Morunami.exe";
    // FALSE allows overwriting, which a restart in the same folder needs: the exe of the earlier
    // run is still there.
    if (!CopyFileW(g_morunamiExe.c_str(), exe.c_str(), FALSE)) throw std::runtime_error("copy exe");
    if (options.prepare) options.prepare(folder_);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // Without this flag wShowWindow is ignored.
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(options.showCommand);
    // Quoted because the temporary path may hold spaces. It is a string of its own because
    // CreateProcessW may write into the command line.
    std::wstring cmd = L"\"" + exe + L"\"";
    // Wine now and then refuses a start with an internal error that is none of
    // ours: tried again, and reported on the third.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si,
                           &pi_))
            break;
        const DWORD error = GetLastError();
        if (attempt == 3 || error != ERROR_INTERNAL_ERROR)
            throw std::runtime_error("start Morunami: error " + std::to_string(error));
    }
    // main_ is still null on this way out; a test has to call FindMain before it uses controls or
    // commands.
    if (!options.waitVisible) return;
    // FindMain sets main_, so it has to stand before the visibility check.
    WaitFor([&] { return FindMain() != nullptr && IsWindowVisible(main_); }, 20000);
    if (!main_) throw std::runtime_error("Morunami window not found");
    // Visible comes before the first layout.
    Sync();
}

// A search without a match leaves the last known handle in place and returns it.
HWND MorunamiProcess::FindMain() {
    FindTop f{pi_.dwProcessId, L"TFrmMain", nullptr, nullptr};
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&f));
    if (f.found) main_ = f.found;
    return main_;
}

MorunamiProcess::WorkingSet MorunamiProcess::Memory() const {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(pi_.hProcess, &counters, sizeof counters)) return {};
    return {counters.WorkingSetSize, counters.PeakWorkingSetSize};
}

DWORD MorunamiProcess::WaitForExit(int timeoutMs) {
    // A timeout of 0 only asks whether the process has ended, without waiting.
    if (WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0)
        return static_cast<DWORD>(-1);
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
}

MorunamiProcess::~MorunamiProcess() {
    if (pi_.hProcess) {
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(pi_.hProcess, 1);
            // TerminateProcess returns before the process is gone, and its exe cannot be deleted
            // until then.
            WaitForSingleObject(pi_.hProcess, 5000);
        }
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    if (ownFolder_) RemoveFolder(folder_);
}

namespace {
struct FindChild {
    int id;
    HWND found;
};
BOOL CALLBACK FindChildById(HWND w, LPARAM p) {
    auto* c = reinterpret_cast<FindChild*>(p);
    if (GetDlgCtrlID(w) != c->id) return TRUE;
    c->found = w;
    return FALSE;
}
}  // namespace

HWND MorunamiProcess::Control(int id) const {
    FindChild ctx{id, nullptr};
    // EnumChildWindows goes down through all levels, so a control inside a panel is found too;
    // GetDlgItem would see direct children only.
    EnumChildWindows(main_, FindChildById, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

std::wstring MorunamiProcess::Text(int id) const {
    HWND w = Control(id);
    LRESULT n = SendMessageW(w, WM_GETTEXTLENGTH, 0, 0);
    // One unit more for the terminator, which WM_GETTEXT counts in the size but not in its result:
    // "abc" needs 4 and returns 3.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = SendMessageW(w, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

void MorunamiProcess::SetText(int id, const std::wstring& text) const {
    SendMessageW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::vector<std::wstring> MorunamiProcess::ListItems(int id) const {
    HWND w = Control(id);
    std::vector<std::wstring> items;
    LRESULT n = SendMessageW(w, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // The program may rebuild the list between the two messages: a text
        // longer than the length asked for is the new item's, cut to the
        // buffer by Wine's copy between processes, and is asked for again.
        std::wstring s;
        for (int attempt = 0; attempt < 10; ++attempt) {
            const LRESULT len = SendMessageW(w, LB_GETTEXTLEN, i, 0);
            if (len < 0) break;
            constexpr size_t kSlack = 1024;
            // The slack leaves room for a longer text that has taken the item's place. With a
            // length of 5 and 12 units received, the loop asks again; 5 or fewer are accepted.
            s.assign(static_cast<size_t>(len) + 1 + kSlack, L'\0');
            const LRESULT got = SendMessageW(w, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
            s.resize(static_cast<size_t>(got < 0 ? 0 : got));
            if (got <= len) break;
        }
        items.push_back(s);
    }
    return items;
}

void MorunamiProcess::Command(int commandId) const {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(main_, WM_COMMAND, MAKEWPARAM(commandId, 0), 0, SMTO_NORMAL, 10000, &result);
}

void MorunamiProcess::Sync() const {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

HWND MorunamiProcess::FindMessageBox() const {
    // "#32770" is the system's class for dialogs in general, so the caption is needed as well.
    FindTop f{pi_.dwProcessId, L"#32770", L"Morunami", nullptr};
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

std::wstring MorunamiProcess::MessageBoxText(HWND box) {
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return text;
}

DWORD MorunamiProcess::Close() {
    // Posted, so that a dialog shown while closing cannot block the driver inside the send; the
    // limit of WaitForExit applies instead.
    PostMessageW(main_, WM_CLOSE, 0, 0);
    return WaitForExit();
}

void MorunamiProcess::Terminate() {
    TerminateProcess(pi_.hProcess, 9);
    WaitForSingleObject(pi_.hProcess, 15000);
}

MorunamiProcess::Paused::Paused(HWND window) {
    const DWORD threadId = GetWindowThreadProcessId(window, nullptr);
    thread_ = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, threadId);
    if (!thread_) throw std::runtime_error("the program's thread could not be opened");
    // Never while it holds the clipboard open: every writer would wait for it.
    const bool paused = WaitFor([&] {
        if (SuspendThread(thread_) == static_cast<DWORD>(-1)) return false;
        CONTEXT context{};
        context.ContextFlags = CONTEXT_CONTROL;
        GetThreadContext(thread_, &context);  // returns once the thread has really stopped
        const HWND open = GetOpenClipboardWindow();
        if (!open || GetWindowThreadProcessId(open, nullptr) != threadId) return true;
        ResumeThread(thread_);
        return false;
    });
    if (!paused) {
        CloseHandle(thread_);
        throw std::runtime_error("the program's thread could not be paused");
    }
}

MorunamiProcess::Paused::~Paused() {
    ResumeThread(thread_);
    CloseHandle(thread_);
}

void MorunamiProcess::SystemCommand(unsigned id, bool wait) const {
    // A sent command that opens a modal dialog would not return before the dialog closes or the 10
    // seconds run out.
    if (!wait) {
        PostMessageW(main_, WM_SYSCOMMAND, id, 0);
        return;
    }
    DWORD_PTR result = 0;
    SendMessageTimeoutW(main_, WM_SYSCOMMAND, id, 0, SMTO_NORMAL, 10000, &result);
}

// ---- Clipboard -------------------------------------------------------------

ClipboardWriter::ClipboardWriter()
    : window_(CreateWindowExW(0, L"STATIC", L"driver", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}

ClipboardWriter::~ClipboardWriter() { DestroyWindow(window_); }

// Only one window can have the clipboard open at a time, so a refusal may just mean that another
// program is reading it.
static bool OpenWithRetry(HWND w) {
    return WaitFor([&] { return OpenClipboard(w) != FALSE; }, 5000);
}

void ClipboardWriter::Put(const std::vector<Item>& items) {
    if (!OpenWithRetry(window_)) throw std::runtime_error("driver cannot open the clipboard");
    // This also makes window_ the owner, which SetClipboardData requires.
    EmptyClipboard();
    for (const Item& item : items) {
        // A movable block of size 0 would come back discarded and could not be locked, so an empty
        // item gets one byte.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, item.bytes.size() ? item.bytes.size() : 1);
        void* p = GlobalLock(h);
        if (!item.bytes.empty()) std::memcpy(p, item.bytes.data(), item.bytes.size());
        GlobalUnlock(h);
        // The system owns the block once it is accepted, so it is not freed here.
        SetClipboardData(item.format, h);
    }
    CloseClipboard();
}

void ClipboardWriter::PutText(const std::wstring& text, const std::vector<Item>& more) {
    // The text goes in first, so it comes before the other items when formats are enumerated.
    std::vector<Item> items{TextItem(text)};
    items.insert(items.end(), more.begin(), more.end());
    Put(items);
}

void ClipboardWriter::Empty() { Put({}); }

void ClipboardWriter::Hold() {
    // Every successful Hold needs a Release; until then other programs cannot open the clipboard.
    if (!OpenWithRetry(window_)) throw std::runtime_error("driver cannot open the clipboard");
}

void ClipboardWriter::Release() { CloseClipboard(); }

ClipboardWriter::Item ClipboardWriter::TextItem(const std::wstring& text) {
    // The vector starts as zeros, so the terminator is already there: "ab" takes 6 bytes, of which
    // 4 are copied.
    Item item{CF_UNICODETEXT, std::vector<unsigned char>((text.size() + 1) * 2)};
    std::memcpy(item.bytes.data(), text.c_str(), text.size() * 2);
    return item;
}

ClipboardWriter::Item ClipboardWriter::DibItem() {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    // Two rows of two pixels at 4 bytes each make the 16 bytes after the header.
    Item item{CF_DIB, std::vector<unsigned char>(sizeof h + 16, 0x80)};
    std::memcpy(item.bytes.data(), &h, sizeof h);
    return item;
}

std::wstring ClipboardWriter::ReadText() {
    std::wstring text;
    HWND w = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (OpenWithRetry(w)) {
        if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
            if (auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
                // Copied up to the first NUL, and before CloseClipboard, since the handle belongs
                // to the clipboard.
                text = p;
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
    }
    DestroyWindow(w);
    return text;
}

std::vector<UINT> ClipboardWriter::Formats() {
    std::vector<UINT> formats;
    HWND w = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (OpenWithRetry(w)) {
        // 0 both starts and ends the enumeration. Formats the system derives are listed too, such
        // as CF_TEXT beside CF_UNICODETEXT.
        for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
        CloseClipboard();
    }
    DestroyWindow(w);
    return formats;
}
