#pragma once
// Small clipboard handles of each kind, for tests that put them.
#include <windows.h>

// An enhanced metafile of one rectangle.
inline HANDLE TinyEnhMetafile() {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    Rectangle(dc, 0, 0, 10, 10);
    return static_cast<HANDLE>(CloseEnhMetaFile(dc));
}

// A movable memory block of the bytes 1, 2, 3.
inline HANDLE ThreeByteBlock() {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    bytes[0] = 1, bytes[1] = 2, bytes[2] = 3;
    GlobalUnlock(block);
    return static_cast<HANDLE>(block);
}
