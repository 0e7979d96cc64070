#include "app/win32/ChangeLogWindow.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

#include "platform/Exception.h"
#include "platform/Text.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Font.h"
#include "platform/win32/Win32Util.h"
#include "ui/ControlIds.h"

namespace {
constexpr std::u16string_view kTitle = u"クリップボードの変更記録";
constexpr std::u16string_view kSaveFileName = u"クリップボードの変更記録.txt";
// Rows come in batches: a clipboard that changes a thousand times a second
// costs the list one update every so often, not one per change.
constexpr UINT_PTR kTimSyncId = 1;
constexpr UINT kTimSyncDelayMs = 100;
// The designed sizes at 96 dots per inch.
constexpr int kDesignedWidth = 1000, kDesignedHeight = 420;
constexpr int kMargin = 6, kGap = 4, kButtonHeight = 24;
constexpr int kSaveWidth = 140, kClearWidth = 80, kCloseWidth = 80;

void Move(HWND control, int x, int y, int width, int height) {
    MoveWindow(control, x, y, std::max(width, 0), std::max(height, 0), TRUE);
}

int RowIndex(size_t row) { return static_cast<int>(row); }

constexpr int kColumnCount = static_cast<int>(std::size(kChangeColumns));

// The columns' widths at 96 dots per inch, for a typical cell.
int DesignedWidth(ChangeColumn column) {
    switch (column) {
        case ChangeColumn::Time: return 160;
        case ChangeColumn::Sequence: return 95;
        case ChangeColumn::Owner: return 200;
        case ChangeColumn::Formats: return 120;
        case ChangeColumn::Content: return 140;
        case ChangeColumn::Remarks: return 240;
    }
    return 120;
}
}  // namespace

ChangeLogWindow::ChangeLogWindow(Win32Application& app, ClipboardAccess& clipboard, IFileSystem& files)
    : OwnedViewerWindow(app), clipboard_(clipboard), files_(files) {}

void ChangeLogWindow::DescribeClass(WNDCLASSEXW& wc) {
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kChangeLogWindowClass;
    wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
}

void ChangeLogWindow::Create() {
    CreateOwned(std::u16string(kTitle), kDesignedWidth, kDesignedHeight);
    saveDialog_.SetOwner(Handle());
    CreateControls();
    ApplyDpi(WindowDpi(Handle()));
}

void ChangeLogWindow::CreateControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    auto make = [&](DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
        HWND control = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 0, 0,
                                       Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        if (!control) throw Exception(u"ウィンドウを作成できません");
        return control;
    };
    list_ = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                 LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, kIdChangeLogList);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
    for (int column = 0; column < kColumnCount; ++column) {
        const std::u16string caption(ChangeColumnCaption(kChangeColumns[column]));
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
        c.fmt = kChangeColumns[column] == ChangeColumn::Sequence ? LVCFMT_RIGHT : LVCFMT_LEFT;
        c.pszText = const_cast<wchar_t*>(W(caption));
        c.cx = DesignedWidth(kChangeColumns[column]);
        c.iSubItem = column;
        if (ListView_InsertColumn(list_, column, &c) < 0) throw Exception(u"ウィンドウを作成できません");
    }
    save_ = make(0, L"BUTTON", L"ファイルに保存...", BS_PUSHBUTTON, kIdChangeLogSave);
    clear_ = make(0, L"BUTTON", L"クリア", BS_PUSHBUTTON, kIdChangeLogClear);
    close_ = make(0, L"BUTTON", L"閉じる", BS_PUSHBUTTON, IDCANCEL);
}

void ChangeLogWindow::ApplyDpi(int dpi) {
    const int before = dpi_;
    dpi_ = dpi;
    FontHandle uiFont = CreateFontFromDesc(DesignedWindowFont(dpi));
    for (HWND control : {list_, save_, clear_, close_})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont.Get()), TRUE);
    // The old one goes only now that no control draws with it.
    uiFont_ = std::move(uiFont);
    // The columns keep the widths the user gave them, at the new scale.
    for (int column = 0; column < kColumnCount; ++column) {
        const int width = before == dpi ? Scaled(DesignedWidth(kChangeColumns[column]), dpi)
                                        : MulDiv(ListView_GetColumnWidth(list_, column), dpi, before);
        ListView_SetColumnWidth(list_, column, width);
    }
    Layout();
}

