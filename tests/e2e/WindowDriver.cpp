/*
 * Reads and operates another process's windows: geometry, text, toolbar buttons and list view
 * cells through window messages, mouse and keyboard through SendInput. Messages whose pointers the
 * system does not marshal get a RemoteBuffer, a block allocated in the target process that the
 * message points into and that is copied back afterwards. Injected input returns before the target
 * has handled it, so the helpers for moving, focusing and dragging poll the cursor, focus or
 * capture with WaitFor. ChainViewer stands apart: it runs a hidden clipboard viewer window on its
 * own thread and shares its counters and chain links with the test through atomics.
 */
#include "tests/e2e/WindowDriver.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <stdexcept>

#include "tests/e2e/Driver.h"

namespace windriver {

Box PlaceInParent(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    // The RECT is mapped as two POINTs, its corners. A window at screen (110,220)-(310,250) in a
    // parent whose client area starts at (100,200) gives (10,20 200x30).
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Box ClientBox(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return {0, 0, r.right, r.bottom};
}

std::wstring ClassOf(HWND w) {
    wchar_t name[256] = {};
    GetClassNameW(w, name, 256);
    return name;
}

// Both messages are sent with a 5 s timeout, so a hung window gives an empty string instead of
// blocking the test; the caller cannot tell that from a window without text.
std::wstring WindowText(HWND w) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &length)) return {};
    // WM_GETTEXT counts the terminating null in its size, hence one unit more than the length.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, 5000,
                        &copied);
    // The text may change between the two messages and the reported length may be too large, so
    // the count actually copied decides; it stays 0 when the second message times out.
    text.resize(std::min<size_t>(copied, length));
    return text;
}

std::string Utf8(const std::wstring& text) {
    // The first call only measures. Empty text gives size 0 and so an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// ---- Remote memory -----------------------------------------------------------

RemoteBuffer::RemoteBuffer(HWND ofWindow, size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(ofWindow, &pid);
    // VM_OPERATION is what allocating and freeing need; the read and write rights serve Read and
    // Write.
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process_) throw std::runtime_error("OpenProcess");
    address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!address_) throw std::runtime_error("VirtualAllocEx");
}

RemoteBuffer::~RemoteBuffer() {
    // MEM_RELEASE requires size 0 and frees the whole block. It needs the process handle, so that
    // is closed last.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
}

// Copies from the start of the block. A request larger than the block or a partial copy throws, so
// a caller does not go on with half-filled data.
void RemoteBuffer::Read(void* data, size_t size) const {
    SIZE_T read = 0;
    if (size > size_ || !ReadProcessMemory(process_, address_, data, size, &read) || read != size)
        throw std::runtime_error("ReadProcessMemory");
}

// Writes at the start of the block as well; data placed further in is reached by adding an offset
// to Address().
void RemoteBuffer::Write(const void* data, size_t size) const {
    SIZE_T written = 0;
    if (size > size_ || !WriteProcessMemory(process_, address_, data, size, &written) || written != size)
        throw std::runtime_error("WriteProcessMemory");
}

void SendDpiChanged(HWND window, int dpi, const RECT& suggested) {
    // The rectangle goes by pointer, which the system does not carry across.
    RemoteBuffer remote(window, sizeof suggested);
    remote.Write(&suggested, sizeof suggested);
    // SendMessageW returns after the window has handled the change, so the remote rectangle
    // outlives its use. Both words of wParam carry the same dpi, for x and y.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), remote.Address());
}

int LineHeight(HWND edit) {
    const LRESULT second = SendMessageW(edit, EM_LINEINDEX, 1, 0);
    const LRESULT a = SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
    const LRESULT b = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(second), 0);
    // The position is packed as two signed 16-bit values. With the first line scrolled to y = -16
    // and the second at 0, the casts give 16; unsigned words would give 0 - 65520.
    return static_cast<short>(HIWORD(b)) - static_cast<short>(HIWORD(a));
}

// ---- Toolbars ----------------------------------------------------------------

