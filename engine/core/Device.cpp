/*
 * Holds one process-wide switch that is off until set.
 */
#include "engine/core/Device.h"

namespace engine {

namespace {
bool accelerometer = false;
}

void Device::setAccelerometerEnabled(bool on) { accelerometer = on; }

bool Device::isAccelerometerEnabled() { return accelerometer; }

} // namespace engine
