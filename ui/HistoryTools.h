#pragma once
// A history tool: a pure function of the history's whole text (its core),
// the lines it needs and how its result goes back into the memo. One runner
// serves every tool; the form wraps it in its edit bracket.
#include <cstddef>
#include <string>

#include "platform/Controls.h"
#include "platform/SystemText.h"

// The history's text in, the new text out. The text is the memo's own fresh
// copy: a core may rebuild it in place. The system's text services are there
// for the cores that map case.
using HistoryToolCore = std::u16string (*)(std::u16string&& text, const ISystemText& system);

enum class HistoryWriteBack {
    // The result replaces the text (the memo's undoable replace).
    NewText,
    // Lone CR and LF become CR LF, and a result equal to the text leaves
    // the memo, and the undo it holds, alone.
    ReplaceWholeText,
};

struct HistoryTool {
    HistoryToolCore core = nullptr;
    // With fewer lines the history is left alone and never read.
    size_t minLines = 0;
    HistoryWriteBack writeBack = HistoryWriteBack::NewText;
};

// Whether the history has the lines the tool needs (counted by the control,
// without a copy of its text).
bool HistoryHasLinesFor(const HistoryTool& tool, IMemo& memo);

// Reads the history once, runs the core and writes the result once. A memo
// that refuses the result throws and keeps its text.
void ApplyHistoryTool(const HistoryTool& tool, IMemo& memo, const ISystemText& system);
