#include "app/win32/FormatWindow.h"

#include <algorithm>
#include <thread>

#include "history/LineText.h"
#include "platform/Text.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Font.h"
#include "platform/win32/Win32Util.h"
#include "ui/ControlIds.h"

namespace {
// Carries no data: the result waits in the copier's mailbox.
constexpr UINT kWmCopied = WM_APP + 1;
// Both timers arrive in the same WM_TIMER, told apart by these ids, so the ids must differ.
constexpr UINT_PTR kTimWaitId = 1;
constexpr UINT kTimWaitIntervalMs = 250;
constexpr UINT_PTR kTimFillId = 2;
constexpr UINT kTimFillDelayMs = 150;
// The designed sizes at 96 dots per inch.
constexpr int kDesignedWidth = 640, kDesignedHeight = 480;
// Lengths to be passed through Scaled before use, except kLabelLines, which is a count of text
// lines.
constexpr int kMargin = 6, kGap = 4, kButtonHeight = 24, kLabelLines = 4;
constexpr int kSaveWidth = 140, kCopyWidth = 160, kCloseWidth = 80, kFitHeight = 20;
constexpr int kFixedPoints = 9;

constexpr std::u16string_view kHexCaption = u"16進", kTextCaption = u"テキスト", kPictureCaption = u"画像";

// In a small window Layout's subtractions can go below zero; such a control gets no extent
// instead.
void Move(HWND control, int x, int y, int width, int height) {
    MoveWindow(control, x, y, std::max(width, 0), std::max(height, 0), TRUE);
}

// Shows without activating, so that switching views leaves the active window alone.
void Show(HWND control, bool shown) { ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE); }

void SetText(HWND control, std::u16string_view text) {
    // A view need not end in a null, which SetWindowTextW needs.
    std::u16string copy(text);
    SetWindowTextW(control, W(copy));
}
}  // namespace

// ---- The copier ------------------------------------------------------------

Win32FormatCopier::~Win32FormatCopier() {
    // A thread may still be reading. The lock makes it either post before this point or find no
    // window after it; its own copy of the mailbox pointer keeps the mailbox usable.
    std::lock_guard<std::mutex> hold(mailbox_->lock);
    mailbox_->window = nullptr;
}

void Win32FormatCopier::SetWindow(HWND window, UINT message) {
    // Window and message change together, so the thread cannot post one with the other's old
    // value. A null window stops the posting.
    std::lock_guard<std::mutex> hold(mailbox_->lock);
    mailbox_->window = window;
    mailbox_->message = message;
}

void Win32FormatCopier::Start(const FormatRequest& request) {
    // Detached, so the window never waits for a slow clipboard owner. The mailbox pointer is
    // copied into the thread, but text goes by reference and must outlive it.
    std::thread([mailbox = mailbox_, request, &text = text_] {
        // An exception that escaped a thread would end the program.
        try {
            std::optional<FormatRead> read;
            try {
                Win32Clipboard clipboard;  // no window: opened for this thread, to read
                ClipboardAccess access(clipboard);
                read = ReadFormat(access, request, text);
            } catch (...) {
                // The message still goes: the window waits for one per copy,
                // and shows a failure where it finds none.
            }
            std::lock_guard<std::mutex> hold(mailbox->lock);
            // Stored before the message is posted, so the window finds the result when the message
            // arrives. An earlier result not yet taken is replaced.
            mailbox->read = std::move(read);
            if (mailbox->window) PostMessageW(mailbox->window, mailbox->message, 0, 0);
        } catch (...) {
        }
    }).detach();
}

std::optional<FormatRead> Win32FormatCopier::Take() {
    std::lock_guard<std::mutex> hold(mailbox_->lock);
    // Empties the mailbox, so one result is not delivered twice.
    return std::exchange(mailbox_->read, std::nullopt);
}

// ---- The window ------------------------------------------------------------

FormatWindow::FormatWindow(Win32Application& app, ClipboardAccess& clipboard, const ISystemText& text,
                           IFileSystem& files, const IClock& clock)
    : OwnedViewerWindow(app),
      copier_(text),
      timWait_(kTimWaitId, kTimWaitIntervalMs),
      form_({app, clipboard, copier_, text, files, saveDialog_, clock}, *this, timWait_) {}

FormatWindow::~FormatWindow() {
    // Destroyed while the members still exist, because WM_DESTROY uses several of them.
    if (Handle()) DestroyWindow(Handle());
}

void FormatWindow::DescribeClass(WNDCLASSEXW& wc) {
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour given as a class brush is its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormatWindowClass;
    wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
}

void FormatWindow::Create() {
    CreateOwned(u"", kDesignedWidth, kDesignedHeight);
    copier_.SetWindow(Handle(), kWmCopied);
    timWait_.Attach(Handle());
    saveDialog_.SetOwner(Handle());
    CreateControls();
    ApplyDpi(WindowDpi(Handle()));
}

