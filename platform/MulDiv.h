#pragma once

// a * b / c rounded half away from zero, as the system's MulDiv; a result
// beyond 32 bits is clamped instead of wrapping. c must not be 0.
int MulDivRounded(int a, int b, int c);
