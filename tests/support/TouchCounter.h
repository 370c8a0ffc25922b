#pragma once
// A listener at the back of a scene that counts the touches reaching it.
namespace engine {
class Node;
}

// What the counting listener answers to a touch that begins.
enum class BeganTouch {
    Take, // claims the touch
    Pass, // lets the touch go on
};

// Puts an empty node under `parent`, with a one-by-one touch listener at scene
// graph priority that adds one to `count` for each touch that begins and gets
// as far as it. `count` must outlive the listener.
void addBeganTouchCounter(engine::Node* parent, int& count, BeganTouch answer);
