/*
 * Filters a float length through a comparison that NaN fails, giving 0.
 */
#include "engine/action/FiniteTimeAction.h"

namespace engine {

void FiniteTimeAction::setDuration(float seconds) { setExactDuration(seconds > 0 ? double(seconds) : 0.0); }

} // namespace engine
