/*
 * Animates a transform from named parameters: squash, stretch, hide and one-shot punches. Setters
 * store values by name, and each frame Advance reads them, moves every motion's state on and
 * combines the results into one scale and one rotation, which ApplyPose puts on top of the
 * target's rest pose. `applied` remembers what was written last, so the next frame or OnDisable
 * can take it out again without losing changes made by other code in between. Motion states are
 * matched to motions by index, so both lists must keep the same order.
 */
#include "engine/render/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Motions never scale a target below this factor, so their change can always be undone.
constexpr float kMinFactor = 0.05f;
}  // namespace

// `amount` is the share of height lost at full weight; `attack` and `release` are the times to
// reach full weight and to return to none.
AnimatorMotion AnimatorMotion::Squash(std::string parameter, float amount, float attack,
                                      float release) {
    AnimatorMotion m;
    m.kind = Kind::Squash;
    m.parameter = std::move(parameter);
    m.amount = amount;
    m.attack = attack;
    m.release = release;
    return m;
}

// `perUnit` is the growth for each unit of the parameter, and `limit` caps that growth, not the
// final scale.
AnimatorMotion AnimatorMotion::Stretch(std::string parameter, float perUnit, float limit) {
    AnimatorMotion m;
    m.kind = Kind::Stretch;
    m.parameter = std::move(parameter);
    m.amount = perUnit;
    m.limit = limit;
    return m;
}

AnimatorMotion AnimatorMotion::Hide(std::string parameter) {
    AnimatorMotion m;
    m.kind = Kind::Hide;
    m.parameter = std::move(parameter);
    return m;
}

// One run lasts `duration` and rises to the full punch half way. `onFinished` is called at the end
// of each run and may destroy the animator.
AnimatorMotion AnimatorMotion::State(std::string parameter, float duration, glm::vec3 scalePunch,
                                     glm::vec3 rotationPunch, std::function<void()> onFinished) {
    AnimatorMotion m;
    m.kind = Kind::State;
    m.parameter = std::move(parameter);
    m.duration = duration;
    m.scalePunch = scalePunch;
    m.rotationPunch = rotationPunch;
    m.onFinished = std::move(onFinished);
    return m;
}

Animator& Animator::Add(AnimatorMotion motion) {
    // Done before the move below, which empties `motion`. A parameter that already exists keeps
    // its first type.
    Declare(motion.parameter,
            motion.kind == AnimatorMotion::Kind::Stretch ? AnimatorParameterType::Float
                                                         : AnimatorParameterType::Bool,
            false);
    motions.push_back(std::move(motion));
    return *this;
}

void Animator::AddParameter(const std::string& name, AnimatorParameterType type) {
    Declare(name, type, false);
}

bool Animator::HasParameter(const std::string& name) const {
    return Find(name) != nullptr;
}

Animator::Parameter* Animator::Find(const std::string& name) {
    for (Parameter& p : parameters) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

const Animator::Parameter* Animator::Find(const std::string& name) const {
    return const_cast<Animator*>(this)->Find(name);
}

// The first declaration wins: for a known name `type` is ignored. A new parameter starts at 0,
// which reads as false.
Animator::Parameter& Animator::Declare(const std::string& name, AnimatorParameterType type,
                                       bool warn) {
    if (Parameter* p = Find(name))
        return *p;
    if (warn) {
        Log::Warningf("Animator on '{}': parameter '{}' was not declared; declared now",
                      Owner().name, name);
    }
    parameters.push_back({name, type, 0.0f});
    return parameters.back();
}

void Animator::SetBool(const std::string& name, bool value) {
    Declare(name, AnimatorParameterType::Bool, true).value = value ? 1.0f : 0.0f;
}
void Animator::SetFloat(const std::string& name, float value) {
    Declare(name, AnimatorParameterType::Float, true).value = value;
}
void Animator::SetInteger(const std::string& name, int value) {
    // All types share one float, so integers are exact only up to 16777216; 16777217 would read
    // back as 16777216.
    Declare(name, AnimatorParameterType::Int, true).value = static_cast<float>(value);
}

// An unknown name reads as 0 without a warning, unlike the setters, which declare it and log.
float Animator::Value(const std::string& name) const {
    const Parameter* p = Find(name);
    return p ? p->value : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
    return Value(name) != 0.0f;
}
float Animator::GetFloat(const std::string& name) const {
    return Value(name);
}
// Rounds to nearest, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Animator::GetInteger(const std::string& name) const {
    return static_cast<int>(std::lround(Value(name)));
}

