/*
 * One constant table describes the form's commands, and three small functions hand it out. A row
 * ties a command number to its caption, hint and picture, to the places it is offered, and to what
 * it runs: either a TFrmMain method or a text tool that takes the history's text and returns the
 * new one. The table can be walked in order, searched by command, or turned into TAction objects.
 * Those objects carry the command number, which leads back to the row for whatever they do not
 * hold themselves. Nothing here changes at run time, so no order of calls is needed.
 */
#include "ui/ActionRows.h"

#include <string>
#include <utility>

#include "history/LineOps.h"
#include "history/LineSort.h"
#include "history/LineTools.h"
#include "history/Transpose.h"
#include "platform/Pictures.h"
#include "ui/UFrmMain.h"

namespace {

// The Windows virtual-key code of F3: the function keys run on from F1 at 0x70, so F3 is 0x70 + 2.
// Letter shortcuts in the table are written as capitals because a letter's virtual-key code is its
// capital's character code. A small letter would name another key: u's' is 0x73, which is F4.
constexpr std::uint16_t kVirtualKeyF3 = 0x72;

// A row fills either execute or tool, not both, and members it leaves out take the defaults of
// ActionRow. Rows without member names depend on the order of ActionRow's members: in the row of
// cmdSave the two false values only fill the places before the shortcut. Named members must also
// follow the declared order, or the row does not compile. The number after a tool's function is
// the lines it needs: cmdDupDel asks for 2, since a single line has nothing to repeat. An image of
// -1 stands where a row has no picture.
constexpr ActionRow kActionRows[] = {
    // The upper toolbar.
    {cmdClear, u"クリア", u"クリップボードをクリアします", kPictureBlankPage, &TFrmMain::actClearExecute,
     ToolbarId::Top},
    {cmdTextRec, kTextRecOnCaption, u"クリップボードのテキストデータを記録します", kPictureRecording,
     &TFrmMain::actTextRecExecute, ToolbarId::Top, true, true},
    {cmdPlanText, u"強制テキスト変換", u"クリップボードデータをテキスト形式に変換します", kPicturePlainText,
     &TFrmMain::actPlanTextExecute, ToolbarId::Top, false, true},
    {cmdSetting, u"設定", u"アプリケーションの設定を行います", kPictureSettings, &TFrmMain::actSettingExecute,
     ToolbarId::Top, true},
    // The history's own menu begins with the items of the system's edit
    // menu, with its captions, access keys and enabling.
    {.command = cmdMemoUndo,
     .caption = u"元に戻す(&U)",
     .hint = u"直前の操作を元に戻します",
     .image = -1,
     .execute = &TFrmMain::MemRirekiUndo,
     .historyMenu = {HistoryMenuId::Edit, false, MenuEnabling::CanUndo}},
    {.command = cmdMemoCut,
     .caption = u"切り取り(&T)",
     .hint = u"選択した文字列を切り取ります",
     .image = -1,
     .execute = &TFrmMain::MemRirekiCut,
     .historyMenu = {HistoryMenuId::Edit, true, MenuEnabling::Selection}},
    {.command = cmdMemoCopy,
     .caption = u"コピー(&C)",
     .hint = u"選択した文字列をコピーします",
     .image = -1,
     .execute = &TFrmMain::MemRirekiCopy,
     .historyMenu = {HistoryMenuId::Edit, false, MenuEnabling::Selection}},
    {.command = cmdMemoPaste,
     .caption = u"貼り付け(&P)",
     .hint = u"クリップボードの文字列を貼り付けます",
     .image = -1,
     .execute = &TFrmMain::MemRirekiPaste,
     .historyMenu = {HistoryMenuId::Edit, false, MenuEnabling::ClipboardText}},
    {.command = cmdMemoDelete,
     .caption = u"削除(&D)",
     .hint = u"選択した文字列を削除します",
     .image = -1,
     .execute = &TFrmMain::MemRirekiDelete,
     .historyMenu = {HistoryMenuId::Edit, false, MenuEnabling::Selection}},
    {.command = cmdMemoSelectAll,
     .caption = u"すべて選択(&A)",
     .hint = u"テキスト履歴のすべての文字列を選択します",
     .image = -1,
     .execute = &TFrmMain::MemRirekiSelectAll,
     .historyMenu = {HistoryMenuId::Edit, true, MenuEnabling::NotAllSelected}},
    // The history's toolbar; its commands but the copy stand in the menu's
    // 行の操作 too. A history tool's row carries the tool itself: its core,
    // the lines it needs and how the result goes back (the case conversions
    // by replace whole text, so that a history already in that case keeps
    // the memo's undo).
    {.command = cmdTextCls,
     .caption = u"テキスト履歴クリア",
     .hint = u"テキスト履歴をクリアします",
     .image = kPictureBlankPage,
     .execute = &TFrmMain::actTextClsExecute,
     .toolbar = ToolbarId::Rireki,
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdDelLine,
     .caption = u"空行の削除",
     .hint = u"空行を削除します",
     .image = kPictureDeleteEmptyLines,
     .toolbar = ToolbarId::Rireki,
     .separatorBefore = true,
     .tool = {[](std::u16string&& text, const ISystemText&) { return DeleteEmptyLines(std::move(text)); }, 1},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdDelSpc,
     .caption = u"空白文字の削除",
     .hint = u"先頭および末尾部分の空白と制御文字を削除します",
     .image = kPictureTrimSpaces,
     .toolbar = ToolbarId::Rireki,
     .tool = {[](std::u16string&& text, const ISystemText&) { return TrimLines(std::move(text)); }, 1},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdDupDel,
     .caption = u"重複行削除",
     .hint = u"前後で重複する行を削除します",
     .image = kPictureDeleteDuplicates,
     .toolbar = ToolbarId::Rireki,
     .tool = {[](std::u16string&& text, const ISystemText&) { return DeleteConsecutiveDuplicates(std::move(text)); },
              2},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdUCase,
     .caption = u"大文字変換",
     .hint = u"英字の小文字を大文字に変換します",
     .image = kPictureUpperCase,
     .toolbar = ToolbarId::Rireki,
     .tool = {[](std::u16string&& text, const ISystemText& system) { return MapCase(std::move(text), true, system); },
              0, HistoryWriteBack::ReplaceWholeText},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdLCase,
     .caption = u"小文字変換",
     .hint = u"英字の大文字を小文字に変換します",
     .image = kPictureLowerCase,
     .toolbar = ToolbarId::Rireki,
     .tool = {[](std::u16string&& text, const ISystemText& system) { return MapCase(std::move(text), false, system); },
              0, HistoryWriteBack::ReplaceWholeText},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdAscSort,
     .caption = u"昇順ソート",
     .hint = u"テキスト履歴の内容を昇順でソートします",
     .image = kPictureSortAscending,
     .toolbar = ToolbarId::Rireki,
     .tool = {[](std::u16string&& text, const ISystemText&) { return SortLinesAscending(text); }},
     .historyMenu = {HistoryMenuId::Lines}},
    // The descending sort's action kept its default name, Action1.
    {.command = cmdDescSort,
     .caption = u"降順ソート",
     .hint = u"テキスト履歴の内容を降順でソートします",
     .image = kPictureSortDescending,
     .toolbar = ToolbarId::Rireki,
     .tool = {[](std::u16string&& text, const ISystemText&) { return SortLinesDescending(text); }},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdGridChg,
     .caption = u"行列交換",
     .hint = u"テキスト履歴を表形式のデータとして行と列の位置を置き換えます",
     .image = kPictureTranspose,
     .toolbar = ToolbarId::Rireki,
     .tool = {[](std::u16string&& text, const ISystemText&) { return TransposeTable(text); }},
     .historyMenu = {HistoryMenuId::Lines}},
    {cmdCopy, u"コピー", u"テキスト履歴の内容をクリップボードにコピーします", kPictureCopy,
     &TFrmMain::actCopyExecute, ToolbarId::Rireki, true},
    // The line tools of the history's menu alone, below the toolbar's. The
    // width and kana conversions and the removal go back by replace whole
    // text, keeping the line breaks and the memo's undo when nothing changes.
    {.command = cmdDupDelAll,
     .caption = u"重複行をすべて削除",
     .hint = u"重複する行を、最初の行を残してすべて削除します",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText&) { return DeleteAllDuplicateLines(std::move(text)); },
              2},
     .historyMenu = {HistoryMenuId::Lines, true}},
    {.command = cmdJoinLines,
     .caption = u"区切りなし",
     .hint = u"すべての行を区切りなしで1行に連結します",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText&) { return JoinLinesWith(std::move(text), u""); }},
     .historyMenu = {HistoryMenuId::Join}},
    {.command = cmdJoinSpace,
     .caption = u"空白",
     .hint = u"すべての行を空白で区切って1行に連結します",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText&) { return JoinLinesWith(std::move(text), u" "); }},
     .historyMenu = {HistoryMenuId::Join}},
    {.command = cmdJoinTab,
     .caption = u"タブ",
     .hint = u"すべての行をタブで区切って1行に連結します",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText&) { return JoinLinesWith(std::move(text), u"\t"); }},
     .historyMenu = {HistoryMenuId::Join}},
    {.command = cmdJoinComma,
     .caption = u"カンマ",
     .hint = u"すべての行をカンマで区切って1行に連結します",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText&) { return JoinLinesWith(std::move(text), u","); }},
     .historyMenu = {HistoryMenuId::Join}},
    {.command = cmdIgnoreCaseSort,
     .caption = u"大文字小文字を区別せず昇順ソート",
     .hint = u"英字の大文字と小文字を区別せずに昇順でソートします",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText& system) { return SortLinesIgnoringCase(text, system); }},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdNaturalSort,
     .caption = u"自然順ソート",
     .hint = u"数字の並びを数として比べて昇順でソートします",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText&) { return SortLinesNatural(text); }},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdReverseLines,
     .caption = u"行の逆順",
     .hint = u"行の順序を逆にします",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText&) { return ReverseLines(std::move(text)); }},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdHalfWidth,
     .caption = u"全角→半角",
     .hint = u"全角の英数字、記号、カタカナを半角に変換します",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText& system) {
                  // The parameter is an rvalue reference, but once named it is an lvalue, so
                  // std::move is needed again to pass the buffer on instead of a copy. Whoever
                  // runs a tool gives its string up and must go on with the returned one. The
                  // lambdas capture nothing, and so what they need from the system has to come in
                  // through the second parameter.
                  return MapWidthAndKana(std::move(text), WidthKanaMapping::FullToHalfWidth, system);
              },
              0, HistoryWriteBack::ReplaceWholeText},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdFullWidth,
     .caption = u"半角→全角",
     .hint = u"半角の英数字、記号、カタカナを全角に変換します",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText& system) {
                  // The result need not be as long as the input. With the Win32 mapping a
                  // half-width katakana and its sound mark join: ｶﾞ, two code units, comes back as
                  // the single ガ. A selection or caret position taken before the tool ran may
                  // therefore point elsewhere in the new text.
                  return MapWidthAndKana(std::move(text), WidthKanaMapping::HalfToFullWidth, system);
              },
              0, HistoryWriteBack::ReplaceWholeText},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdKatakana,
     .caption = u"ひらがな→カタカナ",
     .hint = u"ひらがなをカタカナに変換します",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText& system) {
                  // The two kana blocks of Unicode lie side by side in the same order, 0x60 apart:
                  // あ is U+3042 and ア is U+30A2.
                  return MapWidthAndKana(std::move(text), WidthKanaMapping::HiraganaToKatakana, system);
              },
              0, HistoryWriteBack::ReplaceWholeText},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdHiragana,
     .caption = u"カタカナ→ひらがな",
     .hint = u"カタカナをひらがなに変換します",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText& system) {
                  // This does not undo the hiragana to katakana tool on mixed text: あア first
                  // becomes アア and then ああ, so which letters were katakana at the start is lost.
                  // Only the memo's undo can bring the mixture back.
                  return MapWidthAndKana(std::move(text), WidthKanaMapping::KatakanaToHiragana, system);
              },
              0, HistoryWriteBack::ReplaceWholeText},
     .historyMenu = {HistoryMenuId::Lines}},
    {.command = cmdDelInvisible,
     .caption = u"見えない文字の削除",
     .hint = u"ゼロ幅スペースやバイト順マークなどの見えない文字を削除します",
     .image = -1,
     .tool = {[](std::u16string&& text, const ISystemText&) { return DeleteInvisibleCharacters(std::move(text)); },
              0, HistoryWriteBack::ReplaceWholeText},
     .historyMenu = {HistoryMenuId::Lines}},
    // On no toolbar: reached by their keys.
    {cmdSave, u"テキスト履歴の保存", u"テキスト履歴の内容をファイルに保存します", kPictureFloppy,
     &TFrmMain::actSaveExecute, ToolbarId::None, false, false, {u'S', true}},
    {cmdFind, u"検索", u"テキスト履歴から文字列を検索します", kPictureFind, &TFrmMain::actFindExecute,
     ToolbarId::None, false, false, {u'F', true}},
    {cmdFindNext, u"次を検索", u"テキスト履歴で次を検索します", kPictureFind, &TFrmMain::actFindNextExecute,
     ToolbarId::None, false, false, {kVirtualKeyF3}},
    {cmdFindPrev, u"前を検索", u"テキスト履歴で前を検索します", kPictureFind, &TFrmMain::actFindPrevExecute,
     ToolbarId::None, false, false, {kVirtualKeyF3, false, true}},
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
    // Below the switches: a command, never checked.
    {.command = cmdChangeLog,
     .caption = u"変更の記録...",
     .hint = u"クリップボードの変更を記録した一覧を表示します",
     .image = -1,
     .execute = &TFrmMain::actChangeLogExecute,
     .shortcut = {u'L', true},
     .systemMenu = true},
    {.command = cmdShowFormat,
     .caption = u"形式の内容を表示",
     .hint = u"選択した形式のデータを表示します",
     .image = -1,
     .execute = &TFrmMain::actShowFormatExecute},
};

}  // namespace