std::vector<ToolButton> ToolbarButtons(HWND toolbar) {
    std::vector<ToolButton> buttons;
    // One block serves the button, its text and its rectangle in turn, so each result must be read
    // out before the next message overwrites it. The structures are copied raw: both processes
    // need the same layout, hence the same bitness.
    RemoteBuffer remote(toolbar, 4096);
    const auto count = SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        TBBUTTON b{};
        if (!SendMessageW(toolbar, TB_GETBUTTON, i, remote.Address())) throw std::runtime_error("TB_GETBUTTON");
        remote.Read(&b, sizeof b);
        ToolButton button{};
        button.separator = (b.fsStyle & BTNS_SEP) != 0;
        button.command = b.idCommand;
        button.image = b.iBitmap;
        button.state = b.fsState;
        button.style = b.fsStyle;
        if (!button.separator) {
            // This message takes the command id, while TB_GETBUTTON and TB_GETITEMRECT take the
            // index. It returns the length without the null, or -1 on failure, which counts as no
            // text.
            LRESULT length = SendMessageW(toolbar, TB_GETBUTTONTEXTW, b.idCommand, remote.Address());
            button.hasText = length > 0;
            if (button.hasText) {
                std::wstring text(static_cast<size_t>(length) + 1, L'\0');
                remote.Read(text.data(), text.size() * sizeof(wchar_t));
                text.resize(static_cast<size_t>(length));
                button.text = text;
            }
        }
        SendMessageW(toolbar, TB_GETITEMRECT, i, remote.Address());
        remote.Read(&button.rect, sizeof button.rect);
        buttons.push_back(button);
    }
    return buttons;
}

ToolButton FindButton(HWND toolbar, int command) {
    // Separators are skipped because their idCommand does not name a command and could match by
    // accident.
    for (const ToolButton& b : ToolbarButtons(toolbar))
        if (!b.separator && b.command == command) return b;
    ToolButton none{};
    none.command = -1;
    return none;
}

// ---- List views --------------------------------------------------------------

namespace {
// Includes the terminating null, so a cell yields at most 4095 characters.
constexpr size_t kCellChars = 4096;

// The remote block holds the item, then the text buffer it points to.
std::wstring RemoteCell(const RemoteBuffer& remote, HWND list, UINT message, WPARAM row, int column) {
    LVITEMW item{};
    item.iSubItem = column;
    // An address in the list's process, just behind the item; it must not be dereferenced here.
    item.pszText = reinterpret_cast<wchar_t*>(remote.Address() + sizeof(LVITEMW));
    item.cchTextMax = static_cast<int>(kCellChars);
    remote.Write(&item, sizeof item);
    DWORD_PTR length = 0;
    // The row travels in wParam and the column in iSubItem. The result is the text length, which
    // bounds the string taken from the buffer below.
    if (!SendMessageTimeoutW(list, message, row, remote.Address(), SMTO_NORMAL, 5000, &length))
        throw std::runtime_error("list view text");
    std::vector<char> all(sizeof(LVITEMW) + kCellChars * sizeof(wchar_t));
    remote.Read(all.data(), all.size());
    const auto* text = reinterpret_cast<const wchar_t*>(all.data() + sizeof(LVITEMW));
    return std::wstring(text, std::min<size_t>(length, kCellChars - 1));
}
}  // namespace

int ListViewCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring ListViewCell(HWND list, int row, int column) {
    RemoteBuffer remote(list, sizeof(LVITEMW) + kCellChars * sizeof(wchar_t));
    return RemoteCell(remote, list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), column);
}

std::vector<std::wstring> ListViewRow(HWND list, int row) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // The header control knows the number of columns; without a header the row comes back empty.
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    // The block is shared by the columns: RemoteCell rewrites the item in front of the text each
    // time.
    RemoteBuffer remote(list, sizeof(LVITEMW) + kCellChars * sizeof(wchar_t));
    std::vector<std::wstring> cells;
    for (int column = 0; column < columns; ++column)
        cells.push_back(RemoteCell(remote, list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), column));
    return cells;
}

std::vector<std::wstring> ListViewCaptions(HWND list) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    RemoteBuffer remote(list, sizeof(LVCOLUMNW) + kCellChars * sizeof(wchar_t));
    std::vector<std::wstring> captions;
    for (int column = 0; column < columns; ++column) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT;
        c.pszText = reinterpret_cast<wchar_t*>(remote.Address() + sizeof(LVCOLUMNW));
        c.cchTextMax = static_cast<int>(kCellChars);
        remote.Write(&c, sizeof c);
        if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), remote.Address()))
            throw std::runtime_error("LVM_GETCOLUMNW");
        std::vector<char> all(sizeof(LVCOLUMNW) + kCellChars * sizeof(wchar_t));
        remote.Read(all.data(), all.size());
        // LVM_GETCOLUMNW reports success but no length, so the caption ends at its terminating
        // null.
        captions.emplace_back(reinterpret_cast<const wchar_t*>(all.data() + sizeof(LVCOLUMNW)));
    }
    return captions;
}

