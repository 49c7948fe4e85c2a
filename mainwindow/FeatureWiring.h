#pragma once

// Installs every feature's side of the links between features (app/FeatureLinks.h). The
// program does it at start-up; tests of windows that follow such a link do it too.
void WireFeatureLinks();
