#pragma once
// Every timed action in one include.
#include "engine/action/Action.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseBounceInOut.h"
#include "engine/action/EaseCubicActionIn.h"
#include "engine/action/EaseCubicActionInOut.h"
#include "engine/action/EaseCubicActionOut.h"
#include "engine/action/EaseElasticInOut.h"
#include "engine/action/EaseExponentialInOut.h"
#include "engine/action/Easing.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/FiniteTimeAction.h"
#include "engine/action/Hide.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Place.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/RotateTo.h"
#include "engine/action/ScaleBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Show.h"
#include "engine/action/Spawn.h"
#include "engine/action/TintTo.h"

// Frame animations and progress bars come from their own files, once present.
#if __has_include("engine/action/Animation.h")
#include "engine/action/Animation.h"
#endif
#if __has_include("engine/action/Animate.h")
#include "engine/action/Animate.h"
#endif
#if __has_include("engine/action/ProgressTo.h")
#include "engine/action/ProgressTo.h"
#endif