std::vector<int> ListViewSelected(HWND list) {
    std::vector<int> rows;
    // Starting at -1 searches from the first row, and each later search begins after the row just
    // found. With rows 2 and 5 selected, at runs 2, 5, -1 and the result is {2, 5}.
    for (LRESULT at = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); at >= 0;
         at = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(at), LVNI_SELECTED))
        rows.push_back(static_cast<int>(at));
    return rows;
}

int ListViewTop(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); }
int ListViewRowsInView(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)); }

RECT ListViewRowRect(HWND list, int row) {
    RemoteBuffer remote(list, sizeof(RECT));
    RECT r{};
    // The message reads left as the code for which part of the row is wanted, then overwrites the
    // structure with the rectangle. It must therefore be written before the call.
    r.left = LVIR_BOUNDS;
    remote.Write(&r, sizeof r);
    if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), remote.Address()))
        throw std::runtime_error("LVM_GETITEMRECT");
    remote.Read(&r, sizeof r);
    return r;
}

// ---- Input -------------------------------------------------------------------

POINT ScreenPoint(HWND w, int clientX, int clientY) {
    POINT p{clientX, clientY};
    ClientToScreen(w, &p);
    return p;
}

POINT Center(HWND w, const RECT& client) {
    return ScreenPoint(w, (client.left + client.right) / 2, (client.top + client.bottom) / 2);
}

POINT Center(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return Center(w, r);
}

// Keeps the point on the primary screen: at a width of 1920, x = 2000 becomes 1919. The pointer
// cannot go beyond the edge, so without this MoveMouse would wait in vain for an unreachable
// position.
POINT ClampToScreen(POINT p) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    return {std::clamp<LONG>(p.x, 0, width - 1), std::clamp<LONG>(p.y, 0, height - 1)};
}

namespace {
// Every mouse event carries its own absolute position: under Wine a pointer
// motion can reach the program late and move the cursor back a step, so a
// button event that took "where the cursor is now" could land there.
void SendMouse(POINT screen, DWORD buttonFlags) {
    // Absolute input is in 1/65536 of the screen; rounded up so that the
    // system's scaling back lands on the wanted pixel.
    const long long width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    // On a screen 1920 wide, x = 100 gives 3414, which scales back to 100.02 and lands on pixel
    // 100. Rounding down would give 3413, which scales back to 99.99 and lands on pixel 99.
    in.mi.dx = static_cast<LONG>((screen.x * 65536LL + width - 1) / width);
    in.mi.dy = static_cast<LONG>((screen.y * 65536LL + height - 1) / height);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttonFlags;
    SendInput(1, &in, sizeof in);
}
}  // namespace

bool MoveMouse(POINT screen) {
    // The clamped point is also what the poll compares with, exactly to the pixel; anything else
    // moving the mouse meanwhile can make this fail after 2 s.
    screen = ClampToScreen(screen);
    SendMouse(screen, 0);
    return WaitFor(
        [&] {
            POINT now{};
            GetCursorPos(&now);
            return now.x == screen.x && now.y == screen.y;
        },
        2000);
}