void ChangeLogWindow::Layout() {
    if (!Handle()) return;
    RECT client{};
    GetClientRect(Handle(), &client);
    const int margin = Scaled(kMargin, dpi_), gap = Scaled(kGap, dpi_);
    const int buttonHeight = Scaled(kButtonHeight, dpi_);
    const int buttonTop = client.bottom - margin - buttonHeight;
    Move(list_, margin, margin, client.right - 2 * margin, buttonTop - gap - margin);
    Move(save_, margin, buttonTop, Scaled(kSaveWidth, dpi_), buttonHeight);
    Move(clear_, margin + Scaled(kSaveWidth, dpi_) + gap, buttonTop, Scaled(kClearWidth, dpi_), buttonHeight);
    Move(close_, client.right - margin - Scaled(kCloseWidth, dpi_), buttonTop, Scaled(kCloseWidth, dpi_),
         buttonHeight);
}

void ChangeLogWindow::ShowLog(ChangeLog& log) {
    log_ = &log;
    if (!Handle()) Create();
    Sync();
    if (!IsWindowVisible(Handle())) {
        ShowWindow(Handle(), SW_SHOWNORMAL);
        // Opened, it shows the newest change.
        if (shownCount_ > 0) ListView_EnsureVisible(list_, RowIndex(shownCount_ - 1), FALSE);
    }
    SetForegroundWindow(Handle());
}

void ChangeLogWindow::LogGone() {
    log_ = nullptr;
    if (!Handle()) return;
    KillTimer(Handle(), kTimSyncId);
    syncArmed_ = false;
    ListView_SetItemCountEx(list_, 0, 0);
    shownCount_ = 0;
    shownFirst_ = 0;
}

void ChangeLogWindow::RowsAdded() {
    // A closed window catches up when it opens.
    if (!Handle() || !IsWindowVisible(Handle()) || syncArmed_) return;
    syncArmed_ = SetTimer(Handle(), kTimSyncId, kTimSyncDelayMs, nullptr) != 0;
}

void ChangeLogWindow::Sync() {
    KillTimer(Handle(), kTimSyncId);
    syncArmed_ = false;
    if (!log_) return;
    const size_t count = log_->Count();
    const std::uint64_t first = log_->FirstRowNumber();
    // Rows the ring dropped (or a clearing took) since the list last looked.
    const size_t dropped =
        first < shownFirst_ ? shownCount_ : static_cast<size_t>(std::min<std::uint64_t>(first - shownFirst_, shownCount_));
    if (count == shownCount_ && dropped == 0) return;
    const int top = ListView_GetTopIndex(list_);
    const int perPage = ListView_GetCountPerPage(list_);
    const bool following = shownCount_ == 0 || top + perPage >= static_cast<int>(shownCount_);
    if (dropped > 0) {
        // The selection stays on the rows it was on, as far as they are kept.
        std::vector<size_t> selected = SelectedRows();
        const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
        ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetItemCountEx(list_, static_cast<int>(count), LVSICF_NOSCROLL);
        for (size_t row : selected)
            if (row >= dropped && row - dropped < count)
                ListView_SetItemState(list_, RowIndex(row - dropped), LVIS_SELECTED, LVIS_SELECTED);
        if (focused >= 0 && static_cast<size_t>(focused) >= dropped)
            ListView_SetItemState(list_, RowIndex(static_cast<size_t>(focused) - dropped), LVIS_FOCUSED, LVIS_FOCUSED);
        if (!following && top > 0) {
            RECT row{};
            if (ListView_GetItemRect(list_, 0, &row, LVIR_BOUNDS))
                ListView_Scroll(list_, 0, -static_cast<int>(std::min<size_t>(dropped, static_cast<size_t>(top))) *
                                              (row.bottom - row.top));
        }
    } else {
        ListView_SetItemCountEx(list_, static_cast<int>(count), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    }
    shownCount_ = count;
    shownFirst_ = first;
    if (following && count > 0) ListView_EnsureVisible(list_, RowIndex(count - 1), FALSE);
}

void ChangeLogWindow::FillCell(NMLVDISPINFOW& info) const {
    if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
    info.item.pszText[0] = L'\0';
    if (!log_ || info.item.iItem < 0 || static_cast<size_t>(info.item.iItem) >= log_->Count()) return;
    if (info.item.iSubItem < 0 || info.item.iSubItem >= kColumnCount) return;
    const std::u16string text = log_->CellText(static_cast<size_t>(info.item.iItem), kChangeColumns[info.item.iSubItem]);
    const size_t n = std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
    std::copy_n(text.data(), n, reinterpret_cast<char16_t*>(info.item.pszText));
    info.item.pszText[n] = L'\0';
}

std::vector<size_t> ChangeLogWindow::SelectedRows() const {
    std::vector<size_t> rows;
    for (int at = ListView_GetNextItem(list_, -1, LVNI_SELECTED); at >= 0; at = ListView_GetNextItem(list_, at, LVNI_SELECTED))
        rows.push_back(static_cast<size_t>(at));
    return rows;
}

void ChangeLogWindow::SelectAll() { ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED); }

