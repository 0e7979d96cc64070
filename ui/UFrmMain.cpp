#include "ui/UFrmMain.h"

#include "clipboard/FormatNames.h"
#include "history/TextSearch.h"
#include "platform/Pictures.h"
#include "platform/Text.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr std::uint16_t kVirtualKeyA = 0x41;  // the A key, with or without Shift

}  // namespace

TFrmMain::TFrmMain(const TFrmMainServices& services, const TFrmMainControls& controls)
    : actions_(MakeActions()),
      Form(controls.Form),
      MemClipText(controls.MemClipText),
      LstClipMode(controls.LstClipMode),
      MemRireki(controls.MemRireki),
      dlgFind(controls.dlgFind),
      timKeep(controls.timKeep),
      FormatViewer(controls.FormatViewer),
      services_(services),
      keeper_(services.Files),
      watcher_(services.Clipboard, services.Chain, controls.timEvent, services.Text, *this) {
    const std::span<const TActionRow> rows = ActionRows();
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (const HistoryTool& tool = rows[i].tool; tool.core)
            actions_[i]->OnExecute = [this, &tool] { RunHistoryTool(tool); };
        else
            actions_[i]->OnExecute = [this, execute = rows[i].execute] { (this->*execute)(); };
    }
    actTextRec.SetChecked(true);
}

std::vector<TAction*> TFrmMain::Actions() {
    std::vector<TAction*> actions;
    for (const auto& action : actions_) actions.push_back(action.get());
    return actions;
}

TAction* TFrmMain::FindAction(int commandId) {
    for (const auto& action : actions_)
        if (action->CommandId == commandId) return action.get();
    return nullptr;
}

// ---- Lifecycle -------------------------------------------------------------

void TFrmMain::FormCreate() {
    FIniData = std::make_unique<TIniFrmMain>(TSettingsServices{services_.Files, services_.Text});
    // An unreadable settings file ends FormCreate here: the window still shows,
    // with its designed layout, but stays out of the viewer chain.
    TMainWindowSettings settings = Form.Current();
    if (FIniData->ReadMainWindowSettings(settings)) Form.Apply(settings);
    if (settings.StayOnTop) ApplyStayOnTop(true);
    keepHistory_ = settings.KeepHistory;
    StartKeeping();
    FBusy = false;
    watcher_.Join();
}

void TFrmMain::FormClose() {
    watcher_.Leave();
    KeepHistoryNow();
    ReportKeeperFailures();
}

void TFrmMain::FormDestroy() {
    if (!FIniData) return;
    try {
        FIniData->WriteMainWindowSettings(CurrentSettings());
    } catch (...) {
        // The failed write is reported once; no second attempt on the way out.
        FIniData->SkipFinalSave();
        FIniData.reset();
        throw;
    }
    FIniData.reset();
}

// ---- Snapshot --------------------------------------------------------------

bool TFrmMain::SnapshotTaken(const TClipSnapshot& snapshot) {
    MemClipText.SetText(u"");
    struct FinalStep {
        IMemo& memo;
        ~FinalStep() {
            try {
                memo.SetSel(0, 0);
                memo.ScrollCaret();
            } catch (...) {
            }
        }
    } finalStep{MemClipText};
    // Emptied first, as the listing would: also when the open was refused.
    LstClipMode.Clear();
    if (snapshot.read == TClipSnapshot::TRead::Refused) return false;
    if (snapshot.read == TClipSnapshot::TRead::Unreadable) {
        ShowInternalError();
        return false;
    }
    const bool atStart = std::exchange(startsAfterKept_, false);
    ShowClipFormats(snapshot.formats);  // its failure is reported, as a refused open is
    try {
        // The text as read is the one recorded, no second copy from the view.
        if (!snapshot.text.text.empty()) ShowClipText(snapshot.text);
    } catch (...) {
        ShowInternalError();
        TellFormatViewer();
        return false;
    }
    try {
        if (snapshot.Recordable()) {
            // The run before recorded it: the clipboard outlived that run.
            if (actTextRec.Checked() && !(atStart && HistoryEndsWithRecord(snapshot.text.text))) {
                TMemoLines(MemRireki).Append(snapshot.text.text);
                HistoryChanged();
            }
            // Text that is already plain stays as it is: two programs that
            // both convert would otherwise hand it back and forth for ever.
            // A copy made since the read is newer than our text; it stays.
            if (actPlanText.Checked() && !HoldsOnlyPlainText(snapshot.formats))
                services_.Clipboard.WriteClipboardTextIfUnchanged(snapshot.text.text, snapshot.sequence);
        }
    } catch (...) {
        ShowInternalError();
    }
    // Only now: the viewer's copy holds the clipboard while an owner renders,
    // and the write back above gives up after a moment's refused opens.
    TellFormatViewer();
    return true;
}

