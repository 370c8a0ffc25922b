#pragma once
// The black band just above the design area ("black.png", z 20): it covers
// what shows there while a scene is squeezed under the banner.
namespace engine {
class Node;
class Sprite;
} // namespace engine

namespace BlackBand {
engine::Sprite* addTo(engine::Node* layer);
}
