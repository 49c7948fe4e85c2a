#pragma once
// The data module and the preferences a main window is built with. The program makes them
// before its main window and frees them after it; a test declares one of these before the
// window it builds, so that every view's references outlive the view.
#include "app/Prefs.h"
#include "data/DataModuleUnit.h"

struct WindowModules {
    Tdm data;
    TPrefs prefs;
};