void FormatWindow::CreateControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Each control starts with no size, which Layout gives it, and takes its id through the menu
    // argument, as child windows do.
    auto make = [&](DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
        HWND control = CreateWindowExW(exStyle, cls, text, WS_CHILD | style, 0, 0, 0, 0, Handle(),
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        // The code after this uses the handles without checking them.
        if (!control) throw Exception(u"ウィンドウを作成できません");
        return control;
    };
    header_ = make(0, L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, kIdFormatHeader);
    tabs_ = make(0, WC_TABCONTROLW, L"", WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, kIdFormatTabs);
    hex_.Create(app_, Handle(), kIdFormatHex, 0);
    // The handlers hold this window by pointer; the views are its members and do not outlive it.
    hex_.SetCopyHandler([this](std::u16string_view text) { form_.CopyText(text); });
    // The views start hidden, and ShowView brings up those of the selected tab.
    reading_ = make(0, L"EDIT", L"", WS_VSCROLL | ES_READONLY | ES_MULTILINE, kIdFormatReading);
    text_.Create(app_, Handle(), kIdFormatText, WS_TABSTOP);
    text_.SetCopyHandler([this](std::u16string_view text) { form_.CopyText(text); });
    pictureInfo_ = make(0, L"EDIT", L"", WS_VSCROLL | ES_READONLY | ES_MULTILINE, kIdFormatPictureInfo);
    fit_ = make(0, L"BUTTON", L"ウィンドウに合わせる", WS_TABSTOP | BS_AUTOCHECKBOX, kIdFormatFit);
    picture_.Create(app_, Handle(), kIdFormatPicture, WS_TABSTOP);
    status_ = make(0, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdFormatStatus);
    save_ = make(0, L"BUTTON", L"ファイルに保存...", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kIdFormatSave);
    copy_ = make(0, L"BUTTON", L"この形式だけをコピー", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kIdFormatCopy);
    // IDCANCEL is also what dialog key handling sends for Esc, so both ways end in Close.
    close_ = make(0, L"BUTTON", L"閉じる", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    // Below the views it frames, so that its own painting never covers them.
    SetWindowPos(tabs_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void FormatWindow::ApplyDpi(int dpi) {
    dpi_ = dpi;
    // Held in locals at first: the controls still draw with the fonts in the members.
    FontHandle uiFont = CreateFontFromDesc(DesignedWindowFont(dpi));
    FontHandle fixedFont =
        CreateFontFromDesc({u"ＭＳ ゴシック", FontHeightFromPoints(kFixedPoints, dpi), SHIFTJIS_CHARSET, clWindowText});
    for (HWND control : {header_, tabs_, reading_, pictureInfo_, fit_, status_, save_, copy_, close_})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont.Get()), TRUE);
    // The hex and text views count in cells, and measure them again when they get a font.
    SendMessageW(text_.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fixedFont.Get()), TRUE);
    SendMessageW(hex_.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fixedFont.Get()), TRUE);
    // The old ones go only now that no control draws with them.
    uiFont_ = std::move(uiFont);
    fixedFont_ = std::move(fixedFont);
    // Last, because Layout measures its lines with the new uiFont_.
    Layout();
}

