#include "ui/UFrmMain.h"

#include "clipboard/FormatNames.h"
#include "history/LineOps.h"
#include "history/LineSort.h"
#include "history/Transpose.h"
#include "platform/Text.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr std::uint16_t kVirtualKeyA = 0x41;  // the A key, with or without Shift

}  // namespace

namespace {

constexpr std::uint16_t kVirtualKeyF3 = 0x72;

constexpr TActionRow kActionRows[] = {
    // The upper toolbar.
    {cmdClear, u"クリア", u"クリップボードをクリアします", 1, &TFrmMain::actClearExecute, TToolbarId::Top},
    {cmdTextRec, kTextRecOnCaption, u"クリップボードのテキストデータを記録します", kTextRecOnImage,
     &TFrmMain::actTextRecExecute, TToolbarId::Top, true, true},
    {cmdPlanText, u"強制テキスト変換", u"クリップボードデータをテキスト形式に変換します", 13,
     &TFrmMain::actPlanTextExecute, TToolbarId::Top, false, true},
    {cmdSetting, u"設定", u"アプリケーションの設定を行います", 12, &TFrmMain::actSettingExecute, TToolbarId::Top,
     true},
    // The history's toolbar.
    {cmdTextCls, u"テキスト履歴クリア", u"テキスト履歴をクリアします", 1, &TFrmMain::actTextClsExecute,
     TToolbarId::Rireki},
    {cmdDelLine, u"空行の削除", u"空行を削除します", 14, &TFrmMain::actDelLineExecute, TToolbarId::Rireki, true},
    {cmdDelSpc, u"空白文字の削除", u"先頭および末尾部分の空白と制御文字を削除します", 15,
     &TFrmMain::actDelSpcExecute, TToolbarId::Rireki},
    {cmdDupDel, u"重複行削除", u"前後で重複する行を削除します", 16, &TFrmMain::actDupDelExecute,
     TToolbarId::Rireki},
    {cmdUCase, u"大文字変換", u"英字の小文字を大文字に変換します", 17, &TFrmMain::actUCaseExecute,
     TToolbarId::Rireki},
    {cmdLCase, u"小文字変換", u"英字の大文字を小文字に変換します", 18, &TFrmMain::actLCaseExecute,
     TToolbarId::Rireki},
    {cmdAscSort, u"昇順ソート", u"テキスト履歴の内容を昇順でソートします", 6, &TFrmMain::actAscSortExecute,
     TToolbarId::Rireki},
    // The descending sort's action kept its default name, Action1.
    {cmdDescSort, u"降順ソート", u"テキスト履歴の内容を降順でソートします", 7, &TFrmMain::Action1Execute,
     TToolbarId::Rireki},
    {cmdGridChg, u"行列交換", u"テキスト履歴を表形式のデータとして行と列の位置を置き換えます", 11,
     &TFrmMain::actGridChgExecute, TToolbarId::Rireki},
    {cmdCopy, u"コピー", u"テキスト履歴の内容をクリップボードにコピーします", 0, &TFrmMain::actCopyExecute,
     TToolbarId::Rireki, true},
    // On no toolbar: reached by their keys.
    {cmdSave, u"テキスト履歴の保存", u"テキスト履歴の内容をファイルに保存します", 4, &TFrmMain::actSaveExecute,
     TToolbarId::None, false, false, {u'S', true}},
    {cmdFind, u"検索", u"テキスト履歴から文字列を検索します", 5, &TFrmMain::actFindExecute, TToolbarId::None, false,
     false, {u'F', true}},
    {cmdFindNext, u"次を検索", u"テキスト履歴で次を検索します", 5, &TFrmMain::actFindNextExecute, TToolbarId::None,
     false, false, {kVirtualKeyF3}},
    {cmdFindPrev, u"前を検索", u"テキスト履歴で前を検索します", 5, &TFrmMain::actFindPrevExecute, TToolbarId::None,
     false, false, {kVirtualKeyF3, false, true}},
    // Check items of the window's system menu.
    {.command = cmdStayOnTop,
     .caption = u"最前面に表示",
     .hint = u"ほかのウィンドウより手前に表示します",
     .image = -1,
     .execute = &TFrmMain::actStayOnTopExecute,
     .systemMenu = true},
    {.command = cmdKeepHistory,
     .caption = u"履歴を次回に引き継ぐ",
     .hint = u"テキスト履歴をファイルに保存し、次回の起動時に読み込みます",
     .image = -1,
     .execute = &TFrmMain::actKeepHistoryExecute,
     .systemMenu = true},
    {.command = cmdShowFormat,
     .caption = u"形式の内容を表示",
     .hint = u"選択した形式のデータを表示します",
     .image = -1,
     .execute = &TFrmMain::actShowFormatExecute},
};


std::vector<std::unique_ptr<TAction>> MakeActions() {
    std::vector<std::unique_ptr<TAction>> actions;
    for (const TActionRow& row : kActionRows)
        actions.push_back(std::make_unique<TAction>(std::u16string(row.caption), std::u16string(row.hint), row.image,
                                                    row.command));
    return actions;
}

}  // namespace

