#pragma once
// The system's Save As dialog, so that the logic can be tested with a fake.
#include <optional>
#include <string>
#include <string_view>

class ISaveDialog {
public:
    virtual ~ISaveDialog() = default;
    // Asks for a text file to save to, offering defaultName; the full path,
    // or nothing when the user cancels. Replacing an existing file has been
    // confirmed by the user when a path comes back. Throws Exception when the
    // dialog cannot be shown.
    virtual std::optional<std::u16string> AskSavePath(std::u16string_view defaultName) = 0;

    ISaveDialog() = default;
    ISaveDialog(const ISaveDialog&) = delete;
    ISaveDialog& operator=(const ISaveDialog&) = delete;
};
