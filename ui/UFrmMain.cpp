#include "ui/UFrmMain.h"

#include "clipboard/FormatNames.h"
#include "platform/Pictures.h"
#include "platform/Text.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr std::uint16_t kVirtualKeyA = 0x41;  // the A key, with or without Shift

}  // namespace

TFrmMain::TFrmMain(const MainFormServices& services, const MainFormControls& controls)
    : actions_(MakeActions()),
      Form(controls.Form),
      MemClipText(controls.MemClipText),
      LstClipMode(controls.LstClipMode),
      MemRireki(controls.MemRireki),
      dlgFind(controls.dlgFind),
      timKeep(controls.timKeep),
      FormatViewer(controls.FormatViewer),
      ChangeLogViewer(controls.ChangeLogViewer),
      services_(services),
      keeping_(services.Files, services.Application, services.Clock, controls.MemRireki),
      find_(controls.MemRireki, controls.dlgFind),
      watcher_(services.Clipboard, services.Chain, controls.timEvent, services.Text, *this) {
    const std::span<const ActionRow> rows = ActionRows();
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (const HistoryTool& tool = rows[i].tool; tool.core)
            actions_[i]->OnExecute = [this, &tool] { RunHistoryTool(tool); };
        else
            actions_[i]->OnExecute = [this, execute = rows[i].execute] { (this->*execute)(); };
    }
    actTextRec.SetChecked(true);
}

TFrmMain::~TFrmMain() {
    try {
        ChangeLogViewer.LogGone();
    } catch (...) {
    }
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
    FIniData = std::make_unique<TIniFrmMain>(SettingsServices{services_.Files, services_.Text});
    // An unreadable settings file ends FormCreate here: the window still shows,
    // with its designed layout, but stays out of the viewer chain.
    MainWindowSettings settings = CurrentSettings();
    if (FIniData->ReadMainWindowSettings(settings)) Form.Apply(settings.Frame);
    if (settings.Switches.StayOnTop) ApplyStayOnTop(true);
    StartKeeping(settings.Switches.KeepHistory);
    FBusy = false;
    watcher_.Join();
}

