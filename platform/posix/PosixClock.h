#pragma once
#include "platform/Clock.h"

// steady_clock, and localtime_r of gettimeofday.
class PosixClock final : public IClock {
public:
    std::uint64_t NowMs() const override;
    LocalTime LocalNow() const override;
};
