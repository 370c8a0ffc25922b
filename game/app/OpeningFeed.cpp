#include "game/app/OpeningFeed.h"

#include "engine/base/Log.h"

void OpeningFeed::startDownloads() { engine::log("promotion feed: not available in this build"); }

engine::Node* OpeningFeed::createPromotionLayer(engine::Layer*) { return nullptr; }
