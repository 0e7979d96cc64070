#pragma once
// The change log's window: a virtual list view of the log's rows (one per
// clipboard change, oldest first) and its three buttons. Owned by the main
// window, reused, hidden when closed; the log itself is the form's and goes
// on recording while the window is closed.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "clipboard/ChangeLog.h"
#include "clipboard/ClipboardAccess.h"
#include "platform/FileSystem.h"
#include "app/win32/OwnedViewerWindow.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32SaveDialog.h"
#include "ui/ChangeLogViewer.h"

class ChangeLogWindow final : public IChangeLogViewer, public OwnedViewerWindow<ChangeLogWindow> {
public:
    ChangeLogWindow(Win32Application& app, ClipboardAccess& clipboard, IFileSystem& files);

    void ShowLog(ChangeLog& log) override;
    void RowsAdded() override;
    void LogGone() override;

private:
    friend class Win32Window<ChangeLogWindow>;
    friend class OwnedViewerWindow<ChangeLogWindow>;
    static constexpr SIZE kMinimumSize{360, 200};
    static void DescribeClass(WNDCLASSEXW& wc);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    void CreateControls();
    void ApplyDpi(int dpi);
    void Layout();
    void Close();
    // Brings the list up to the log: its count, the rows the ring dropped
    // meanwhile (the selection and the view move with the rows they were on),
    // and the newest row in view while the user follows the end.
    void Sync();
    void FillCell(NMLVDISPINFOW& info) const;
    bool OnListKey(WORD key);
    void ShowRowsMenu(LPARAM at);
    void SaveExecute();
    void CopyExecute();
    void ClearExecute();
    void SelectAll();
    std::vector<size_t> SelectedRows() const;
    void OnCommand(int id);

    ClipboardAccess& clipboard_;
    IFileSystem& files_;
    Win32SaveDialog saveDialog_;
    ChangeLog* log_ = nullptr;
    HWND list_ = nullptr, save_ = nullptr, clear_ = nullptr, close_ = nullptr;
    FontHandle uiFont_;
    // What the list shows: its rows and the log's number (ever added) of its first.
    size_t shownCount_ = 0;
    std::uint64_t shownFirst_ = 0;
    bool syncArmed_ = false;
};
