#pragma once
// The X11 side of Wine's clipboard: xclip, a Unix program, started from this
// Windows program.
#include <windows.h>

#include <string>

// The Unix path of a Windows path (Wine's own conversion).
std::string UnixPath(const std::wstring& windowsPath);

// Starts /usr/bin/xclip to own the X11 clipboard with the contents of a file
// as the given target type. xclip serves it until another program takes the
// clipboard over. False when it could not be started.
bool XclipOffer(const std::string& target, const std::wstring& file);
