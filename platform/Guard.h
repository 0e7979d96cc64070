#pragma once
// Every entry from the system (window procedure, timer, callback) runs its
// handler through RunGuarded: no exception may unwind through a system frame,
// and whatever escapes a handler goes to the default error report.
#include <exception>
#include <new>

#include "platform/Application.h"
#include "platform/Text.h"

template <class Handler>
void RunGuarded(IApplication& app, Handler&& handler) noexcept {
    try {
        try {
            handler();
        } catch (const Exception& e) {
            app.ShowException(e);
        } catch (const std::bad_alloc&) {
            app.ShowException(EOutOfMemory());
        } catch (const std::exception& e) {
            app.ShowException(Exception(Utf8ToUtf16(e.what())));
        }
    } catch (...) {
        // The report itself failed (no memory for the message box): nothing
        // sensible is left to do but carry on.
    }
}

// The program's life: start (create and show the main window), then the
// message loop. A start that fails has said why in the default error report;
// the exit code 1 tells a calling script that it failed.
template <class Start, class Loop>
int RunProgram(IApplication& app, Start&& start, Loop&& loop) {
    bool started = false;
    RunGuarded(app, [&] {
        start();
        started = true;
    });
    return started ? loop() : 1;
}
