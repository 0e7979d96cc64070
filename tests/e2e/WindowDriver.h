#pragma once
// Driving the main window as a user does: real mouse and keyboard input, and
// what the user sees (places of controls, toolbar buttons, tooltips, focus)
// read from this other process.
#include <windows.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace windriver {

// A window's place and size in its parent's client area (or the client area's
// size when x and y are 0).
struct Box {
    int x, y, width, height;
    bool operator==(const Box&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x << "," << b.y << " " << b.width << "x" << b.height << ")";
}
Box PlaceInParent(HWND w);
Box ClientBox(HWND w);
std::wstring ClassOf(HWND w);
std::wstring WindowText(HWND w);  // WM_GETTEXT, marshalled across processes
std::string Utf8(const std::wstring& text);  // for failure messages

// A block of memory inside another process, for messages that pass pointers
// the system does not carry across (the toolbar's).
class RemoteBuffer {
public:
    RemoteBuffer(HWND ofWindow, size_t size);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }
    void Read(void* data, size_t size) const;
    void Write(const void* data, size_t size) const;

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_ = 0;
};

struct ToolButton {
    bool separator;
    int command;
    int image;
    BYTE state;
    BYTE style;
    bool hasText;
    std::wstring text;
    RECT rect;  // in the toolbar's client area
};
std::vector<ToolButton> ToolbarButtons(HWND toolbar);
// The button of a command; command -1 when the toolbar has none.
ToolButton FindButton(HWND toolbar, int command);

// A list view's (SysListView32) rows and columns, read through its own
// messages with the item and its buffer inside the list's process.
int ListViewCount(HWND list);
std::wstring ListViewCell(HWND list, int row, int column);
std::vector<std::wstring> ListViewRow(HWND list, int row);
std::vector<std::wstring> ListViewCaptions(HWND list);
std::vector<int> ListViewSelected(HWND list);
// The row at the top of the view and the rows it has room for.
int ListViewTop(HWND list);
int ListViewRowsInView(HWND list);
// A row's rectangle in the list's client area.
RECT ListViewRowRect(HWND list, int row);

// Real input through the system's input queue.
POINT ScreenPoint(HWND w, int clientX, int clientY);
POINT Center(HWND w);                       // of its client area, on the screen
POINT Center(HWND w, const RECT& client);   // of a rectangle in w's client area
bool MoveMouse(POINT screen);               // waits until the cursor is there
void LeftButton(bool down, POINT screen);
bool Click(POINT screen);
bool RightClick(POINT screen);
// Clicks into a control until it has the focus (on a busy machine a click is
// now and then lost); false when it never gets it. Returns once the press
// is handled, so a click into an edit has moved its caret before the caller
// goes on, even when the focus was there before. offsetX moves the click off
// the centre: a second click at the same spot soon after the first would be
// a double-click.
bool ClickToFocus(HWND control, int offsetX = 0);
// Presses the keys in order and releases them in reverse.
void Chord(const std::vector<WORD>& keys);

// Makes the window the foreground window (keyboard input goes there).
bool BringToFront(HWND w);
// The focus and capture windows of the thread that owns w.
HWND FocusOf(HWND w);
HWND CaptureOf(HWND w);

// A drag with the left button: down at from, moves to to in a few steps, up.
// Fails when the bar never took the capture or never released it.
bool Drag(HWND bar, POINT from, POINT to);
POINT ClampToScreen(POINT p);

// The visible top-level windows of a process with this class and, when
// given, this owner, topmost first.
std::vector<HWND> WindowsOf(DWORD processId, const wchar_t* cls, HWND owner = nullptr);
// The first of them; nullptr when there is none.
HWND FindWindowOf(DWORD processId, const wchar_t* cls, HWND owner = nullptr);

// The visible tooltip window of a process, or nullptr.
HWND VisibleTooltip(DWORD processId);
// The visible popup menu of a process (a context menu), or nullptr.
HWND VisibleMenu(DWORD processId);

// What the system sends a window that moved to a monitor of another scale:
// the new dots per inch and the rectangle it suggests. Returns once handled.
void SendDpiChanged(HWND window, int dpi, const RECT& suggested);
// The distance between the first two lines of a multi-line edit control
// that holds at least two: the line height of its font.
int LineHeight(HWND edit);

// A clipboard viewer on its own thread that keeps the chain intact when a
// window behind it leaves, and passes every notice on: at once, or in order
// each forwardDelayMs later (long after the writer's call has returned).
class ChainViewer {
public:
    explicit ChainViewer(UINT forwardDelayMs = 0);
    ~ChainViewer();
    ChainViewer(const ChainViewer&) = delete;
    ChainViewer& operator=(const ChainViewer&) = delete;
    int Notices() const { return notices_; }
    int Forwarded() const { return forwarded_; }
    HWND Next() const { return next_; }
    // The window named as leaving by the last WM_CHANGECBCHAIN.
    HWND LastRemoved() const { return removed_; }
    // Misbehaves from now on: every change notice goes straight back to the
    // window given, while that window's send still waits (at most 100 deep).
    void SendNoticesBackTo(HWND window) { echoTo_ = window; }

private:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp);
    void Run();
    void Forward();
    const UINT delayMs_;
    int pending_ = 0;  // notices not yet passed on (the viewer's thread only)
    std::atomic<int> forwarded_{0};
    std::thread thread_;
    HWND window_ = nullptr;
    std::atomic<HWND> next_{nullptr};
    std::atomic<HWND> removed_{nullptr};
    std::atomic<bool> ready_{false};
    std::atomic<int> notices_{0};
    std::atomic<HWND> echoTo_{nullptr};
    int echoDepth_ = 0;  // the viewer's thread only
};

}  // namespace windriver
