#pragma once
// The device's sensors the game can switch: the accelerometer. A platform
// delivers tilt events only while it is on.
namespace engine {

class Device {
public:
    static void setAccelerometerEnabled(bool on);
    static bool isAccelerometerEnabled();
};

} // namespace engine