bool Animator::IsPlaying(const std::string& parameter) const {
    // `states` is sized by Advance, so it can be shorter than `motions` until the next frame;
    // motions without a state count as not playing.
    for (size_t i = 0; i < motions.size() && i < applied.states.size(); ++i) {
        if (motions[i].kind == AnimatorMotion::Kind::State && motions[i].parameter == parameter &&
            applied.states[i].playing) {
            return true;
        }
    }
    return false;
}

float Animator::SquashWeight(const std::string& parameter) const {
    for (size_t i = 0; i < motions.size() && i < applied.states.size(); ++i) {
        if (motions[i].kind == AnimatorMotion::Kind::Squash && motions[i].parameter == parameter) {
            return applied.states[i].weight;
        }
    }
    return 0.0f;
}

Transform& Animator::TargetTransform() const {
    Transform* t = target.Get();
    return t ? *t : GetTransform();
}

void Animator::TakeBack() {
    Transform* on = applied.on.Get();
    if (on) {
        // Only what is still the animator's own write is divided out.
        if (on->LocalScale() == applied.wroteScale) {
            // With a factor of 0.8 a written scale of 1.6 goes back to 2. Scale and rotation are
            // checked separately, so an outside change to one does not keep the other from being
            // restored.
            on->SetLocalScale(on->LocalScale() / applied.scale);
        }
        if (on->LocalRotation() == applied.wroteRotation) {
            on->SetLocalRotation(on->LocalRotation() * glm::inverse(applied.rotation));
        }
    }
    // Back to neutral, so a second call changes nothing.
    applied.scale = glm::vec3(1.0f);
    applied.rotation = glm::quat(1, 0, 0, 0);
    applied.on.Reset();
}

void Animator::ApplyPose(const glm::vec3& scale, const glm::quat& rotation) {
    Transform& want = TargetTransform();
    if (applied.on.Get() != &want) {
        // A new target: the old one goes back to its rest pose first.
        TakeBack();
        applied.on = Ref<Transform>(&want);
        // Taking the current pose as "written", with neutral factors, makes the code below read it
        // as the rest pose.
        applied.wroteScale = want.LocalScale();
        applied.wroteRotation = want.LocalRotation();
    }
    // The rest pose: the current pose without the animator's part, or, when someone else has
    // written since the animator did, their value as it is.
    glm::vec3 restScale = want.LocalScale();
    // Rest 2 with last factor 0.8 was written as 1.6. If 1.6 is still there, the rest is 2 again
    // and a new factor 0.9 gives 1.8. If a script has set 3 meanwhile, 3 becomes the rest and the
    // result is 2.7.
    if (restScale == applied.wroteScale)
        restScale /= applied.scale;
    glm::quat restRotation = want.LocalRotation();
    // The animator's turn was multiplied on the right, so its inverse must go on the right too.
    if (restRotation == applied.wroteRotation)
        restRotation *= glm::inverse(applied.rotation);
    glm::vec3 newScale = restScale * scale;
    glm::quat newRotation = restRotation * rotation;
    if (newScale != want.LocalScale())
        want.SetLocalScale(newScale);
    if (newRotation != want.LocalRotation())
        want.SetLocalRotation(newRotation);
    applied.scale = scale;
    applied.rotation = rotation;
    // Read back from the transform, so the exact comparison next frame is against what it really
    // holds.
    applied.wroteScale = want.LocalScale();
    applied.wroteRotation = want.LocalRotation();
}

void Animator::SetHidden(bool hide) {
    if (hide) {
        std::vector<MeshRenderer*>& renderers = applied.found;
        renderers.clear();
        TargetTransform().Owner().GetComponentsInChildren<MeshRenderer>(renderers, true);
        for (MeshRenderer* r : renderers) {
            // Renderers hidden by someone else are not recorded, so they stay hidden when this
            // animator shows its own again.
            if (r->hidden)
                continue;
            r->hidden = true;
            applied.hidden.emplace_back(r);
        }
    } else {
        for (auto& ref : applied.hidden) {
            if (MeshRenderer* r = ref.Get())
                r->hidden = false;
        }
        applied.hidden.clear();
    }
}

