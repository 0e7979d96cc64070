#pragma once
// The main window's logic: state, snapshot, chain handlers and action handlers.
// It works through narrow interfaces; app/win32 builds the real window around
// it and tests drive it with fakes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "clipboard/ChangeLog.h"
#include "clipboard/ClipboardAccess.h"
#include "clipboard/ClipboardWatcher.h"
#include "history/HistoryKeeper.h"
#include "history/MemoLines.h"
#include "platform/Application.h"
#include "platform/ClipboardSystem.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/SaveDialog.h"
#include "platform/FindDialog.h"
#include "platform/SystemText.h"
#include "settings/UIniFrmMain.h"
#include "ui/ActionRows.h"
#include "ui/ChangeLogViewer.h"
#include "ui/ClipTextView.h"
#include "ui/HistoryFind.h"
#include "ui/HistoryKeeping.h"
#include "ui/UFrmSetting.h"

// What the window's logic needs from the system.
struct MainFormServices {
    IApplication& Application;
    ClipboardAccess& Clipboard;
    IViewerChain& Chain;
    const ISystemText& Text;
    IFileSystem& Files;
    const IScreenDpi& Screen;
    ISettingDialogFactory& Dialogs;
    ISaveDialog& SaveDialog;
    const IClock& Clock;
};

// The format viewer window, as the main window opens and feeds it.
class IFormatViewer {
public:
    virtual ~IFormatViewer() = default;
    // Opens the viewer on the format (or shows it in the open one).
    virtual void ShowFormat(std::uint32_t format, std::u16string_view name) = 0;
    // A snapshot was shown: the clipboard has new content.
    virtual void ClipboardChanged() = 0;

    IFormatViewer() = default;
    IFormatViewer(const IFormatViewer&) = delete;
    IFormatViewer& operator=(const IFormatViewer&) = delete;
};

// The controls it works on, created by the platform layer.
struct MainFormControls {
    // The window itself: state, placement, fonts and pane sizes.
    IMainWindowSettings& Form;
    IMemo& MemClipText;
    IListBox& LstClipMode;
    IMemo& MemRireki;
    ITimer& timEvent;
    IFindDialog& dlgFind;
    // Ticks while the history is kept, for the writes the keeper asks for.
    ITimer& timKeep;
    IFormatViewer& FormatViewer;
    IChangeLogViewer& ChangeLogViewer;
};

inline constexpr std::u16string_view kInternalErrorLine =
    u"内部エラーのためクリップボードを取得できませんでした";
inline constexpr std::u16string_view kTextRecOnCaption = u"テキスト履歴(記録中)";
inline constexpr std::u16string_view kTextRecOffCaption = u"テキスト履歴(停止)";
inline constexpr std::u16string_view kHistoryFileName = u"テキスト履歴.txt";

class TFrmMain final : public IClipboardWatcherClient {
    // First of all: the named actions below are taken from it.
    std::vector<std::unique_ptr<TAction>> actions_;

public:
    TFrmMain(const MainFormServices& services, const MainFormControls& controls);
    TFrmMain(const TFrmMain&) = delete;
    TFrmMain& operator=(const TFrmMain&) = delete;
    ~TFrmMain() override;

    // Controls.
    IMainWindowSettings& Form;
    IMemo& MemClipText;
    IListBox& LstClipMode;
    IMemo& MemRireki;
    IFindDialog& dlgFind;
    ITimer& timKeep;
    IFormatViewer& FormatViewer;
    IChangeLogViewer& ChangeLogViewer;

    // Actions of AcmMain, one per row of ActionRows(); nullptr for a command
    // that has none.
    std::vector<TAction*> Actions();
    TAction* FindAction(int commandId);
    // The actions the form's own handlers and the tests reach by name.
    TAction& actTextRec{*FindAction(cmdTextRec)};
    TAction& actPlanText{*FindAction(cmdPlanText)};
    TAction& actSetting{*FindAction(cmdSetting)};
    TAction& actTextCls{*FindAction(cmdTextCls)};
    TAction& actCopy{*FindAction(cmdCopy)};
    TAction& actAscSort{*FindAction(cmdAscSort)};
    TAction& actGridChg{*FindAction(cmdGridChg)};
    TAction& actSave{*FindAction(cmdSave)};
    TAction& actFind{*FindAction(cmdFind)};
    TAction& actFindNext{*FindAction(cmdFindNext)};
    TAction& actFindPrev{*FindAction(cmdFindPrev)};
    TAction& actStayOnTop{*FindAction(cmdStayOnTop)};
    TAction& actKeepHistory{*FindAction(cmdKeepHistory)};
    TAction& actShowFormat{*FindAction(cmdShowFormat)};
    TAction& actChangeLog{*FindAction(cmdChangeLog)};

    // Lifecycle.
    void FormCreate();
    void FormClose();
    void FormDestroy();

    // Clipboard notices: the chain's, the listener's and a viewer leaving the
    // chain (its result is the chain message's answer), then the timer's tick
    // that takes the snapshot once they have settled.
    void WMDrawClipboard() { watcher_.ChangeNoticed(); }
    void WMClipboardUpdate() { watcher_.ListenerNoticed(); }
    std::intptr_t WMChangeCBChain(WindowHandle removed, WindowHandle next) {
        return watcher_.ChainChanged(removed, next);
    }
    void timEventTimer() { watcher_.TimerTicked(); }
    // The watcher itself, for a harness that joins and leaves the chain
    // without the form's lifecycle.
    ClipboardWatcher& Watcher() { return watcher_; }

