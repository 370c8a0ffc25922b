#pragma once
// Background music, sound effects and the music on/off button of a layer. The
// two switches ("soundState" for music, "effectState" for effects) are read
// once, when the object is built.
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

#include <string>

namespace engine {
class Layer;
class Menu;
class MenuItemImage;
class Node;
class UserDefault;
} // namespace engine

class Music {
public:
    Music();
    virtual ~Music() = default;
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Starts `file` looping, when music is on.
    void playbackGroundMusic(const std::string& file);
    // Stops the music (its data stays loaded), when music is on.
    void stopbackGroundMusic();
    void setbackGroundMusicVolume(float volume);
    bool isBackGroundMusicPlaying() const;

    // Plays an effect when effects are on; answers the player's id, 0 for none.
    unsigned playEffect(const std::string& file, bool loop);
    void stopEffect(unsigned id);
    void stopAllEffect();
    // `layer` waits `delay` seconds, then plays `file` once.
    void playEffectWithDelay(const std::string& file, float delay, engine::Node* layer);

    // Puts the music toggle on `layer` (z-order 2) at `position`.
    void addSoundButton(engine::Vec2 position, engine::Node* layer);
    void addSoundButton(float x, float y, engine::Node* layer);
    // Flips the music switch; ignored while the scene touch gate is closed.
    void toggleSound();
    // The toggle's tap handler.
    void menuSoundCallback(engine::Ref* sender);
    void showSoundBtn();
    void hideSoundBtn();

    // The node whose scene this object plays for, when the object is not
    // itself a node of that scene (a member of a layer).
    void setOwner(const engine::Node* node) { owner = node; }
    // Whether the scene this object plays for is being left: it starts no new sound then.
    bool isSceneBeingLeft() const;

    bool isSoundOn() const { return soundOn; }
    bool isEffectsOn() const { return effectsOn; }
    engine::MenuItemImage* getSoundItem() const { return soundItem.get(); }
    engine::Menu* getSoundMenu() const { return soundMenu.get(); }

protected:
    bool soundOn = false;
    bool effectsOn = false;
    // The button and its menu belong to the layer they were added to.
    engine::WeakPtr<engine::MenuItemImage> soundItem;
    engine::WeakPtr<engine::Menu> soundMenu;
    engine::UserDefault* store = nullptr;
    const engine::Node* owner = nullptr;
};
