#pragma once
// Milliseconds on a clock that only goes forward, for delays the logic keeps
// itself, and the local time for what the user reads; tests set both. The
// adapters are Win32Clock and PosixClock.
#include <cstdint>

// The local time as the system shows it, to the millisecond.
struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    bool operator==(const LocalTime&) const = default;
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::uint64_t NowMs() const = 0;
    virtual LocalTime LocalNow() const = 0;
};