// Returns without waiting for the target to handle the event. A press must be followed by a
// release, or the button stays down for the whole system.
void LeftButton(bool down, POINT screen) {
    SendMouse(ClampToScreen(screen), down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
}

// True means that the pointer arrived and the events were sent, not that the target has handled
// them.
bool Click(POINT screen) {
    if (!MoveMouse(screen)) return false;
    LeftButton(true, screen);
    LeftButton(false, screen);
    return true;
}

bool ClickToFocus(HWND control, int offsetX) {
    POINT at = Center(control);
    at.x += offsetX;
    wchar_t cls[16] = {};
    GetClassNameW(control, cls, 16);
    // An edit takes the capture with every press, before it moves the caret.
    // The focus may come sooner: a click into an inactive window activates it,
    // and the window gives the focus back to the edit before the press arrives.
    const bool capturesEveryPress = lstrcmpiW(cls, L"Edit") == 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Sampled before the press: a focus that was already there proves nothing about this
        // click.
        const bool hadFocus = FocusOf(control) == control;
        if (!MoveMouse(at)) return false;
        LeftButton(true, at);
        // The press is handled once the control takes the capture or, for
        // one that does only now and then (a list box only over an item),
        // the focus arrives.
        const bool handled = WaitFor(
            [&] {
                return CaptureOf(control) == control ||
                       (!capturesEveryPress && !hadFocus && FocusOf(control) == control);
            },
            3000);
        // Noted before the release, since the release ends the capture.
        const bool captured = handled && CaptureOf(control) == control;
        // Sent even when the press was not seen to be handled, so that the next attempt starts
        // with the button up.
        LeftButton(false, at);
        // Once the capture is gone the control has handled the release too, and the focus can be
        // judged.
        if (captured) WaitFor([&] { return CaptureOf(control) != control; }, 3000);
        if (FocusOf(control) == control) return true;
    }
    return false;
}

// Like Click, does not wait for the target; a caller expecting a menu has to poll for it.
bool RightClick(POINT screen) {
    if (!MoveMouse(screen)) return false;
    SendMouse(ClampToScreen(screen), MOUSEEVENTF_RIGHTDOWN);
    SendMouse(ClampToScreen(screen), MOUSEEVENTF_RIGHTUP);
    return true;
}

// For {VK_CONTROL, 'A'} the events are Ctrl down, A down, A up, Ctrl up. They go in a single
// SendInput call, so no other input can slip in between them.
void Chord(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    auto key = [&](WORD vk, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        // The virtual key decides what is pressed; the scan code is added for programs that look
        // at it in the key message.
        in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    };
    for (WORD vk : keys) key(vk, false);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) key(*it, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool BringToFront(HWND w) {
    return WaitFor(
        [&] {
            // The system may refuse a change of foreground window, so the request is repeated with
            // each poll until it takes effect.
            if (GetForegroundWindow() != w) SetForegroundWindow(w);
            return GetForegroundWindow() == w;
        },
        5000);
}

namespace {
// GetFocus and GetCapture see only the calling thread's state, so the owning thread is queried
// instead. cbSize must be set before the call; if the call fails, the handles stay null.
GUITHREADINFO ThreadInfo(HWND w) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info);
    return info;
}
}  // namespace

HWND FocusOf(HWND w) { return ThreadInfo(w).hwndFocus; }
HWND CaptureOf(HWND w) { return ThreadInfo(w).hwndCapture; }

