#include "app/win32/MainServices.h"

void MainServices::SetOwner(HWND window) {
    clipboard_.SetOwner(window);
    chain_.SetWindow(window);
    dialogs_.SetOwner(window);
    saveDialog_.SetOwner(window);
    dlgFind_.SetOwner(window);
    timEvent_.Attach(window);
    timKeep_.Attach(window);
    formatWindow_.SetOwner(window);
    changeLogWindow_.SetOwner(window);
}

MainFormServices MainServices::ForForm() {
    return {app_, access_, chain_, SystemText(), files_, screen_, dialogs_, saveDialog_, clock_};
}

MainFormControls MainServices::ControlsForForm(IMainWindowSettings& form, IMemo& memClipText,
                                               IListBox& lstClipMode, IMemo& memRireki) {
    return {form, memClipText, lstClipMode, memRireki, timEvent_, dlgFind_, timKeep_, formatWindow_, changeLogWindow_};
}
