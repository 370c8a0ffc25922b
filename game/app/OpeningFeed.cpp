/*
 * Forwards to the Promotion singleton and the mainAd layer, keeping both out of the scenes.
 */
#include "game/app/OpeningFeed.h"

#include "game/bridge/Promotion.h"
#include "game/bridge/mainAd.h"

void OpeningFeed::startDownloads() { Promotion::instance()->callForLinks(); }

engine::Node* OpeningFeed::createPromotionLayer(engine::Layer* mainMenu) {
    return mainAd::createmainAd(nullptr, mainMenu);
}
