#pragma once
// An animation controller: named bool, float and int parameters drive small procedural motions
// of a target transform (its own object's by default) and of the renderers below it:
//  - squash: while a bool is true, the target flattens (y shrinks, x and z widen), easing in
//    over `attack` seconds and back over `release` seconds;
//  - stretch: the target lengthens along y with the absolute value of a float;
//  - hide: while a bool is true, every mesh renderer in the target's hierarchy is hidden;
//  - state: while a bool (or a non-zero int) is set, a pulse of `duration` seconds plays
//    (scale and rotation swell and settle), then `onFinished` runs; it repeats while the
//    parameter stays set.
// The motions change the target's pose relative to its rest pose, which is whatever the game or a
// tween last wrote to it, so those keep working side by side. Disabling the animator takes its
// changes back (pose restored, renderers shown) and freezes its motions.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

class MeshRenderer;
class Transform;

enum class AnimatorParameterType { Bool, Float, Int };

struct AnimatorMotion {
    enum class Kind { Squash, Stretch, Hide, State };
    Kind kind = Kind::Squash;
    std::string parameter;
    float amount = 0.3f;            // squash: flattening at full weight; stretch: growth per unit
    float limit = 0.4f;             // stretch: largest growth
    float attack = 0.05f;           // squash: seconds to full weight
    float release = 0.2f;           // squash: seconds back to rest
    float duration = 0.5f;          // state: seconds of one pulse
    glm::vec3 scalePunch{0.25f};    // state: extra scale at the pulse's peak
    glm::vec3 rotationPunch{0.0f};  // state: Euler degrees at the peak
    std::function<void()> onFinished;  // state: after each pulse

    static AnimatorMotion Squash(std::string parameter, float amount = 0.3f, float attack = 0.05f,
                                 float release = 0.2f);
    static AnimatorMotion Stretch(std::string parameter, float perUnit = 0.03f, float limit = 0.4f);
    static AnimatorMotion Hide(std::string parameter);
    static AnimatorMotion State(std::string parameter, float duration = 0.5f,
                                glm::vec3 scalePunch = glm::vec3(0.25f),
                                glm::vec3 rotationPunch = glm::vec3(0.0f),
                                std::function<void()> onFinished = {});
};

class Animator : public Component {
public:
    // The transform moved by the motions; null: the animator's own object.
    Ref<Transform> target;

    // Adds a motion and declares its parameter (bool, or float for stretch).
    Animator& Add(AnimatorMotion motion);
    // Declares a parameter; setting an undeclared one declares it with a warning.
    void AddParameter(const std::string& name, AnimatorParameterType type);
    bool HasParameter(const std::string& name) const;

    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;

    // A state motion on `parameter` is playing its pulse.
    bool IsPlaying(const std::string& parameter) const;
    // Weight in [0, 1] of the squash motion on `parameter` (0 without one).
    float SquashWeight(const std::string& parameter) const;

    // Advances every motion by `seconds` and applies the pose (the frame update does this).
    void Advance(float seconds);

    void FrameUpdate() override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;

private:
    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        float value = 0;
    };
    struct MotionState {
        float weight = 0;      // squash
        float time = 0;        // state: seconds into the pulse
        bool playing = false;  // state
        bool hiding = false;   // hide
    };
    // Changes applied to the target and renderers; a copy of the component starts clean.
    struct Applied {
        Applied() = default;
        Applied(const Applied&) {}
        Applied& operator=(const Applied&) { return *this; }
        glm::vec3 scale{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        // What the animator last wrote: a different value means someone else wrote since, and
        // that value is the new rest pose.
        glm::vec3 wroteScale{1.0f};
        glm::quat wroteRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Ref<Transform> on;
        std::vector<Ref<MeshRenderer>> hidden;
        std::vector<MotionState> states;
        std::vector<MeshRenderer*> found;  // reused while hiding
    };

    Parameter* Find(const std::string& name);
    const Parameter* Find(const std::string& name) const;
    float Value(const std::string& name) const;
    Parameter& Declare(const std::string& name, AnimatorParameterType type, bool warn);
    Transform& TargetTransform() const;
    void ApplyPose(const glm::vec3& scale, const glm::quat& rotation);
    void TakeBack();
    void SetHidden(bool hide);

    std::vector<Parameter> parameters;
    std::vector<AnimatorMotion> motions;
    Applied applied;
};

}  // namespace engine
