/*
 * Answers which scene a name, a number or a move leads to, and builds scenes by id. Two constant
 * tables hold the order; lookups scan them and answer nothing when no row fits. Popup buttons are
 * worked out from scene numbers instead of the move table, and movesOutOf merges both sources into
 * one list. Building is separate: create needs a factory registered for the id, so a move can lead
 * to a scene that cannot be built yet.
 */
#include "game/base/SceneOrder.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

struct SceneRow {
    SceneId id;
    const char* className;
    int number; // 0: the scene has no scene number
};

// Rows must stand in the order of SceneId, because row() uses the enum value as the index:
// GamePlaySceneTable has value 5 and sits at index 5. A scene added to the enum needs its row at
// the same place here.
constexpr std::array<SceneRow, 11> kScenes{{
    {SceneId::Policy, "Policy", 0},
    {SceneId::Splash, "Splash", 0},
    {SceneId::MainMenu, "MainMenu", 0},
    {SceneId::GamePlaySceneSelection, "GamePlaySceneSelection", 0},
    {SceneId::GamePlaySceneHall, "GamePlaySceneHall", 1},
    {SceneId::GamePlaySceneTable, "GamePlaySceneTable", 2},
    {SceneId::GamePlaySceneWall, "GamePlaySceneWall", 3},
    {SceneId::GamePlaySceneTableClean, "GamePlaySceneTableClean", 4},
    {SceneId::GamePlaySceneGarden, "GamePlaySceneGarden", 5},
    {SceneId::GamePlaySceneDressUp, "GamePlaySceneDressUp", 6},
    {SceneId::GamePlaySceneSnapShot, "GamePlaySceneSnapShot", 0},
}};

struct MoveRow {
    SceneId from;
    SceneMove move;
    SceneId to;
};

// Every move between scenes except the level buttons of the selection and the
// popup's buttons, which go by scene number.
constexpr std::array<MoveRow, 18> kMoves{{
    {SceneId::Policy, SceneMove::Timer, SceneId::Splash},
    {SceneId::Splash, SceneMove::Timer, SceneId::MainMenu},
    {SceneId::MainMenu, SceneMove::Play, SceneId::GamePlaySceneSelection},
    {SceneId::GamePlaySceneSelection, SceneMove::Home, SceneId::MainMenu},
    {SceneId::GamePlaySceneHall, SceneMove::Back, SceneId::GamePlaySceneSelection},
    {SceneId::GamePlaySceneHall, SceneMove::Next, SceneId::GamePlaySceneTable},
    {SceneId::GamePlaySceneTable, SceneMove::Back, SceneId::GamePlaySceneHall},
    {SceneId::GamePlaySceneTable, SceneMove::Next, SceneId::GamePlaySceneWall},
    {SceneId::GamePlaySceneWall, SceneMove::Back, SceneId::GamePlaySceneTable},
    {SceneId::GamePlaySceneWall, SceneMove::Next, SceneId::GamePlaySceneTableClean},
    {SceneId::GamePlaySceneTableClean, SceneMove::Back, SceneId::GamePlaySceneWall},
    {SceneId::GamePlaySceneTableClean, SceneMove::Next, SceneId::GamePlaySceneGarden},
    {SceneId::GamePlaySceneGarden, SceneMove::Back, SceneId::GamePlaySceneTableClean},
    {SceneId::GamePlaySceneGarden, SceneMove::Next, SceneId::GamePlaySceneDressUp},
    {SceneId::GamePlaySceneDressUp, SceneMove::Back, SceneId::GamePlaySceneGarden},
    {SceneId::GamePlaySceneDressUp, SceneMove::Camera, SceneId::GamePlaySceneSnapShot},
    {SceneId::GamePlaySceneSnapShot, SceneMove::Replay, SceneId::GamePlaySceneDressUp},
    {SceneId::GamePlaySceneSnapShot, SceneMove::Home, SceneId::MainMenu},
}};

const SceneRow& row(SceneId id) { return kScenes[size_t(id)]; }

// Built on the first call, so a factory may be registered even while other static objects are
// still being initialised.
std::map<SceneId, SceneOrder::Factory>& factories() {
    static std::map<SceneId, SceneOrder::Factory> f;
    return f;
}

} // namespace

const char* SceneOrder::className(SceneId id) { return row(id).className; }

std::optional<SceneId> SceneOrder::byName(std::string_view name) {
    for (const SceneRow& r : kScenes)
        if (name == r.className) return r.id;
    return std::nullopt;
}

// Zero marks a scene without a number, so it is skipped; otherwise byNumber(0) would find Policy,
// the first such row.
std::optional<SceneId> SceneOrder::byNumber(int number) {
    for (const SceneRow& r : kScenes)
        if (r.number != 0 && r.number == number) return r.id;
    return std::nullopt;
}

std::optional<int> SceneOrder::numberOf(SceneId id) {
    const int n = row(id).number;
    return n ? std::optional<int>(n) : std::nullopt;
}

std::optional<SceneId> SceneOrder::target(SceneId from, SceneMove move) {
    for (const MoveRow& m : kMoves)
        if (m.from == from && m.move == move) return m.to;
    return std::nullopt;
}

// Home ignores the number. For scene 3, Replay looks up 3, the wall, and Next looks up 4, the
// dining table. For scene 6, Next asks for 7, which no row has, so there is no target.
std::optional<SceneId> SceneOrder::popupTarget(int sceneNumber, PopupButton button) {
    switch (button) {
    case PopupButton::Home:
        return SceneId::GamePlaySceneSelection;
    case PopupButton::Replay:
        return byNumber(sceneNumber);
    case PopupButton::Next:
        return byNumber(sceneNumber + 1);
    }
    return std::nullopt;
}

// A repeated scene keeps its first place, so the order of the add calls sets the order of the
// result. For the hall, the popup's Next gives the cake table, the move rows add the selection,
// and Replay adds the hall itself. Scenes without a factory are listed too.
std::vector<SceneId> SceneOrder::movesOutOf(SceneId from) {
    std::vector<SceneId> out;
    auto add = [&](std::optional<SceneId> to) {
        if (to && std::find(out.begin(), out.end(), *to) == out.end()) out.push_back(*to);
    };
    const std::optional<int> number = numberOf(from);
    if (number) add(popupTarget(*number, PopupButton::Next));
    add(target(from, SceneMove::Next));
    if (from == SceneId::GamePlaySceneSelection)
        for (int n = 1; n <= 6; ++n)
            add(byNumber(n));
    for (const MoveRow& m : kMoves)
        if (m.from == from) add(m.to);
    if (number) {
        add(popupTarget(*number, PopupButton::Home));
        add(popupTarget(*number, PopupButton::Replay));
    }
    return out;
}

// An empty factory removes the entry instead of being stored, because exists() would then say yes
// and create() would throw when calling it.
void SceneOrder::registerFactory(SceneId id, Factory factory) {
    if (factory)
        factories()[id] = std::move(factory);
    else
        factories().erase(id);
}

bool SceneOrder::exists(SceneId id) { return factories().count(id) != 0; }

engine::Scene* SceneOrder::create(SceneId id) {
    auto it = factories().find(id);
    if (it == factories().end()) {
        engine::log("scene %s does not exist yet", className(id));
        return nullptr;
    }
    return it->second();
}

engine::Scene* SceneOrder::createNumber(int number) {
    const std::optional<SceneId> id = byNumber(number);
    return id ? create(*id) : nullptr;
}

void SceneOrder::clearFactories() { factories().clear(); }
