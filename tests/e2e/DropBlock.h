#pragma once
// A file-drop block as an item for another process's clipboard write.
#include <windows.h>

#include "tests/e2e/Driver.h"
#include "tests/fakes/DropBlock.h"

inline ClipboardWriter::Item DropItem(const DropBlock& block) { return {CF_HDROP, block.bytes}; }
