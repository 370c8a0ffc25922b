/*
 * Thin forwards that spare the opening scenes from including the promotion classes themselves.
 */
#include "game/promo/OpeningFeed.h"

#include "game/promo/Promotion.h"
#include "game/promo/mainAd.h"

void OpeningFeed::startDownloads() { Promotion::instance()->callForLinks(); }

engine::Node* OpeningFeed::createPromotionLayer(engine::Layer* mainMenu) {
    return mainAd::createmainAd(nullptr, mainMenu);
}
