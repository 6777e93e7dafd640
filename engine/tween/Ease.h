#pragma once
// Easing curves: progress in [0, 1] mapped to eased progress (which may overshoot).

namespace engine {

enum class Ease {
    Default,  // the program-wide default ease at the moment the tween is created
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InBack,   // overshoot given with the ease
    OutBack,  // progress = 1 + (s + 1)(t - 1)^3 + s (t - 1)^2
    InOutBack,
    OutBounce,
    OutElastic,
};

// The usual back-ease overshoot.
inline constexpr float kDefaultOvershoot = 1.70158f;

float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace engine