void TFrmMain::FormClose() {
    watcher_.Leave();
    KeepHistoryNow();
    keeping_.ReportFailures();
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

bool TFrmMain::SnapshotTaken(const ClipSnapshot& snapshot) {
    LogChange(snapshot);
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
    if (snapshot.read == ClipSnapshot::ReadResult::Refused) return false;
    if (snapshot.read == ClipSnapshot::ReadResult::Unreadable) {
        ShowInternalError();
        return false;
    }
    const bool atStart = keeping_.FirstSnapshotAfterKept();
    ListClipFormats(snapshot.formats);  // its failure is reported, as a refused open is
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
            if (actTextRec.Checked() && !(atStart && keeping_.HistoryEndsWithRecord(snapshot.text.text))) {
                MemoLines(MemRireki).Append(snapshot.text.text);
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

void TFrmMain::LogChange(const ClipSnapshot& snapshot) {
    using Read = ClipSnapshot::ReadResult;
    if (snapshot.read == Read::Done && snapshot.again) return;
    try {
        ChangeRow row;
        row.kind = snapshot.read == Read::Done      ? ChangeRow::Kind::Content
                   : snapshot.read == Read::Refused ? ChangeRow::Kind::Refused
                                                    : ChangeRow::Kind::Unreadable;
        row.time = services_.Clock.LocalNow();
        row.sequence = snapshot.sequence;
        row.owner = snapshot.owner;
        row.holder = snapshot.holder;
        row.formatCount = static_cast<std::uint32_t>(snapshot.formats.size());
        for (size_t i = 0; i < snapshot.formats.size() && i < ChangeLog::kFormatNames; ++i)
            row.formatNames.push_back(GetClipFormatName(snapshot.formats[i]));
        row.privateContent = snapshot.privateContent;
        if (!snapshot.privateContent) {
            const std::u16string_view text = snapshot.text.text;
            // One more than a row keeps: the log marks what it leaves off.
            row.content = snapshot.fileDrop ? text.substr(0, text.find(kCrLf))
                                            : LeadingCodePoints(text, ChangeLog::kContentChars + 1);
        }
        row.fileDrop = snapshot.fileDrop;
        row.ownWrite = snapshot.ownWrite;
        row.skipped = snapshot.skipped;
        changeLog_.Add(std::move(row));
    } catch (...) {
        return;  // out of memory: the row is lost, the snapshot is not
    }
    try {
        ChangeLogViewer.RowsAdded();
    } catch (...) {
    }
}

void TFrmMain::ShowInternalError() {
    MemClipText.SetText(u"");
    LstClipMode.Clear();
    listedFormats_.clear();
    LstClipMode.Add(kInternalErrorLine);
}

void TFrmMain::ShowClipText(const ClipText& clip) { MemClipText.SetText(ClipTextView(clip)); }

void TFrmMain::ListClipFormats(const std::vector<std::uint32_t>& formats) {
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
    MemoLines(MemRireki).Clear();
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
    SaveWholeFile(services_.Files, *path, Utf16ToUtf8(MemRireki.GetText()));
}

void TFrmMain::actShowFormatExecute() {
    const int index = LstClipMode.ItemIndex();
    if (index < 0 || static_cast<size_t>(index) >= listedFormats_.size()) return;
    const std::uint32_t format = listedFormats_[static_cast<size_t>(index)];
    FormatViewer.ShowFormat(format, GetClipFormatName(format));
}

void TFrmMain::actChangeLogExecute() { ChangeLogViewer.ShowLog(changeLog_); }

// ---- System menu -----------------------------------------------------------

void TFrmMain::actStayOnTopExecute() {
    ApplyStayOnTop(!actStayOnTop.Checked());
    SaveSwitch(MainWindowSwitch::StayOnTop);
}

void TFrmMain::ApplyStayOnTop(bool on) {
    Form.SetStayOnTop(on);
    actStayOnTop.SetChecked(on);
}

MainWindowSettings TFrmMain::CurrentSettings() const {
    return {Form.Current(), {.StayOnTop = actStayOnTop.Checked(), .KeepHistory = keeping_.Wanted()}};
}

void TFrmMain::SaveSwitch(MainWindowSwitch changed) {
    if (!FIniData) return;
    FIniData->SwitchChosen(changed);
    FIniData->WriteMainWindowSettings(CurrentSettings());
}

void TFrmMain::actKeepHistoryExecute() {
    if (FBusy) return;
    if (!keeping_.Switch()) return;
    actKeepHistory.SetChecked(keeping_.Keeping());
    timKeep.SetEnabled(keeping_.Keeping());
    SaveSwitch(MainWindowSwitch::KeepHistory);
}

// ---- Keeping the history ----------------------------------------------------

void TFrmMain::StartKeeping(bool wanted) {
    keeping_.Start(wanted);
    if (!wanted) return;
    actKeepHistory.SetChecked(keeping_.Keeping());
    if (keeping_.Keeping()) timKeep.SetEnabled(true);
}

void TFrmMain::HistoryChanged() { keeping_.Changed(); }

// A command running now has the history in hand; the next tick reads it.
void TFrmMain::timKeepTimer() { keeping_.TimerTicked(FBusy); }

void TFrmMain::KeepHistoryNow() { keeping_.Flush(); }

// ---- Find ------------------------------------------------------------------

void TFrmMain::actFindExecute() {
    if (FBusy) return;
    find_.Open();
}

void TFrmMain::FindAgain(bool down) {
    if (FBusy) return;
    find_.Again(down);
}

void TFrmMain::dlgFindFind(const FindQuery& query) {
    if (FBusy) return;
    find_.Find(query);
}

// ---- The history's menu -------------------------------------------------------

std::vector<MenuItem> TFrmMain::MemRirekiMenu() const {
    return HistoryMenuItems({.textLength = MemRireki.GetTextLength(),
                             .selection = MemRireki.GetSel(),
                             .canUndo = MemRireki.CanUndo(),
                             .clipboardHasText = services_.Clipboard.ClipboardHasFormat(kCfUnicodeText)});
}

void TFrmMain::MemRirekiUndo() {
    if (!FBusy) MemRireki.Undo();
}

void TFrmMain::MemRirekiCut() {
    if (FBusy) return;
    // Removed only once it is on the clipboard: a refused write keeps it.
    CopySelection(MemRireki);
    MemRireki.DeleteSelection();
}

void TFrmMain::MemRirekiCopy() {
    if (!FBusy) CopySelection(MemRireki);
}

void TFrmMain::CopySelection(IMemo& memo) {
    const MemoSelection selection = memo.GetSel();
    if (selection.end <= selection.start) return;
    services_.Clipboard.WriteClipboardText(memo.GetTextRange(selection.start, selection.end));
}

void TFrmMain::MemRirekiPaste() {
    if (!FBusy) MemRireki.Paste();
}

void TFrmMain::MemRirekiDelete() {
    if (!FBusy) MemRireki.DeleteSelection();
}

void TFrmMain::MemRirekiSelectAll() {
    if (!FBusy) SelectAll(MemRireki);
}

void TFrmMain::SelectAllOnCtrlA(IMemo& memo, std::uint16_t key, bool ctrl) {
    if (key == kVirtualKeyA && ctrl) SelectAll(memo);
}

void TFrmMain::SelectAll(IMemo& memo) {
    memo.SetSel(0, 0);
    memo.SetSel(0, memo.GetTextLength());
    memo.ScrollCaret();
}
