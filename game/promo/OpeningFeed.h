#pragma once
// What the opening scenes ask of the promotion feed, in one place: the splash
// starts its downloads, the main menu puts the promotion layer over itself.
namespace engine {
class Layer;
class Node;
} // namespace engine

namespace OpeningFeed {
// Creates the feed if it does not exist yet and starts its downloads.
void startDownloads();
// The promotion layer for `mainMenu` (no menu of its own); null while none can be made.
engine::Node* createPromotionLayer(engine::Layer* mainMenu);
} // namespace OpeningFeed
