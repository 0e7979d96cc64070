#pragma once
// The owners of everything the Win32 layer takes from the system and must
// give back: each releases its handle (or undoes its call) when it goes out
// of scope. All are move-only, since a copy would release twice.
#include <windows.h>
#include <commctrl.h>

#include <utility>

// Owns one handle and releases it with Release; null is "none".
template <typename Handle, auto Release>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(Handle handle) : handle_(handle) {}
    ~OwnedHandle() { Reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.Detach()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = other.Detach();
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset() {
        if (handle_) Release(std::exchange(handle_, nullptr));
    }
    // Hands the handle over to the caller, who releases it from now on.
    Handle Detach() { return std::exchange(handle_, nullptr); }

private:
    Handle handle_ = nullptr;
};

using FontHandle = OwnedHandle<HFONT, &DeleteObject>;
using BitmapHandle = OwnedHandle<HBITMAP, &DeleteObject>;
using BrushHandle = OwnedHandle<HBRUSH, &DeleteObject>;
using IconHandle = OwnedHandle<HICON, &DestroyIcon>;
using ImageListHandle = OwnedHandle<HIMAGELIST, &ImageList_Destroy>;
using AcceleratorHandle = OwnedHandle<HACCEL, &DestroyAcceleratorTable>;
using MenuHandle = OwnedHandle<HMENU, &DestroyMenu>;
using GlobalBlock = OwnedHandle<HGLOBAL, &GlobalFree>;
using EnhMetafileHandle = OwnedHandle<HENHMETAFILE, &DeleteEnhMetaFile>;
using PaletteHandle = OwnedHandle<HPALETTE, &DeleteObject>;
using LocalBlock = OwnedHandle<HLOCAL, &LocalFree>;
// A memory device context from CreateCompatibleDC.
using MemoryDC = OwnedHandle<HDC, &DeleteDC>;

// A kernel handle that some calls (CreateFileW) report as missing with
// INVALID_HANDLE_VALUE: that is kept as null, so there is one "none".
class FileHandle : public OwnedHandle<HANDLE, &CloseHandle> {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE handle)
        : OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    // Closes now, for callers that must know whether the close succeeded
    // (the last writes of a file may fail only there).
    bool Close() { return CloseHandle(Detach()) != FALSE; }
};

// Undoes a call on scope end with Undo(context, value), as ReleaseDC(window,
// dc) gives back a window's DC; a null value is "nothing to undo". The
// owners below say which call they undo.
template <typename Context, typename Value, auto Undo>
class ScopedUndo {
public:
    ~ScopedUndo() {
        if (value_) Undo(context_, value_);
    }
    ScopedUndo(ScopedUndo&& other) noexcept
        : context_(other.context_), value_(std::exchange(other.value_, nullptr)) {}
    ScopedUndo& operator=(ScopedUndo other) noexcept {
        std::swap(context_, other.context_);
        std::swap(value_, other.value_);
        return *this;
    }
    Value Get() const { return value_; }
    explicit operator bool() const { return value_ != nullptr; }

protected:
    ScopedUndo(Context context, Value value) : context_(context), value_(value) {}
    Context GetContext() const { return context_; }

private:
    Context context_;
    Value value_;
};

// A window's device context from GetDC or GetDCEx, given back with ReleaseDC.
class WindowDC : public ScopedUndo<HWND, HDC, &ReleaseDC> {
public:
    explicit WindowDC(HWND window) : ScopedUndo(window, GetDC(window)) {}
    WindowDC(HWND window, DWORD flags) : ScopedUndo(window, GetDCEx(window, nullptr, flags)) {}
};

// An object selected into a device context; the one it replaced goes back in
// on scope end, so the object can be deleted afterwards.
class SelectedObject : public ScopedUndo<HDC, HGDIOBJ, &SelectObject> {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : ScopedUndo(dc, dc ? SelectObject(dc, object) : nullptr) {}
};

template <auto Unlock, typename Block>
void UnlockBlock(Block block, void*) {
    Unlock(block);
}

// A movable memory block locked for the lifetime of the object: GlobalLock /
// GlobalUnlock or LocalLock / LocalUnlock. Data() is null when the lock failed.
template <typename Block, auto Lock, auto Unlock, auto SizeOf>
class LockedBlock : public ScopedUndo<Block, void*, &UnlockBlock<Unlock, Block>> {
public:
    explicit LockedBlock(Block block)
        : ScopedUndo<Block, void*, &UnlockBlock<Unlock, Block>>(block, block ? Lock(block) : nullptr) {}
    void* Data() const { return this->Get(); }
    SIZE_T Size() const { return Data() ? SizeOf(this->GetContext()) : 0; }
};

using GlobalLocked = LockedBlock<HGLOBAL, &GlobalLock, &GlobalUnlock, &GlobalSize>;
using LocalLocked = LockedBlock<HLOCAL, &LocalLock, &LocalUnlock, &LocalSize>;

// The device context of one WM_PAINT, from BeginPaint to EndPaint.
class PaintDC {
public:
    explicit PaintDC(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintDC() { EndPaint(window_, &paint_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};
