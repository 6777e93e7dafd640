/*
 * Maps a linear progress to an eased one, with 0 and 1 pinned to themselves. Most curves are
 * handed to tweeny through one helper; the back curves are worked out here because they depend on
 * the caller's overshoot, which the other curves ignore.
 */
#include "engine/tween/Ease.h"

#include <cstdint>  // tweeny needs it first under GCC 12
#include <tweeny/tweeny.h>

#include <cmath>

namespace engine {

namespace {

template <typename Easing>
float Run(const Easing& easing, float t) {
    // Easing from 0 to 1 makes the result the eased fraction itself, ready to interpolate any
    // type.
    return easing.run(t, 0.0f, 1.0f);
}

}  // namespace

float Evaluate(Ease ease, float t, float s) {
    using e = tweeny::easing;
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        // Default here means OutQuad, not the manager's current default, which is resolved when a
        // tween is set up.
        case Ease::Default:
        case Ease::OutQuad: return Run(e::quadraticOut, t);
        case Ease::Linear: return t;
        case Ease::InQuad: return Run(e::quadraticIn, t);
        case Ease::InOutQuad: return Run(e::quadraticInOut, t);
        case Ease::InCubic: return Run(e::cubicIn, t);
        case Ease::OutCubic: return Run(e::cubicOut, t);
        case Ease::InOutCubic: return Run(e::cubicInOut, t);
        case Ease::InQuart: return Run(e::quarticIn, t);
        case Ease::OutQuart: return Run(e::quarticOut, t);
        case Ease::InOutQuart: return Run(e::quarticInOut, t);
        case Ease::InSine: return Run(e::sinusoidalIn, t);
        case Ease::OutSine: return Run(e::sinusoidalOut, t);
        case Ease::InOutSine: return Run(e::sinusoidalInOut, t);
        case Ease::InExpo: return Run(e::exponentialIn, t);
        case Ease::OutExpo: return Run(e::exponentialOut, t);
        case Ease::OutBounce: return Run(e::bounceOut, t);
        case Ease::OutElastic: return Run(e::elasticOut, t);
        // tweeny's back eases have a fixed overshoot; these take the one given.
        case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
        // With s = 1.70158 and t = 0.5, u is -0.5 and the result about 1.088, already past the
        // end.
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            float s2 = s * 1.525f;
            float u = t * 2.0f;
            // At t = 0.5 both halves give 0.5 for whatever s, so the curve has no jump there.
            if (u < 1.0f) return 0.5f * (u * u * ((s2 + 1.0f) * u - s2));
            u -= 2.0f;
            return 0.5f * (u * u * ((s2 + 1.0f) * u + s2) + 2.0f);
        }
    }
    return t;
}

}  // namespace engine