// The span takes its length from the array, so a new row is seen by callers without a count to
// keep in step. It copies nothing, and as the table lives as long as the program, the span and
// pointers to its rows may be kept.
std::span<const ActionRow> ActionRows() { return kActionRows; }

// Searches from the top and returns the first row with this command, so a second row with the same
// number would never be found here; command numbers have to stay unique. The pointer leads into
// the table itself: it stays valid for the whole run and must not be deleted.
const ActionRow* FindActionRow(int command) {
    // The row is taken by reference because its address is returned. With a copy in the loop, the
    // pointer would refer to a local that is gone when the function returns.
    for (const ActionRow& row : kActionRows)
        if (row.command == command) return &row;
    // A number that no row carries is an ordinary outcome and gives null, so a caller must test
    // the pointer before reading the row.
    return nullptr;
}

// Builds a fresh set of actions at each call and passes their ownership to the caller, who must
// keep the vector alive as long as anything points to an action. They come in table order, so the
// action at index i belongs to the row at index i of ActionRows().
std::vector<std::unique_ptr<TAction>> MakeActions() {
    // Each action is allocated on its own, so when the vector grows only the owning pointers move
    // and the addresses of the actions stay the same. Should an allocation throw halfway, the
    // actions already made are freed with the vector.
    std::vector<std::unique_ptr<TAction>> actions;
    // Caption and hint are copied into strings of the action's own, so changing one later leaves
    // the table as it was. The method, tool, shortcut and menu places are not passed on; code that
    // holds only an action gets them by giving its command to FindActionRow. An image of -1 goes
    // through unchanged.
    for (const ActionRow& row : kActionRows)
        actions.push_back(std::make_unique<TAction>(std::u16string(row.caption), std::u16string(row.hint), row.image,
                                                    row.command));
    // Returning the local by name moves it or builds it in place; a vector of unique_ptr could not
    // be copied.
    return actions;
}
