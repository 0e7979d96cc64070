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
using ImageListHandle = OwnedHandle<HIMAGELIST, &ImageList_Destroy>;
using AcceleratorHandle = OwnedHandle<HACCEL, &DestroyAcceleratorTable>;
using GlobalBlock = OwnedHandle<HGLOBAL, &GlobalFree>;
using LocalBlock = OwnedHandle<HLOCAL, &LocalFree>;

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

// A window's device context from GetDC or GetDCEx, given back with ReleaseDC.
class WindowDC {
public:
    WindowDC() = default;
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    WindowDC(HWND window, DWORD flags) : window_(window), dc_(GetDCEx(window, nullptr, flags)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(WindowDC&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDC& operator=(WindowDC other) noexcept {
        std::swap(window_, other.window_);
        std::swap(dc_, other.dc_);
        return *this;
    }
    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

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

// An object selected into a device context; the one it replaced goes back in
// on scope end, so the object can be deleted afterwards.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (old_) SelectObject(dc_, old_);
    }
    SelectedObject(SelectedObject&& other) noexcept
        : dc_(std::exchange(other.dc_, nullptr)), old_(std::exchange(other.old_, nullptr)) {}
    SelectedObject& operator=(SelectedObject other) noexcept {
        std::swap(dc_, other.dc_);
        std::swap(old_, other.old_);
        return *this;
    }

private:
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// A movable memory block locked for the lifetime of the object: GlobalLock /
// GlobalUnlock or LocalLock / LocalUnlock. Data() is null when the lock failed.
template <typename Block, auto Lock, auto Unlock, auto SizeOf>
class LockedBlock {
public:
    explicit LockedBlock(Block block) : block_(block), data_(block ? Lock(block) : nullptr) {}
    ~LockedBlock() {
        if (data_) Unlock(block_);
    }
    LockedBlock(LockedBlock&& other) noexcept
        : block_(std::exchange(other.block_, nullptr)), data_(std::exchange(other.data_, nullptr)) {}
    LockedBlock& operator=(LockedBlock other) noexcept {
        std::swap(block_, other.block_);
        std::swap(data_, other.data_);
        return *this;
    }
    void* Data() const { return data_; }
    SIZE_T Size() const { return data_ ? SizeOf(block_) : 0; }

private:
    Block block_ = nullptr;
    void* data_ = nullptr;
};

using GlobalLocked = LockedBlock<HGLOBAL, &GlobalLock, &GlobalUnlock, &GlobalSize>;
using LocalLocked = LockedBlock<HLOCAL, &LocalLock, &LocalUnlock, &LocalSize>;
