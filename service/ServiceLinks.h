#pragma once
// The service's side of the links other features use (installed by the main window).
#include "app/FeatureLinks.h"

// The set-up wizard's update check and the updater it starts.
IUpdateChecks &WizardUpdateChecks();