void TFrmMain::TellFormatViewer() {
    // The viewer says on its own page what it could not do; the snapshot
    // (and with it the history's record of the copy) never fails for it.
    try {
        FormatViewer.ClipboardChanged();
    } catch (...) {
    }
}

void TFrmMain::ShowInternalError() {
    MemClipText.SetText(u"");
    LstClipMode.Clear();
    listedFormats_.clear();
    LstClipMode.Add(kInternalErrorLine);
}

void TFrmMain::ShowClipText(const TClipText& clip) {
    const std::u16string& text = clip.text;
    const size_t length = clip.length;
    if (length <= kViewLimit) {
        MemClipText.SetText(text);
        return;
    }
    // A file list holds only the names within the record limit, so it can
    // be far shorter than its counted length.
    size_t shown = std::min(kViewLimit, text.size());
    if (shown > 0 && (text[shown - 1] & 0xFC00) == 0xD800) --shown;  // never half a character
    std::u16string view = text.substr(0, shown);
    view += kCrLf;
    if (length > kRecordLimit)
        view += FormatText(kNotRecordedNote, {IntToStr(shown), IntToStr(length), IntToStr(kRecordLimit)});
    else
        view += FormatText(kViewCutNote, {IntToStr(shown), IntToStr(length)});
    MemClipText.SetText(view);
}

void TFrmMain::ListClipFormats() {
    LstClipMode.Clear();
    // Counted while we hold the clipboard: a program that is still writing it
    // holds it too, and a count taken then names a half-written content.
    ShowClipFormats(services_.Clipboard.ClipboardFormats());
}

void TFrmMain::ShowClipFormats(const std::vector<std::uint32_t>& formats) {
    listedFormats_ = formats;
    ListBoxUpdate update(LstClipMode);
    for (std::uint32_t format : formats) LstClipMode.Add(GetClipFormatName(format));
}

std::u16string TFrmMain::GetClipFormatName(std::uint32_t format) {
    return ClipFormatName(services_.Clipboard.System(), format);
}

// ---- History ---------------------------------------------------------------

void TFrmMain::BeginHistoryEdit() {
    // Disabling the history takes the keyboard away from it; the user who
    // typed there before pressing a button types on (or presses Ctrl+Z) after.
    historyHadFocus_ = MemRireki.Focused();
    FBusy = true;
    MemRireki.SetEnabled(false);
    MemRireki.SetRedraw(false);
    services_.Application.SetBusyCursor(true);
    services_.Application.ProcessMessages();
}

void TFrmMain::EndHistoryEdit() {
    FBusy = false;
    MemRireki.SetEnabled(true);
    if (std::exchange(historyHadFocus_, false)) MemRireki.SetFocus();
    MemRireki.SetRedraw(true);
    services_.Application.SetBusyCursor(false);
    services_.Application.ProcessMessages();
    MemRireki.SetSel(0, 0);
    MemRireki.ScrollCaret();
    HistoryChanged();
}

void TFrmMain::RunHistoryTool(const HistoryTool& tool) {
    if (!HistoryHasLinesFor(tool, MemRireki)) return;
    RunHistoryEdit([&] { ApplyHistoryTool(tool, MemRireki, services_.Text); });
}

// ---- Actions ---------------------------------------------------------------

void TFrmMain::actClearExecute() { services_.Clipboard.ClearClipboard(); }

void TFrmMain::actTextRecExecute() {
    bool on = !actTextRec.Checked();
    actTextRec.SetChecked(on);
    actTextRec.SetCaption(std::u16string(on ? kTextRecOnCaption : kTextRecOffCaption));
    actTextRec.SetImageIndex(on ? kPictureRecording : kPictureStopped);
}

void TFrmMain::actPlanTextExecute() { actPlanText.SetChecked(!actPlanText.Checked()); }

// While a history command runs the history is not ours to read, write,
// search or select in.

void TFrmMain::actCopyExecute() {
    if (FBusy) return;
    services_.Clipboard.WriteClipboardText(MemRireki.GetText());
}