void FormatWindow::Layout() {
    if (!Handle()) return;
    RECT client{};
    GetClientRect(Handle(), &client);
    const int margin = Scaled(kMargin, dpi_), gap = Scaled(kGap, dpi_);
    TEXTMETRICW tm{};
    {
        // The inner block puts the old font back and releases the DC before any control moves.
        WindowDC dc(Handle());
        SelectedObject font(dc.Get(), uiFont_.Get());
        GetTextMetricsW(dc.Get(), &tm);
    }
    const int lineHeight = tm.tmHeight;
    const int width = client.right - 2 * margin;
    Move(header_, margin, margin, width, lineHeight + Scaled(4, dpi_));

    const int buttonHeight = Scaled(kButtonHeight, dpi_);
    // The buttons are placed up from the bottom edge; the tabs take what is left between them and
    // the header.
    const int buttonTop = client.bottom - margin - buttonHeight;
    Move(save_, margin, buttonTop, Scaled(kSaveWidth, dpi_), buttonHeight);
    Move(copy_, margin + Scaled(kSaveWidth, dpi_) + gap, buttonTop, Scaled(kCopyWidth, dpi_), buttonHeight);
    Move(close_, client.right - margin - Scaled(kCloseWidth, dpi_), buttonTop, Scaled(kCloseWidth, dpi_),
         buttonHeight);

    const int tabsTop = margin + lineHeight + Scaled(4, dpi_) + gap;
    RECT area{margin, tabsTop, client.right - margin, buttonTop - gap};
    Move(tabs_, area.left, area.top, area.right - area.left, area.bottom - area.top);
    // Turns the outer rectangle of the tab control into the part inside it. The result depends on
    // the row of tabs, so Layout has to run again when the tabs change.
    TabCtrl_AdjustRect(tabs_, FALSE, &area);
    const int w = area.right - area.left, h = area.bottom - area.top;
    // The three views share this area; ShowView keeps all but the selected one hidden.
    Move(hex_.Handle(), area.left, area.top, w, h);
    Move(status_, area.left + gap, area.top + gap, w - 2 * gap, h - 2 * gap);
    // With lines of 15 pixels at 96 dpi this is 15 * 4 + 4 = 64. In an area 300 high, the text
    // then gets 300 - 64 - 4 = 232 and the picture 300 - 64 - 20 - 4 = 212.
    const int labelHeight = lineHeight * kLabelLines + Scaled(4, dpi_);
    Move(reading_, area.left, area.top, w, labelHeight);
    Move(text_.Handle(), area.left, area.top + labelHeight + gap, w, h - labelHeight - gap);
    const int fitHeight = Scaled(kFitHeight, dpi_);
    Move(pictureInfo_, area.left, area.top, w, labelHeight);
    Move(fit_, area.left, area.top + labelHeight, w, fitHeight);
    Move(picture_.Handle(), area.left, area.top + labelHeight + fitHeight + gap, w,
         h - labelHeight - fitHeight - gap);
}

