#pragma once
// Milliseconds on a clock that only goes forward, for delays the logic keeps
// itself; tests set the time.
#include <chrono>
#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::uint64_t NowMs() const = 0;
};

class SteadyClock final : public IClock {
public:
    std::uint64_t NowMs() const override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
};