void TFrmMain::actTextClsExecute() {
    if (FBusy) return;
    TMemoLines(MemRireki).Clear();
    HistoryChanged();
}

void TFrmMain::actSettingExecute() {
    std::unique_ptr<ISettingDialog> dialog = services_.Dialogs.CreateSettingDialog();
    TfrmSetting& frmSetting = dialog->Form();
    frmSetting.ShowFontInEdit(Form.GetFont(), frmSetting.edtClip);
    frmSetting.ShowFontInEdit(Form.GetMemRirekiFont(), frmSetting.edtText);
    if (dialog->ShowModal() != mrOk) return;
    Form.SetFonts(frmSetting.edtClip.GetFont(), frmSetting.edtText.GetFont());
}

void TFrmMain::actSaveExecute() {
    if (FBusy) return;
    std::optional<std::u16string> path = services_.SaveDialog.AskSavePath(kHistoryFileName);
    if (!path) return;
    // Read after the dialog: what the user sees when pressing Save.
    const std::string bytes = Utf16ToUtf8(MemRireki.GetText());
    std::uint32_t error = 0;
    if (!services_.Files.WriteWholeFile(*path, bytes, error))
        throw Exception(
            FormatText(kIniCreateMessage, {*path, TrimErrorText(services_.Files.ErrorText(error))}));
}

void TFrmMain::actShowFormatExecute() {
    const int index = LstClipMode.ItemIndex();
    if (index < 0 || static_cast<size_t>(index) >= listedFormats_.size()) return;
    const std::uint32_t format = listedFormats_[static_cast<size_t>(index)];
    FormatViewer.ShowFormat(format, GetClipFormatName(format));
}

// ---- System menu -----------------------------------------------------------

void TFrmMain::actStayOnTopExecute() {
    ApplyStayOnTop(!actStayOnTop.Checked());
    SaveSwitch(TMainWindowSwitch::StayOnTop);
}

void TFrmMain::ApplyStayOnTop(bool on) {
    Form.SetStayOnTop(on);
    actStayOnTop.SetChecked(on);
}

TMainWindowSettings TFrmMain::CurrentSettings() const {
    TMainWindowSettings settings = Form.Current();
    settings.StayOnTop = actStayOnTop.Checked();
    settings.KeepHistory = keepHistory_;
    return settings;
}

void TFrmMain::SaveSwitch(TMainWindowSwitch changed) {
    if (!FIniData) return;
    FIniData->SwitchChosen(changed);
    FIniData->WriteMainWindowSettings(CurrentSettings());
}

void TFrmMain::actKeepHistoryExecute() {
    if (FBusy) return;
    if (!keeper_.Keeping()) {
        keeper_.SwitchOn([this](const std::u16string& kept) { return PutKeptBefore(kept); });
        keepHistory_ = true;
        actKeepHistory.SetChecked(true);
        timKeep.SetEnabled(true);
    } else {
        if (!services_.Application.AskYesNo(kDeleteKeptHistoryQuestion)) return;
        keeper_.SwitchOff();
        keepHistory_ = false;
        actKeepHistory.SetChecked(false);
        timKeep.SetEnabled(false);
    }
    SaveSwitch(TMainWindowSwitch::KeepHistory);
}

// ---- Keeping the history ----------------------------------------------------

void TFrmMain::StartKeeping() {
    if (!keepHistory_) return;
    try {
        try {
            const std::u16string text = keeper_.Start();
            ShowKeptHistory(text, u"");
            startsAfterKept_ = !text.empty();
        } catch (...) {
            // What could not be shown must not be replaced by an empty history.
            keeper_.LeaveFileAlone();
            throw;
        }
    } catch (const Exception& e) {
        services_.Application.ShowException(e);
    } catch (const std::bad_alloc&) {
        services_.Application.ShowException(EOutOfMemory());
    }
    actKeepHistory.SetChecked(keeper_.Keeping());
    if (keeper_.Keeping()) timKeep.SetEnabled(true);
}

void TFrmMain::ShowKeptHistory(const std::u16string& text, const std::u16string& before) {
    // A new text, not a replace: the control's undo must not take the kept
    // part away, to be written over at the next change.
    MemRireki.SetText(text);
    // The control ends a text at a NUL: what it shows would be written back.
    if (MemRireki.GetTextLength() != text.size()) {
        MemRireki.SetText(before);
        throw Exception(FormatText(kIniOpenMessage, {keeper_.FileName(), kHistoryNotShownReason}));
    }
    MemRireki.SetSel(text.size(), text.size());
    MemRireki.ScrollCaret();
}

