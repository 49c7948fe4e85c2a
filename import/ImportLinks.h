#pragma once
// The import's side of the links other features use (installed by the main window).
#include "app/FeatureLinks.h"

// Checks and undoes import runs (the group editor's "Undo import").
IImportUndo &ImportRunUndo();
