/*
 * Hangs a touch listener on an empty node of its own, so that the listener's priority follows that
 * node's place in the scene graph.
 */
#include "TouchCounter.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

void addBeganTouchCounter(engine::Node* parent, int& count, BeganTouch answer) {
    engine::Node* node = engine::Node::create();
    parent->addChild(node);
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&count, answer](engine::Touch*, engine::Event*) {
        // Counted before the answer, so touches that are passed on count too.
        ++count;
        return answer == BeganTouch::Take;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
}