std::u16string TFrmMain::PutKeptBefore(const std::u16string& kept) {
    std::u16string history = MemRireki.GetText();
    if (kept.empty()) return history;
    std::u16string whole = kept;
    if (!history.empty() && !EndsWithCrLf(kept)) whole += kCrLf;
    whole += history;
    ShowKeptHistory(whole, history);
    return whole;
}

bool TFrmMain::HistoryEndsWithRecord(std::u16string_view text) const {
    // Only the tail is read: as TMemoLines::Append puts a text, either the
    // text and a break, or a break and the text, each after a break.
    const size_t length = MemRireki.GetTextLength(), most = text.size() + 2 * kCrLf.size();
    const size_t from = length > most ? length - most : 0;
    const std::u16string tail = MemRireki.GetTextRange(from, length);
    auto lineEndsAt = [&](size_t end) {
        if (end < text.size()) return false;
        const size_t start = end - text.size();
        if (std::u16string_view(tail).substr(start, text.size()) != text) return false;
        return (start == 0 && from == 0) || EndsWithCrLf(std::u16string_view(tail).substr(0, start));
    };
    return (EndsWithCrLf(tail) && lineEndsAt(tail.size() - kCrLf.size())) || lineEndsAt(tail.size());
}

void TFrmMain::HistoryChanged() { keeper_.Changed(services_.Clock.NowMs()); }

void TFrmMain::timKeepTimer() {
    // A command running now has the history in hand; the next tick reads it.
    if (!FBusy && keeper_.WriteDue(services_.Clock.NowMs())) {
        std::optional<std::u16string> text;
        try {
            text = MemRireki.GetText();
        } catch (const std::bad_alloc&) {
            // Left to the keeper: thrown from here it would be reported at every tick.
            keeper_.TextUnreadable();
        }
        if (text) keeper_.Hand(std::move(*text));
    }
    ReportKeeperFailures();
}

void TFrmMain::KeepHistoryNow() {
    keeper_.Flush(keeper_.Unwritten() ? std::optional(MemRireki.GetText()) : std::nullopt);
}

void TFrmMain::ReportKeeperFailures() {
    // The box's message loop runs the keep timer: a report taken there would
    // open a box over this one. It waits for the next tick after this box.
    if (reportingKeeper_) return;
    reportingKeeper_ = true;
    struct Done {
        bool& reporting;
        ~Done() { reporting = false; }
    } done{reportingKeeper_};
    for (const std::u16string& report : keeper_.TakeReports()) services_.Application.ShowException(Exception(report));
}

// ---- Find ------------------------------------------------------------------

void TFrmMain::actFindExecute() {
    if (FBusy) return;
    TFindQuery query = findQuery_;
    // A selection within one line is what the user wants to find; a longer
    // one is not even read.
    const TMemoSelection sel = MemRireki.GetSel();
    if (sel.end > sel.start && sel.end - sel.start < kFindTextMax) {
        std::u16string selected = MemRireki.GetTextRange(sel.start, sel.end);
        if (selected.find_first_of(u"\r\n") == std::u16string::npos) query.text = std::move(selected);
    }
    dlgFind.Execute(query);
}

void TFrmMain::FindAgain(bool down) {
    if (FBusy) return;
    if (findQuery_.text.empty()) {
        actFindExecute();
        return;
    }
    TFindQuery query = findQuery_;
    query.down = down;
    SearchHistory(query);
}

void TFrmMain::dlgFindFind(const TFindQuery& query) {
    if (FBusy) return;
    findQuery_ = query;
    SearchHistory(query);
}

void TFrmMain::SearchHistory(const TFindQuery& query) {
    const TMemoSelection sel = MemRireki.GetSel();
    const std::u16string text = MemRireki.GetText();
    std::optional<size_t> found = FindInText(text, query.text, sel.start, sel.end, {query.matchCase, query.down});
    if (!found) {
        dlgFind.ShowMessage(FormatText(kNotFoundMessage, {query.text}));
        return;
    }
    MemRireki.SetSel(*found, *found + query.text.size());
    MemRireki.ScrollCaret();
}

void TFrmMain::SelectAllOnCtrlA(IMemo& memo, std::uint16_t key, bool ctrl) {
    if (key != kVirtualKeyA || !ctrl) return;
    memo.SetSel(0, 0);
    memo.SetSel(0, memo.GetTextLength());
    memo.ScrollCaret();
}
