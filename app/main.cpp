// Morunami: a clipboard history monitor.
#include <windows.h>
#include <commctrl.h>

#include "platform/Guard.h"
#include "app/win32/MainWindow.h"
#include "app/win32/DecodedPicture.h"
#include "platform/win32/Win32Application.h"

namespace {

// DLLs are looked up in the system folder only, never beside the exe (a
// downloads folder may hold anything). Windows 7 has SetDefaultDllDirectories
// only with an update (KB2533623), and an exe that imports it does not start
// at all without it; there the current folder still leaves the search.
void RestrictDllSearch() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
        auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
        if (setDefault)
            setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    SetDllDirectoryW(L"");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    RestrictDllSearch();
    HeapSetInformation(nullptr, HeapEnableTerminationOnCorruption, nullptr, 0);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    // The format viewer decodes PNG with WIC, a COM component.
    const ComApartment com;

    Win32Application app;
    MainWindow window(app);
    return RunProgram(
        app,
        [&] {
            window.Create();
            window.Show(showCommand);
        },
        [&] { return app.Run(); });
}
