#pragma once
// Base of every timed action. The action manager steps an action once a frame
// with the frame's time until it is done.
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    // Ends the action early or after it is done; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const = 0;
    // Advances the action by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1] (interval actions) to the target.
    virtual void update(float t);
    virtual Action* clone() const = 0;
    virtual Action* reverse() const;

    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

} // namespace engine
