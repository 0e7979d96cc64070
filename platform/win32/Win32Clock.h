#pragma once
#include "platform/Clock.h"

// steady_clock, and GetLocalTime.
class Win32Clock final : public IClock {
public:
    std::uint64_t NowMs() const override;
    LocalTime LocalNow() const override;
};
