/*
 * Plays music and effects through the shared audio player, subject to two stored switches that the
 * object copies when it is built. Starting a sound passes two gates: its switch, and whether the
 * scene is being left. The toggle button writes the music switch back to the store and changes the
 * player's volume, so a running track is muted rather than stopped. The button and its menu are
 * held weakly, since the layer owns them.
 */
#include "game/base/Music.h"

#include "engine/action/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/bridge/StoredSettings.h"

using namespace engine;

namespace {
const char* const kSoundOnImage = "soundOn.png";
const char* const kSoundOffImage = "soundOff.png";
} // namespace

Music::Music() : store(&UserDefault::instance()) {
    // A switch that was never written is off.
    soundOn = StoredSettings::readBool(StoredKey::soundState);
    effectsOn = StoredSettings::readBool(StoredKey::effectState);
    // The volume belongs to the shared player, so a new object sets it to match the stored switch,
    // whatever it was before.
    AudioPlayer::instance().setBackgroundMusicVolume(soundOn ? 1.0f : 0.0f);
}

// Without an owner the object looks at itself: the cast finds the node when the same object also
// derives from Node. With neither, the answer is false and sounds are not held back.
bool Music::isSceneBeingLeft() const {
    const Node* node = owner ? owner : dynamic_cast<const Node*>(this);
    return node && Director::getInstance()->isBeingLeft(node->getScene());
}

void Music::playbackGroundMusic(const std::string& file) {
    if (soundOn && !isSceneBeingLeft()) AudioPlayer::instance().playBackgroundMusic(file, true);
}

void Music::stopbackGroundMusic() {
    if (soundOn) AudioPlayer::instance().stopBackgroundMusic();
}

void Music::setbackGroundMusicVolume(float volume) { AudioPlayer::instance().setBackgroundMusicVolume(volume); }

bool Music::isBackGroundMusicPlaying() const { return AudioPlayer::instance().isBackgroundMusicPlaying(); }

unsigned Music::playEffect(const std::string& file, bool loop) {
    // A scene on its way out (its sequences still run through the fade)
    // starts nothing that would sound on in the next one.
    if (!effectsOn || isSceneBeingLeft()) return 0;
    return AudioPlayer::instance().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void Music::stopEffect(unsigned id) { AudioPlayer::instance().stopEffect(id); }

void Music::stopAllEffect() { AudioPlayer::instance().stopAllEffects(); }

// Both gates of playEffect are checked when the delay ends, not here, so an effect that falls due
// while the scene is being left stays silent. The file name is captured by copy because the
// caller's string may be gone by then.
void Music::playEffectWithDelay(const std::string& file, float delay, Node* layer) {
    if (!layer) return;
    // The layer carrying this object runs the delay, so the call dies with it.
    layer->runAction(
        Sequence::create({DelayTime::create(delay), CallFunc::create([this, file] { playEffect(file, false); })}));
}

void Music::addSoundButton(Vec2 position, Node* layer) {
    const char* image = soundOn ? kSoundOnImage : kSoundOffImage;
    MenuItemImage* item = MenuItemImage::create(image, image, [this](Ref* sender) { menuSoundCallback(sender); });
    item->setPosition(position);
    Menu* menu = Menu::createWithItem(item);
    // At the origin, the menu leaves the item's position in the layer's own coordinates.
    menu->setPosition(Vec2(0, 0));
    soundItem = item;
    soundMenu = menu;
    if (layer) layer->addChild(menu, 2);
}

void Music::addSoundButton(float x, float y, Node* layer) { addSoundButton(Vec2(x, y), layer); }

void Music::toggleSound() {
    if (!StoredSettings::readBool(StoredKey::touchState)) return;
    const char* image = nullptr;
    if (soundOn) {
        StoredSettings::writeBool(StoredKey::soundState, false);
        soundOn = false;
        AudioPlayer::instance().setBackgroundMusicVolume(0.0f);
        image = kSoundOffImage;
    } else {
        StoredSettings::writeBool(StoredKey::soundState, true);
        soundOn = true;
        AudioPlayer::instance().setBackgroundMusicVolume(1.0f);
        image = kSoundOnImage;
    }
    if (MenuItemImage* item = soundItem.get()) {
        item->setNormalImage(Sprite::create(image));
        item->setSelectedImage(Sprite::create(image));
    }
}

void Music::menuSoundCallback(Ref* sender) {
    // The null check matters once the button is gone: a null sender would otherwise equal the
    // empty weak pointer and flip the switch.
    if (sender && sender == static_cast<Ref*>(soundItem.get())) toggleSound();
}

void Music::showSoundBtn() {
    if (Menu* menu = soundMenu.get()) {
        menu->setVisible(true);
        menu->setEnabled(true);
    }
}

void Music::hideSoundBtn() {
    if (Menu* menu = soundMenu.get()) {
        menu->setVisible(false);
        menu->setEnabled(false);
    }
}