bool Drag(HWND bar, POINT from, POINT to) {
    if (!MoveMouse(from)) return false;
    LeftButton(true, from);
    // The capture shows that the bar has handled the press. Moving earlier could leave the bar
    // without a drag to follow.
    if (!WaitFor([&] { return CaptureOf(bar) == bar; })) {
        LeftButton(false, from);
        return false;
    }
    to = ClampToScreen(to);
    constexpr int kSteps = 4;
    // From x = 100 to 300 the stops are 150, 200, 250 and 300; the last equals the target exactly.
    // Single moves may time out without ending the drag.
    for (int i = 1; i <= kSteps; ++i)
        MoveMouse({from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    LeftButton(false, to);
    // Waits until the thread has no capture at all, so the bar has finished the drag when this
    // returns true.
    return WaitFor([&] { return CaptureOf(bar) == nullptr; });
}

// ---- Top-level windows ------------------------------------------------------

namespace {
// The search criteria and the results, handed to the EnumWindows callback through its LPARAM.
struct FindOwned {
    DWORD pid;
    const wchar_t* cls;
    HWND owner;  // nullptr: any
    std::vector<HWND> found;
};

BOOL CALLBACK FindOwnedWindows(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FindOwned*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    // Class names are not case-sensitive.
    if (pid != f->pid || _wcsicmp(cls, f->cls) != 0 || !IsWindowVisible(w)) return TRUE;
    // Compares the direct owner; a window owned through another window in between does not match.
    if (f->owner && GetWindow(w, GW_OWNER) != f->owner) return TRUE;
    f->found.push_back(w);
    // Returning TRUE also after a match keeps the enumeration going, so the results follow the
    // order of EnumWindows, topmost first.
    return TRUE;
}
}  // namespace

std::vector<HWND> WindowsOf(DWORD processId, const wchar_t* cls, HWND owner) {
    FindOwned f{processId, cls, owner, {}};
    EnumWindows(FindOwnedWindows, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

HWND FindWindowOf(DWORD processId, const wchar_t* cls, HWND owner) {
    const std::vector<HWND> found = WindowsOf(processId, cls, owner);
    return found.empty() ? nullptr : found.front();
}

// The tooltip and the context menu are visible top-level windows of their own.
HWND VisibleTooltip(DWORD processId) { return FindWindowOf(processId, TOOLTIPS_CLASSW); }
// #32768 is the system's window class for popup menus.
HWND VisibleMenu(DWORD processId) { return FindWindowOf(processId, L"#32768"); }

// ---- Chain viewer ------------------------------------------------------------

ChainViewer::ChainViewer(UINT forwardDelayMs) : delayMs_(forwardDelayMs) {
    // Started in the constructor body, when the members declared after thread_ are already
    // initialized. The window is created on that thread because its messages are delivered there.
    // Waiting for ready_ ensures that window_ and next_ are set before the constructor returns.
    thread_ = std::thread([this] { Run(); });
    if (!WaitFor([&] { return ready_.load(); })) throw std::runtime_error("viewer did not start");
}

ChainViewer::~ChainViewer() {
    // Posted, because a window can be destroyed only by its own thread. WM_CLOSE leaves the chain
    // and ends the message loop, after which the join returns. Notices still pending are not
    // passed on.
    PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
}

LRESULT CALLBACK ChainViewer::Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<ChainViewer*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    switch (m) {
        case WM_DRAWCLIPBOARD:
            if (!self) return 0;
            ++self->notices_;
            // The window called may pass the notice down the chain to this viewer again, which
            // re-enters Proc while the send still waits; echoDepth_ counts that nesting. At 100
            // the notice takes the ordinary path below, which ends the recursion. An echoed notice
            // is not forwarded.
            if (HWND back = self->echoTo_; back && self->echoDepth_ < 100) {
                ++self->echoDepth_;
                SendMessageW(back, WM_DRAWCLIPBOARD, 0, 0);
                --self->echoDepth_;
            } else if (self->delayMs_ == 0)
                self->Forward();
            else if (self->pending_++ == 0)
                SetTimer(w, 1, self->delayMs_, nullptr);
            return 0;
        case WM_TIMER:
            if (self && self->pending_ > 0) {
                // Each tick passes on one notice: three arriving together with a delay of 200 ms
                // leave after about 200, 400 and 600 ms. The count drops before Forward, whose
                // send can let a new notice in; the check afterwards then sees it and keeps the
                // timer.
                --self->pending_;
                self->Forward();
            }
            if (self && self->pending_ == 0) KillTimer(w, 1);
            return 0;
        case WM_CHANGECBCHAIN:
            if (!self) return 0;
            self->removed_ = reinterpret_cast<HWND>(wp);
            // wParam is the window leaving and lParam its successor. In a chain viewer, B, C, when
            // B leaves, next_ becomes C and the message stops here; when C leaves, it is passed to
            // B, which has to relink.
            if (reinterpret_cast<HWND>(wp) == self->next_)
                self->next_ = reinterpret_cast<HWND>(lp);
            else if (HWND next = self->next_)
                SendMessageW(next, m, wp, lp);
            return 0;
        case WM_CLOSE:
            // Must precede DestroyWindow: the window before this one is linked to next_, so the
            // chain does not end at a destroyed window.
            ChangeClipboardChain(w, self->next_);
            DestroyWindow(w);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

void ChainViewer::Forward() {
    // The send returns after the next window has handled the notice, so a rise in forwarded_ means
    // that it is done. The count also rises when there is no next window.
    if (HWND next = next_) SendMessageW(next, WM_DRAWCLIPBOARD, 0, 0);
    ++forwarded_;
}

void ChainViewer::Run() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = L"MorunamiE2EChainViewer";
    // The result is ignored: for a second viewer in this process the class already exists and is
    // used as it is.
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // Set before joining the chain, because Proc drops notices while the window has no object
    // attached.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    next_ = SetClipboardViewer(window_);
    // Stored last: it publishes window_, which is not atomic, to the waiting constructor.
    ready_ = true;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

}  // namespace windriver
