/*
 * Runs each search from the memo's current selection and selects the match, so that repeated
 * searches move on through the history. Only Find stores a query; Open and Again work on copies of
 * it.
 */
#include "ui/HistoryFind.h"

#include <optional>
#include <string>
#include <utility>

#include "history/TextSearch.h"
#include "platform/Text.h"

void HistoryFind::Open() {
    FindQuery query = query_;
    // A selection within one line is what the user wants to find; a longer
    // one is not even read.
    const MemoSelection sel = memRireki_.GetSel();
    // An empty selection fails the first test and leaves the last search's text in place.
    if (sel.end > sel.start && sel.end - sel.start < kFindTextMax) {
        std::u16string selected = memRireki_.GetTextRange(sel.start, sel.end);
        if (selected.find_first_of(u"\r\n") == std::u16string::npos) query.text = std::move(selected);
    }
    dlgFind_.Execute(query);
}

void HistoryFind::Again(bool down) {
    if (query_.text.empty()) {
        Open();
        return;
    }
    // The direction changes in a copy only: the stored query keeps the one Find was given, which
    // Open hands back to the dialog.
    FindQuery query = query_;
    query.down = down;
    Search(query);
}

void HistoryFind::Find(const FindQuery& query) {
    query_ = query;
    Search(query);
}

void HistoryFind::Search(const FindQuery& query) {
    const MemoSelection sel = memRireki_.GetSel();
    const std::u16string text = memRireki_.GetText();
    std::optional<size_t> found = FindInText(text, query.text, sel.start, sel.end, {query.matchCase, query.down});
    if (!found) {
        dlgFind_.ShowMessage(FormatText(kNotFoundMessage, {query.text}));
        return;
    }
    memRireki_.SetSel(*found, *found + query.text.size());
    memRireki_.ScrollCaret();
}
