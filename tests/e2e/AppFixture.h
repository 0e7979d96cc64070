#pragma once
// A fixture for end-to-end tests: an empty clipboard, then a private running
// Morunami.exe, closed again at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/Driver.h"
#include "ui/ControlIds.h"

class MorunamiE2E : public testing::Test {
protected:
    void SetUp() override {
        writer.Empty();
        app = std::make_unique<MorunamiProcess>();
        ASSERT_TRUE(WaitFor([&] { return app->ListItems(kIdLstClipMode).empty(); }));
    }
    void TearDown() override {
        if (app) {
            EXPECT_EQ(app->Close(), 0u);
        }
    }
    std::wstring History() const { return app->Text(kIdMemRireki); }
    std::wstring View() const { return app->Text(kIdMemClipText); }
    bool Listed(const std::wstring& format) const {
        auto items = app->ListItems(kIdLstClipMode);
        return std::find(items.begin(), items.end(), format) != items.end();
    }
    // Still running and answering messages.
    bool Responsive() const {
        DWORD_PTR result = 0;
        return app->WaitForExit(0) == static_cast<DWORD>(-1) &&
               SendMessageTimeoutW(app->Main(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
    }
    // Writes a marker text and waits until it is recorded: every change before
    // it has been handled by then.
    void Settle(const std::wstring& marker = L"(marker)") {
        writer.PutText(marker);
        ASSERT_TRUE(WaitFor([&] { return View() == marker; })) << "view never showed the marker";
        ASSERT_TRUE(WaitFor([&] {
            std::wstring h = History();
            return h.size() >= marker.size() + 2 &&
                   h.compare(h.size() - marker.size() - 2, std::wstring::npos, marker + L"\r\n") == 0;
        })) << "marker not recorded";
    }

    // The program again in the same folder, after it ended.
    void Restart() {
        MorunamiProcess::Options options;
        options.folder = app->Folder();
        earlier_.push_back(std::move(app));  // owns the folder
        app = std::make_unique<MorunamiProcess>(options);
    }

    ClipboardWriter writer;
    std::unique_ptr<MorunamiProcess> app;

private:
    std::vector<std::unique_ptr<MorunamiProcess>> earlier_;
};