void FormatWindow::ShowFormat(std::uint32_t format, std::u16string_view name) {
    // The controls must exist before form_ has a page to show in them.
    if (!Handle()) Create();
    // A tab chosen for the last format says nothing about this one, so ShowTabs picks afresh.
    chosen_.reset();
    form_.Open(format, name);
    // A window already on screen keeps its state, maximized for instance.
    if (!IsWindowVisible(Handle())) ShowWindow(Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(Handle());
}

void FormatWindow::Close() {
    form_.Close();
    Hide();
    // The data's memory goes with the window's views.
    hex_.SetData(nullptr);
    picture_.SetPicture(DecodedPicture{});
    text_.SetText({});
    KillTimer(Handle(), kTimFillId);
    textFilled_ = pictureFilled_ = false;
    views_.clear();
    TabCtrl_DeleteAllItems(tabs_);
}

void FormatWindow::ShowPage(const FormatPage& page) {
    SetText(Handle(), page.title);
    SetText(header_, page.header);
    SetText(status_, page.status);
    EnableWindow(save_, page.canSave);
    EnableWindow(copy_, page.canCopy);
    hex_.SetData(page.bytes);
    // The old text and picture go at once; the new ones come once the
    // clipboard has rested a moment: a clipboard that changes ten times a
    // second need not have every text laid out and every picture decoded.
    if (textFilled_) {
        SetText(reading_, u"");
        text_.SetText({});
    }
    if (pictureFilled_) {
        SetText(pictureInfo_, u"");
        picture_.SetPicture(DecodedPicture{});
    }
    textFilled_ = pictureFilled_ = false;
    ShowTabs();
    // Setting a timer that is already running starts it over: pages that come every 100 ms keep
    // putting the fill off, and it runs once, 150 ms after the last.
    SetTimer(Handle(), kTimFillId, kTimFillDelayMs, nullptr);
}

void FormatWindow::ShowTabs() {
    const FormatPage& page = form_.Page();
    views_.clear();
    // Tab i shows views_[i], which SelectedView relies on, so the list and the tabs are rebuilt
    // together.
    if (page.bytes) views_.push_back(View::Hex);
    if (page.text) views_.push_back(View::Text);
    if (page.picture) views_.push_back(View::Picture);
    TabCtrl_DeleteAllItems(tabs_);
    for (size_t i = 0; i < views_.size(); ++i) {
        const std::u16string_view caption =
            views_[i] == View::Hex ? kHexCaption : views_[i] == View::Text ? kTextCaption : kPictureCaption;
        std::u16string text(caption);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(W(text));
        TabCtrl_InsertItem(tabs_, static_cast<int>(i), &item);
    }
    // The view chosen last, else the one that says most about the format.
    std::optional<View> shown = chosen_;
    // A chosen view this page lacks is passed over but not forgotten: chosen_ stays, and applies
    // again when a later page has it.
    if (!shown || std::find(views_.begin(), views_.end(), *shown) == views_.end())
        shown = page.picture ? View::Picture : page.text ? View::Text : View::Hex;
    const auto at = std::find(views_.begin(), views_.end(), *shown);
    // Without tabs nothing is selected. Selecting from code sends no TCN_SELCHANGE, so chosen_
    // still holds only what the user picked.
    if (at != views_.end()) TabCtrl_SetCurSel(tabs_, static_cast<int>(at - views_.begin()));
    // The tabs' row takes room only once it has tabs.
    Layout();
    ShowView();
}

std::optional<FormatWindow::View> FormatWindow::SelectedView() const {
    const int selected = TabCtrl_GetCurSel(tabs_);
    // The selection is -1 when there are no tabs.
    if (selected < 0 || static_cast<size_t>(selected) >= views_.size()) return std::nullopt;
    return views_[static_cast<size_t>(selected)];
}

void FormatWindow::ShowView() {
    const std::optional<View> view = SelectedView();
    const FormatPage& page = form_.Page();
    Show(status_, !page.status.empty());
    // An empty view equals none of these, so with no tab selected every view is hidden.
    Show(hex_.Handle(), view == View::Hex);
    Show(reading_, view == View::Text);
    Show(text_.Handle(), view == View::Text);
    Show(pictureInfo_, view == View::Picture);
    Show(fit_, view == View::Picture);
    Show(picture_.Handle(), view == View::Picture);
    // A hidden control must not keep the focus: the keys would go nowhere.
    // The window itself holds it while its view is on the way: the view takes
    // it as it comes, so the keys scroll the data from the start.
    HWND focus = GetFocus();
    // Asked after the calls above, since it goes by what is on screen now.
    HWND shown = VisibleView();
    if (focus == Handle() && shown)
        SetFocus(shown);
    else if (focus && IsChild(Handle(), focus) && !IsWindowVisible(focus))
        SetFocus(shown ? shown : tabs_);
}

HWND FormatWindow::VisibleView() const {
    // IsWindowVisible also looks at the parents, so this finds no view while the whole window is
    // hidden.
    for (HWND view : {hex_.Handle(), text_.Handle(), picture_.Handle()})
        if (IsWindowVisible(view)) return view;
    return nullptr;
}

// Fills the selected view alone; another tab's text or picture is prepared when that tab is
// chosen.
void FormatWindow::FillView() {
    // A window timer repeats until it is killed. When a change of tab led here, this also cancels
    // the fill that was still due.
    KillTimer(Handle(), kTimFillId);
    const FormatPage& page = form_.Page();
    const std::optional<View> view = SelectedView();
    if (view == View::Text && !textFilled_ && page.text) {
        std::vector<std::u16string> lines{FormatText(kReadingCaption, {page.text->reading})};
        lines.insert(lines.end(), page.text->notes.begin(), page.text->notes.end());
        SetText(reading_, JoinLines(lines));
        text_.SetText(page.text->text);
        textFilled_ = true;
    }
    if (view == View::Picture && !pictureFilled_ && page.picture) {
        DecodedPicture picture = DecodePicture(page.picture->kind, page.picture->bytes);
        SetText(pictureInfo_, JoinLines(picture.lines));
        picture_.SetPicture(std::move(picture));
        // Set even when nothing could be decoded: the lines then say why, and coming back to the
        // tab does not decode again.
        pictureFilled_ = true;
    }
}

void FormatWindow::OnCommand(int id, int code) {
    switch (id) {
        case kIdFormatSave: form_.SaveExecute(); break;
        case kIdFormatCopy: form_.CopyExecute(); break;
        case kIdFormatFit:
            // The box has already toggled itself when the click is reported, so this reads the new
            // state.
            if (code == BN_CLICKED) picture_.SetFit(SendMessageW(fit_, BM_GETCHECK, 0, 0) == BST_CHECKED);
            break;
        case IDCANCEL: Close(); break;
        default: break;
    }
}

LRESULT FormatWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE) {
                chosen_ = SelectedView();
                ShowView();
                FillView();
            }
            return 0;
        }
        case kWmCopied:
            if (std::optional<FormatRead> read = copier_.Take()) {
                form_.CopyDone(std::move(*read));
            } else {
                FormatRead failed;  // its thread could not even hand a result over
                failed.copy.error = EOutOfMemory().Message();
                form_.CopyDone(std::move(failed));
            }
            return 0;
        case WM_TIMER:
            if (wParam == timWait_.Id()) form_.timWaitTimer();
            if (wParam == kTimFillId) FillView();
            return 0;
        case WM_SETFOCUS:
            // To the control that had it, else the view; with neither (its
            // data is on the way), the window keeps it until ShowView.
            if (HWND target = focus_.Kept() ? focus_.Kept() : VisibleView()) SetFocus(target);
            return 0;
        case WM_DESTROY:
            copier_.SetWindow(nullptr, 0);  // a copy still out posts nowhere
            return HandleOwnedMessage(message, wParam, lParam);
        default: return HandleOwnedMessage(message, wParam, lParam);
    }
}
