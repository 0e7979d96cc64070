/*
 * Reads two independent clocks: a monotonic millisecond count, meaningful only as differences, and
 * the local calendar time, which follows system clock changes.
 */
#include "platform/posix/PosixClock.h"

#include <sys/time.h>

#include <chrono>
#include <ctime>

std::uint64_t PosixClock::NowMs() const {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LocalTime PosixClock::LocalNow() const {
    timeval now{};
    gettimeofday(&now, nullptr);
    const std::time_t seconds = now.tv_sec;
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0, so 124 and 0 give 2024 and 1; 999999
    // microseconds truncate to 999.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min,         local.tm_sec,     static_cast<int>(now.tv_usec / 1000)};
}