void Animator::Advance(float dt) {
    applied.states.resize(motions.size());
    glm::vec3 scale(1.0f);
    glm::quat turn(1, 0, 0, 0);
    bool hide = false;
    for (size_t i = 0; i < motions.size(); ++i) {
        const AnimatorMotion& m = motions[i];
        MotionState& s = applied.states[i];
        float value = Value(m.parameter);
        switch (m.kind) {
            case AnimatorMotion::Kind::Squash: {
                float goal = value != 0.0f ? 1.0f : 0.0f;
                // The time depends on direction. With attack 0.1 and dt 0.02 the weight climbs 0.2
                // a frame, reaching 1 in about five frames; a time of 0 jumps there at once.
                float span = goal > s.weight ? m.attack : m.release;
                float step = span > 0 ? dt / span : 1.0f;
                s.weight = goal > s.weight ? std::min(goal, s.weight + step)
                                           : std::max(goal, s.weight - step);
                float k = m.amount * s.weight;
                // Amount 0.2 at full weight gives height 0.8 and width 1.1, roughly keeping the
                // volume.
                scale *= glm::vec3(1.0f + k * 0.5f, 1.0f - k, 1.0f + k * 0.5f);
                break;
            }
            case AnimatorMotion::Kind::Stretch: {
                // The sign is dropped, so rising and falling stretch alike. Value 5 at 0.1 per
                // unit would grow by 0.5, but a limit of 0.3 holds it there: height 1.3, width
                // about 0.877, volume unchanged.
                float grow = std::min(std::abs(value) * m.amount, m.limit);
                float across = 1.0f / std::sqrt(1.0f + grow);
                scale *= glm::vec3(across, 1.0f + grow, across);
                break;
            }
            case AnimatorMotion::Kind::Hide:
                if (value != 0.0f)
                    hide = true;
                break;
            case AnimatorMotion::Kind::State: {
                // A run starts at time 0 without adding dt, so its first frame shows no punch.
                // Once started it plays to the end even if the parameter is cleared.
                if (!s.playing && value != 0.0f) {
                    s.playing = true;
                    s.time = 0;
                } else if (s.playing) {
                    s.time += dt;
                    if (s.time >= m.duration) {
                        s.playing = false;
                        s.time = 0;
                        // The callback may destroy this animator; the reference detects that
                        // before any member is touched again.
                        Ref<Component> self(this);
                        if (m.onFinished)
                            m.onFinished();
                        if (!self)
                            return;
                        // Still set: the next pulse starts at once.
                        if (Value(m.parameter) != 0.0f)
                            s.playing = true;
                    }
                }
                if (s.playing) {
                    // The lower bound avoids dividing by zero for a motion with no duration.
                    float t = std::clamp(s.time / std::max(m.duration, 1e-4f), 0.0f, 1.0f);
                    // Half a sine wave, 0 to 1 and back to 0, so a run begins and ends at rest. A
                    // quarter of the way through, the weight is about 0.71.
                    float w = std::sin(glm::pi<float>() * t);
                    scale *= glm::vec3(1.0f) + m.scalePunch * w;
                    turn = turn * rotation::Euler(m.rotationPunch * w);
                }
                break;
            }
        }
    }
    // Several motions multiply: two squashes down to 0.1 make 0.01, which is raised to 0.05 so
    // that dividing it out stays possible.
    ApplyPose(glm::max(scale, glm::vec3(kMinFactor)), turn);
    // While hiding, renderers added under the target since the last frame are hidden too.
    if (hide || !applied.hidden.empty())
        SetHidden(hide);
}

void Animator::FrameUpdate() {
    Advance(Time::DeltaTime());
}

// Motion states are kept, so a run stopped half way goes on from there when frames resume.
void Animator::OnDisable() {
    TakeBack();
    SetHidden(false);
}

void Animator::RemapReferences(const CloneMap& map) {
    map.Remap(target);
}

}  // namespace engine
