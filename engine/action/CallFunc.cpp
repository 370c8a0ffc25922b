#include "engine/action/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> fn) {
    CallFunc* a = makeAutoreleased<CallFunc>();
    a->fn_ = std::move(fn);
    return a;
}

void CallFunc::update(float) {
    if (!fn_) return;
    // The call may drop the last reference to this action (and so to fn_).
    RefPtr<CallFunc> keep(this);
    fn_();
}

CallFunc* CallFunc::clone() const { return create(fn_); }

} // namespace engine
