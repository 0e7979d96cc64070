#pragma once
// The format viewer's window: a header line, a tab for each view that fits
// the format (16進, テキスト, 画像) and its three buttons, around FormatForm.
// Owned by the main window, reused for every format, hidden when closed.
#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>

#include "app/win32/HexViewWindow.h"
#include "app/win32/OwnedViewerWindow.h"
#include "app/win32/PictureViewWindow.h"
#include "app/win32/TextViewWindow.h"
#include "clipboard/FormatCopy.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Controls.h"
#include "platform/win32/Win32SaveDialog.h"
#include "ui/FormatForm.h"
#include "ui/UFrmMain.h"

// Each copy on a thread of its own, with a clipboard opened for that thread:
// an owner that renders late keeps only that thread waiting. An owner that
// hangs keeps it inside the system's call, where nothing can cut it short,
// so nobody waits for the thread: it is detached, and ends by itself once the
// owner answers or is gone (or with the process). The result waits in a
// mailbox the thread shares with the window until the posted message fetches
// it; a window gone by then gets no message, and the mailbox goes with the
// thread.
class Win32FormatCopier final : public IFormatCopier {
public:
    explicit Win32FormatCopier(const ISystemText& text) : text_(text) {}
    ~Win32FormatCopier();
    void SetWindow(HWND window, UINT message);
    void Start(const FormatRequest& request) override;
    // At the posted message, on the window's thread.
    std::optional<FormatRead> Take();

private:
    const ISystemText& text_;  // the system's: stateless, for any thread
    struct Mailbox {
        std::mutex lock;
        std::optional<FormatRead> read;
        HWND window = nullptr;  // none once the window is gone
        UINT message = 0;
    };
    std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
};

class FormatWindow final : public IFormatViewer, public IFormatWindow, public OwnedViewerWindow<FormatWindow> {
public:
    FormatWindow(Win32Application& app, ClipboardAccess& clipboard, const ISystemText& text, IFileSystem& files,
                 const IClock& clock);
    ~FormatWindow();

    void ShowFormat(std::uint32_t format, std::u16string_view name) override;
    void ClipboardChanged() override { form_.ClipboardChanged(); }
    void ShowPage(const FormatPage& page) override;

private:
    enum class View { Hex, Text, Picture };
    friend class Win32Window<FormatWindow>;
    friend class OwnedViewerWindow<FormatWindow>;
    static constexpr SIZE kMinimumSize{360, 240};
    static void DescribeClass(WNDCLASSEXW& wc);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    void CreateControls();
    void ApplyDpi(int dpi);
    void Layout();
    void Close();
    // The tabs of the page's views, keeping the one chosen where it is still there.
    void ShowTabs();
    void ShowView();
    // The hex, text or picture view on show, or nullptr.
    HWND VisibleView() const;
    // The text or picture of the chosen tab, when not in it yet.
    void FillView();
    std::optional<View> SelectedView() const;
    void OnCommand(int id, int code);

    Win32FormatCopier copier_;
    Win32SaveDialog saveDialog_;
    Win32Timer timWait_;
    FormatForm form_;

    HWND header_ = nullptr, tabs_ = nullptr, reading_ = nullptr, pictureInfo_ = nullptr,
         fit_ = nullptr, status_ = nullptr, save_ = nullptr, copy_ = nullptr, close_ = nullptr;
    HexViewWindow hex_;
    TextViewWindow text_;
    PictureViewWindow picture_;
    FontHandle uiFont_, fixedFont_;
    std::vector<View> views_;  // the tabs, in order
    std::optional<View> chosen_;  // the view the user last chose
    // Filled only when their tab is shown and the clipboard rests: a
    // 1 Mi-character text or a large picture costs time the window need not
    // spend while it follows.
    bool textFilled_ = false, pictureFilled_ = false;
};
