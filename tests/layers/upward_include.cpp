// Compiled with one room's include tree: it builds in the main window's room
// and must not in the history's, which lies below it.
#include "ui/UFrmMain.h"
