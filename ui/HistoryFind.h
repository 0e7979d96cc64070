#pragma once
// Finding in the history: the Find dialog's searches, and the last one again
// without the dialog (F3, Shift+F3).
#include <string_view>

#include "platform/Controls.h"
#include "platform/FindDialog.h"

inline constexpr std::u16string_view kNotFoundMessage = u"「%s」が見つかりません";

class HistoryFind {
public:
    HistoryFind(IMemo& memRireki, IFindDialog& dlgFind) : memRireki_(memRireki), dlgFind_(dlgFind) {}
    HistoryFind(const HistoryFind&) = delete;
    HistoryFind& operator=(const HistoryFind&) = delete;

    // The dialog, the selection within one line as the text to find (else
    // the last search's).
    void Open();
    // The last search again, downwards or up; with none yet, the dialog.
    void Again(bool down);
    // The dialog's "find next": the search becomes the last search.
    void Find(const FindQuery& query);

private:
    // Selects the next match from the selection on, or says there is none.
    void Search(const FindQuery& query);

    IMemo& memRireki_;
    IFindDialog& dlgFind_;
    // The last search, for F3 and Shift+F3 and the next Ctrl+F.
    FindQuery query_;
};
