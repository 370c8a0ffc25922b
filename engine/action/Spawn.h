#pragma once
// Runs its actions side by side, all started together; it lasts as long as the
// longest. A shorter action is finished (set to its end and stopped) when its
// own length is reached; instant ones run once, at the start.
#include "engine/action/ActionInterval.h"
#include "engine/base/Ref.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Spawn : public ActionInterval {
public:
    // Null entries are skipped; an empty spawn finishes at once.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    size_t getActionCount() const { return parts_.size(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    // Each action reversed, timed to end with the spawn; null if one has no reverse.
    Spawn* reverse() const override;

protected:
    friend struct RefFactory;
    Spawn() = default;

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        double length = 0;
        bool running = false;
    };
    static Spawn* build(const std::vector<FiniteTimeAction*>& actions);

    std::vector<Part> parts_;
};

} // namespace engine
