#pragma once
#include <cstdint>
#include <string>

#include "platform/ClipboardSystem.h"

// The predefined formats by the names of their constants; every other number
// by the name the system has registered for it. A number the system cannot
// name shows as its hexadecimal number in parentheses, so that every format
// keeps a line a user can tell apart.
std::u16string ClipFormatName(IClipboardSystem& system, std::uint32_t format);