std::span<const TActionRow> ActionRows() { return kActionRows; }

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
      keeping_(services.Files, services.Application, services.Clock, controls.MemRireki),
      find_(controls.MemRireki, controls.dlgFind),
      watcher_(services.Clipboard, services.Chain, controls.timEvent, services.Text, *this) {
    for (size_t i = 0; i < actions_.size(); ++i)
        actions_[i]->OnExecute = [this, execute = kActionRows[i].execute] { (this->*execute)(); };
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
    TMainWindowSettings settings = CurrentSettings();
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
    const bool atStart = keeping_.FirstSnapshotAfterKept();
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
            if (actTextRec.Checked() && !(atStart && keeping_.HistoryEndsWithRecord(snapshot.text.text))) {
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

void TFrmMain::ShowClipText(const TClipText& clip) { MemClipText.SetText(ClipTextView(clip)); }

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

// ---- Actions ---------------------------------------------------------------

void TFrmMain::actClearExecute() { services_.Clipboard.ClearClipboard(); }

void TFrmMain::actTextRecExecute() {
    bool on = !actTextRec.Checked();
    actTextRec.SetChecked(on);
    actTextRec.SetCaption(std::u16string(on ? kTextRecOnCaption : kTextRecOffCaption));
    actTextRec.SetImageIndex(on ? kTextRecOnImage : kTextRecOffImage);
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

void TFrmMain::actAscSortExecute() {
    RewriteHistory(0, WriteBack::NewText, [](std::u16string text) { return SortLinesAscending(text); });
}

void TFrmMain::Action1Execute() {
    RewriteHistory(0, WriteBack::NewText, [](std::u16string text) { return SortLinesDescending(text); });
}

void TFrmMain::actDelLineExecute() {
    RewriteHistory(1, WriteBack::NewText,
                   [](std::u16string text) { return DeleteEmptyLines(std::move(text)); });
}

void TFrmMain::actDelSpcExecute() {
    RewriteHistory(1, WriteBack::NewText, [](std::u16string text) { return TrimLines(std::move(text)); });
}

void TFrmMain::actDupDelExecute() {
    RewriteHistory(2, WriteBack::NewText,
                   [](std::u16string text) { return DeleteConsecutiveDuplicates(std::move(text)); });
}

void TFrmMain::actUCaseExecute() {
    RewriteHistory(0, WriteBack::ReplaceWholeText,
                   [this](std::u16string text) { return MapCase(std::move(text), true, services_.Text); });
}

void TFrmMain::actLCaseExecute() {
    RewriteHistory(0, WriteBack::ReplaceWholeText,
                   [this](std::u16string text) { return MapCase(std::move(text), false, services_.Text); });
}

void TFrmMain::actGridChgExecute() {
    RewriteHistory(0, WriteBack::NewText, [](std::u16string text) { return TransposeTable(text); });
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
    return {Form.Current(), {.StayOnTop = actStayOnTop.Checked(), .KeepHistory = keeping_.Wanted()}};
}

void TFrmMain::SaveSwitch(TMainWindowSwitch changed) {
    if (!FIniData) return;
    FIniData->SwitchChosen(changed);
    FIniData->WriteMainWindowSettings(CurrentSettings());
}

void TFrmMain::actKeepHistoryExecute() {
    if (FBusy) return;
    if (!keeping_.Switch()) return;
    actKeepHistory.SetChecked(keeping_.Keeping());
    timKeep.SetEnabled(keeping_.Keeping());
    SaveSwitch(TMainWindowSwitch::KeepHistory);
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

void TFrmMain::dlgFindFind(const TFindQuery& query) {
    if (FBusy) return;
    find_.Find(query);
}

void TFrmMain::SelectAllOnCtrlA(IMemo& memo, std::uint16_t key, bool ctrl) {
    if (key != kVirtualKeyA || !ctrl) return;
    memo.SetSel(0, 0);
    memo.SetSel(0, memo.GetTextLength());
    memo.ScrollCaret();
}
