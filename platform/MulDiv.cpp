/*
 * Multiplies in 64 bits, where two ints cannot overflow, then rounds and clamps.
 */
#include "platform/MulDiv.h"

#include <cstdint>
#include <limits>

int MulDivRounded(int a, int b, int c) {
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t q = product / c, r = product % c;
    // 7 / 2 leaves q 3, r 1: 2 >= 2 moves q to 4.
    if (2 * (r < 0 ? -r : r) >= (c < 0 ? -static_cast<std::int64_t>(c) : c))
        q += ((product < 0) != (c < 0)) ? -1 : 1;
    if (q > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (q < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(q);
}
