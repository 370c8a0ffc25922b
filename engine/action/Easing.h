#pragma once
// Easing curves: each maps progress t in [0, 1] to eased progress, with
// exactly 0 at t = 0 and exactly 1 at t = 1. Elastic curves leave [0, 1]
// on the way; bounce curves go back and forth inside it.
namespace engine::easing {

float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float exponentialInOut(float t);
float bounceOut(float t);
float bounceIn(float t);
float bounceInOut(float t);
// `period` is the length of one swing as a share of the whole; 0 or less takes 0.3.
float elasticInOut(float t, float period);

} // namespace engine::easing
