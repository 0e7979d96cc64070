#pragma once
// A dialog template built in memory, for the dialog manager's *Indirect*
// calls: the DLGTEMPLATE with its font, then one DLGITEMTEMPLATE a control,
// each starting on a DWORD boundary. Sizes are WORDs and shorts only, so the
// bytes are the same in the 32-bit and the 64-bit build.
#include <windows.h>

#include <string>
#include <vector>

struct DialogItem {
    const wchar_t* windowClass;  // a class name: "BUTTON", "EDIT", ...
    std::u16string text;
    DWORD style;  // the dialog manager adds WS_CHILD, not WS_VISIBLE
    DWORD exStyle;
    WORD id;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

class DialogTemplate {
public:
    // DS_SETFONT is added: the dialog and its controls get that face at that
    // many points. A null class is the system's dialog class.
    DialogTemplate(DWORD style, DWORD exStyle, const wchar_t* windowClass, const std::u16string& title, WORD points,
                   const std::u16string& face);

    // The controls come in creation order, which is the tab order.
    void Add(const DialogItem& item);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    template <class T>
    void Append(const T& fixed);
    void Append(const wchar_t* text);
    void AlignToDword();

    // Offsets count from the start, which operator new aligns for any
    // fundamental type: DWORD alignment is a matter of even word counts.
    std::vector<WORD> words_;
};
