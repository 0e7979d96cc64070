#pragma once
// The change log's window, as the main window opens and feeds it.
#include "clipboard/ChangeLog.h"

class IChangeLogViewer {
public:
    virtual ~IChangeLogViewer() = default;
    // Opens the window on the log (or brings the open one forward). The
    // window may read and clear the log until LogGone.
    virtual void ShowLog(ChangeLog& log) = 0;
    // The log has changed: rows added (one call per row, also while the
    // window is closed: it should only note it and show them in batches),
    // perhaps the oldest dropped. AddedCount tells what is new.
    virtual void RowsAdded() = 0;
    // The log is going away (the main window's logic ends): let go of it.
    virtual void LogGone() = 0;

    IChangeLogViewer() = default;
    IChangeLogViewer(const IChangeLogViewer&) = delete;
    IChangeLogViewer& operator=(const IChangeLogViewer&) = delete;
};
