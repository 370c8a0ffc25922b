/*
 * Starts and ends the headless runs of the feed's tests, one session at a time.
 */
#include "FeedTest.h"

#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"
#include "game/promo/Promotion.h"

void FeedTest::TearDown() {
    session.reset();
    NDKHelper::clearSelectors();
}

void FeedTest::startRun(const std::string& base, const std::function<engine::Scene*()>& makeScene, int feedFrames) {
    // Without this reset the assignment below would build the new session while the old one still
    // lived.
    session.reset();
    HeadlessSession::Options o;
    o.promoServer = base;
    session = std::make_unique<HeadlessSession>(o);
    StoredSettings::writeStartValues();
    StoredSettings::writeSplashStartValues();
    session->runScene(makeScene());
    session->frames(1);
    Promotion::instance()->callForLinks();
    session->frames(feedFrames);
}
