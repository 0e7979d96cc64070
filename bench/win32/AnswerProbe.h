#pragma once
// Asks a window for an answer (WM_NULL) every few milliseconds, on a thread
// of its own, from construction until Stop: how long each answer took.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/win32/ControlCosts.h"

namespace bench {

class AnswerProbe {
public:
    explicit AnswerProbe(HWND window)
        : thread_([this, window] {
              while (!done_) {
                  DWORD_PTR result = 0;
                  const auto start = std::chrono::steady_clock::now();
                  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
                  answers_.push_back(MillisSince(start));
                  Sleep(5);  // the probe's pace, not a wait for anything
              }
          }) {}
    ~AnswerProbe() {
        if (thread_.joinable()) Stop();
    }
    AnswerProbe(const AnswerProbe&) = delete;
    AnswerProbe& operator=(const AnswerProbe&) = delete;

    // The answers' times in milliseconds, in order.
    std::vector<double> Stop() {
        done_ = true;
        thread_.join();
        return answers_;
    }

private:
    std::atomic<bool> done_{false};
    std::vector<double> answers_;  // the probe's thread only, until Stop
    std::thread thread_;
};

}  // namespace bench
