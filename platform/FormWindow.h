#pragma once
// A top-level window as the settings store sees it: its state and its outer
// rectangle, frame included, in screen pixels.

enum class TWindowState : int { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

class IFormWindow {
public:
    virtual ~IFormWindow() = default;
    virtual TWindowState GetWindowState() const = 0;
    virtual void SetWindowState(TWindowState state) = 0;
    virtual int GetTop() const = 0;
    virtual void SetTop(int top) = 0;
    virtual int GetLeft() const = 0;
    virtual void SetLeft(int left) = 0;
    virtual int GetWidth() const = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetHeight(int height) = 0;

    IFormWindow() = default;
    IFormWindow(const IFormWindow&) = delete;
    IFormWindow& operator=(const IFormWindow&) = delete;
};
