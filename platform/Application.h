#pragma once
#include <string_view>

#include "platform/Exception.h"

// The application object: message pump, cursor and the default error report.
class IApplication {
public:
    virtual ~IApplication() = default;
    // Handles every message waiting in the program's queue, then returns.
    virtual void ProcessMessages() = 0;
    // Hourglass on all of the program's windows while busy, default otherwise.
    virtual void SetBusyCursor(bool busy) = 0;
    // The default error report: a message box captioned "Morunami" with an error
    // icon and OK, showing ErrorReportText(e.Message()).
    virtual void ShowException(const Exception& e) = 0;
    // A question with Yes and No, captioned "Morunami"; true for Yes.
    virtual bool AskYesNo(std::u16string_view question) = 0;

    IApplication() = default;
    IApplication(const IApplication&) = delete;
    IApplication& operator=(const IApplication&) = delete;
};

inline constexpr char16_t kApplicationTitle[] = u"Morunami";
