#pragma once
// A top-level window's state and its outer rectangle, frame included, in
// screen pixels, as the settings keep them.

enum class TWindowState : int { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

struct FormPlacement {
    TWindowState State = TWindowState::wsNormal;
    // Stored and applied only in the normal state.
    int Left = 0, Top = 0, Width = 0, Height = 0;

    bool operator==(const FormPlacement&) const = default;
};
