/*
 * Runs a tool's core over the memo's text and writes the result back; ApplyHistoryTool does not
 * check minLines, so callers ask HistoryHasLinesFor first.
 */
#include "ui/HistoryTools.h"

#include "history/MemoLines.h"

bool HistoryHasLinesFor(const HistoryTool& tool, IMemo& memo) {
    return tool.minLines == 0 || MemoLines(memo).Count() >= tool.minLines;
}

void ApplyHistoryTool(const HistoryTool& tool, IMemo& memo, const ISystemText& system) {
    std::u16string result = tool.core(memo.GetText(), system);
    if (tool.writeBack == HistoryWriteBack::ReplaceWholeText)
        MemoLines(memo).ReplaceText(result);
    else
        memo.ReplaceAll(result);
}