    // Snapshot: shown, recorded and, for 強制テキスト変換, written back.
    bool SnapshotWelcome() const override { return !FBusy; }
    bool SnapshotTaken(const ClipSnapshot& snapshot) override;
    // The names of the formats, read under the snapshot's open, into the
    // emptied list once the clipboard is free again.
    void ListClipFormats(const std::vector<std::uint32_t>& formats);
    std::u16string GetClipFormatName(std::uint32_t format);
    void ShowClipText(const ClipText& text);

    // History.
    void BeginHistoryEdit();
    void EndHistoryEdit();
    // Any change of the history's text (the user's typing included): a kept
    // history is written within two seconds.
    void HistoryChanged();
    void timKeepTimer();
    // At exit, log off and suspend: a kept history's last change is written
    // before this returns.
    void KeepHistoryNow();

    // Action handlers.
    void actClearExecute();
    void actTextRecExecute();
    void actPlanTextExecute();
    void actCopyExecute();
    void actTextClsExecute();
    void actSettingExecute();
    // The history tools: each runs its row's tool (a new tool needs no
    // handler; these keep the names the window's design gives them).
    void actAscSortExecute() { RunHistoryTool(cmdAscSort); }
    void Action1Execute() { RunHistoryTool(cmdDescSort); }
    void actDelLineExecute() { RunHistoryTool(cmdDelLine); }
    void actDelSpcExecute() { RunHistoryTool(cmdDelSpc); }
    void actDupDelExecute() { RunHistoryTool(cmdDupDel); }
    void actUCaseExecute() { RunHistoryTool(cmdUCase); }
    void actLCaseExecute() { RunHistoryTool(cmdLCase); }
    void actGridChgExecute() { RunHistoryTool(cmdGridChg); }
    // Saves the whole history where the user chooses, as UTF-8 without a
    // byte-order mark; the history itself stays as it is.
    void actSaveExecute();
    void actFindExecute();
    void actFindNextExecute() { FindAgain(true); }
    void actFindPrevExecute() { FindAgain(false); }
    void actStayOnTopExecute();
    // Switching keeping off asks whether to delete the file; No changes nothing.
    void actKeepHistoryExecute();
    // The selected format of the list in the format viewer (a double-click
    // or Enter in the list).
    void actShowFormatExecute();
    // Opens the change log's window.
    void actChangeLogExecute();

    // The change log, fed from the start whether its window is open or not.
    ChangeLog& Changes() { return changeLog_; }

    // The Find dialog's "find next": the search becomes the last search.
    void dlgFindFind(const FindQuery& query);

    // The history's own menu as it stands now, and its edit items: the
    // memo's own commands, its undo also that of a history command. Copy and
    // cut, from the menu or the keys, write the selection as this program's
    // own write: a piece of the history copied is not recorded again.
    std::vector<MenuItem> MemRirekiMenu() const;
    void MemRirekiUndo();
    void MemRirekiCut();
    void MemRirekiCopy();
    void MemRirekiPaste();
    void MemRirekiDelete();
    void MemRirekiSelectAll();
    // Copy (and cut, which a read-only box only copies) in the clipboard view:
    // the text is already the clipboard's, and is not recorded again.
    void MemClipTextCopy() { CopySelection(MemClipText); }

    // Keys: select all on Ctrl+A (Shift and Alt are not looked at).
    void MemClipTextKeyDown(std::uint16_t key, bool ctrl) { SelectAllOnCtrlA(MemClipText, key, ctrl); }
    void MemRirekiKeyDown(std::uint16_t key, bool ctrl) { SelectAllOnCtrlA(MemRireki, key, ctrl); }

private:
    // Runs work inside the edit bracket; the bracket ends however work ends.
    // A command pressed while another runs (the bracket pumps messages) is
    // refused, as every command that reads or writes the history is.
    template <class Work>
    void RunHistoryEdit(Work&& work) {
        if (FBusy) return;
        BeginHistoryEdit();
        try {
            work();
        } catch (...) {
            EndHistoryEdit();
            throw;
        }
        EndHistoryEdit();
    }
    // A history tool inside the edit bracket: only when the history has the
    // lines it needs; the text read once, the result written once. The memo's
    // own undo brings the text before back.
    void RunHistoryTool(const HistoryTool& tool);
    void RunHistoryTool(ActionCommand command) { RunHistoryTool(FindActionRow(command)->tool); }
    static void SelectAllOnCtrlA(IMemo& memo, std::uint16_t key, bool ctrl);
    static void SelectAll(IMemo& memo);
    // The memo's selection on the clipboard as our own write; nothing when
    // nothing is selected.
    void CopySelection(IMemo& memo);
    // The last search again without the dialog; with none yet, the dialog.
    void FindAgain(bool down);
    // The view cleared and the internal error line listed alone.
    // The snapshot is shown and recorded: the format viewer follows it.
    void TellFormatViewer();
    // The snapshot's row of the change log; never fails the snapshot.
    void LogChange(const ClipSnapshot& snapshot);
    void ShowInternalError();

    void ApplyStayOnTop(bool on);
    // The whole settings value, composed here only: the window's part asked
    // from the window, the two switches as the form has them (at first off).
    MainWindowSettings CurrentSettings() const;
    // A switch is saved when it changes: a crash must not take it back.
    void SaveSwitch(MainWindowSwitch changed);
    // Reads a kept history into the history box, before any copy is recorded.
    void StartKeeping(bool wanted);

    MainFormServices services_;
    HistoryKeeping keeping_;
    HistoryFind find_;
    // The settings store, from FormCreate to FormDestroy.
    std::unique_ptr<TIniFrmMain> FIniData;
    ClipboardWatcher watcher_;
    ChangeLog changeLog_;
    // The formats listed, in the list's order.
    std::vector<std::uint32_t> listedFormats_;
    // A history command runs (its bracket pumps messages).
    bool FBusy = false;
    bool historyHadFocus_ = false;
};