void ChangeLogWindow::SaveExecute() {
    if (!log_) return;
    std::optional<std::u16string> path = saveDialog_.AskSavePath(kSaveFileName);
    if (!path) return;
    // Taken after the dialog: the rows as they are when the user presses Save.
    Sync();
    SaveWholeFile(files_, *path, log_->ExportAll());
}

void ChangeLogWindow::CopyExecute() {
    if (!log_) return;
    // The list may be behind the log by one batch: its rows are the ones shown.
    Sync();
    const std::vector<size_t> rows = SelectedRows();
    if (rows.empty()) return;
    const std::string tsv = log_->ExportText(rows);
    // Our own write, through the main window's access: not a copy the history records.
    clipboard_.WriteClipboardText(Utf8ToUtf16(tsv));
}

void ChangeLogWindow::ClearExecute() {
    if (!log_) return;
    log_->Clear();
    Sync();
}

bool ChangeLogWindow::OnListKey(WORD key) {
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return false;
    if (key == 'C') {
        CopyExecute();
        return true;
    }
    if (key == 'A') {
        SelectAll();
        return true;
    }
    return false;
}

void ChangeLogWindow::ShowRowsMenu(LPARAM at) {
    POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (at == -1) {
        // From the keyboard: at the focused row, else the list's corner.
        RECT r{};
        const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
        if (focused < 0 || !ListView_GetItemRect(list_, focused, &r, LVIR_LABEL)) r = {};
        p = {r.left + Scaled(8, dpi_), r.bottom};
        ClientToScreen(list_, &p);
    }
    MenuHandle menu(CreatePopupMenu());
    const UINT copyFlags = MF_STRING | (SelectedRows().empty() ? MF_GRAYED : 0);
    AppendMenuW(menu.Get(), copyFlags, kIdChangeLogCopy, L"コピー(&C)\tCtrl+C");
    AppendMenuW(menu.Get(), MF_STRING | (shownCount_ == 0 ? MF_GRAYED : 0), kIdChangeLogSelectAll,
                L"すべて選択(&A)\tCtrl+A");
    const int chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, 0, Handle(), nullptr);
    if (chosen) OnCommand(chosen);
}

void ChangeLogWindow::Close() { Hide(); }

void ChangeLogWindow::OnCommand(int id) {
    switch (id) {
        case kIdChangeLogSave: SaveExecute(); break;
        case kIdChangeLogClear: ClearExecute(); break;
        case kIdChangeLogCopy: CopyExecute(); break;
        case kIdChangeLogSelectAll: SelectAll(); break;
        case IDCANCEL: Close(); break;
        default: break;
    }
}

LRESULT ChangeLogWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: OnCommand(LOWORD(wParam)); return 0;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->hwndFrom != list_) return 0;
            if (header->code == LVN_GETDISPINFOW) FillCell(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
            if (header->code == LVN_KEYDOWN) OnListKey(reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey);
            return 0;
        }
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wParam) == list_) {
                ShowRowsMenu(lParam);
                return 0;
            }
            return DefWindowProcW(Handle(), message, wParam, lParam);
        case WM_TIMER:
            if (wParam == kTimSyncId) Sync();
            return 0;
        case WM_SETFOCUS: SetFocus(focus_.Kept() ? focus_.Kept() : list_); return 0;
        default: return HandleOwnedMessage(message, wParam, lParam);
    }
}
