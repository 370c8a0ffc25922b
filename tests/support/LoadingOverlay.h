#pragma once
// How long the loading overlay of a scene entry stays up with the launch
// values of the stored settings: the bar waits 1 s, fills over "load"
// seconds, and the overlay goes 0.2 s later.
#include "game/bridge/StoredSettings.h"

inline double loadingOverlayTime() { return 1.0 + StoredSettings::find(StoredKey::load)->start.intValue + 0.2; }
// A wait that ends just after the overlay has gone.
inline double pastLoadingOverlay() { return loadingOverlayTime() + 0.1; }
