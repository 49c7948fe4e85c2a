#pragma once
// The contact windows' side of the links other features use (installed by the main window).
#include "app/FeatureLinks.h"

// Picks a group with the group dialog in its picking mode.
IGroupPicker &GroupDialogPicker();
