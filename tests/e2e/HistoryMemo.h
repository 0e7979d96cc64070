#pragma once
// The history memo of a running Morunami.exe, read and set from outside.
#include <windows.h>

#include <string>
#include <utility>

#include "tests/e2e/Driver.h"
#include "ui/ControlIds.h"

inline HWND HistoryMemo(const MorunamiProcess& app) { return app.Control(kIdMemRireki); }

// Selection start and end.
inline std::pair<DWORD, DWORD> HistorySelection(const MorunamiProcess& app) {
    DWORD start = 0xFFFFFFFF, end = 0xFFFFFFFF;
    SendMessageW(HistoryMemo(app), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

inline void SelectInHistory(const MorunamiProcess& app, DWORD start, DWORD end) {
    SendMessageW(HistoryMemo(app), EM_SETSEL, start, end);
}

// Whether the memo's own undo has something to take back.
inline bool HistoryCanUndo(const MorunamiProcess& app) {
    return SendMessageW(HistoryMemo(app), EM_CANUNDO, 0, 0) != 0;
}

// Replaces the history by text. Another process's control takes a few MB per
// message under Wine: the text goes in as appends of at most 256 Ki units,
// cut at line ends.
inline void FillHistory(HWND memo, const std::wstring& text) {
    SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    constexpr size_t kChunk = 256 * 1024;
    for (size_t at = 0; at < text.size();) {
        size_t end = at + kChunk;
        if (end >= text.size()) {
            end = text.size();
        } else {
            size_t lineEnd = text.rfind(L"\r\n", end);
            end = lineEnd != std::wstring::npos && lineEnd > at ? lineEnd + 2 : end;
        }
        std::wstring chunk = text.substr(at, end - at);
        SendMessageW(memo, EM_SETSEL, at, at);
        SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(chunk.c_str()));
        at = end;
    }
}

// Runs a command with no timeout of its own: returns once the handler ended.
inline void RunCommand(const MorunamiProcess& app, int commandId) {
    SendMessageW(app.Main(), WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
}
