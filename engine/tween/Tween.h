#pragma once
// Tweens and sequences, run by the per-engine TweenManager at the frame's tween step (after
// every frame update). A tween is evaluated at (now - its creation time), so it never drifts;
// scaled game time unless it asks for unscaled time. A tween with a target is dropped silently,
// never completed, once the target dies; `Kill(target)` stops every tween of a target without
// completing it.
//
// References returned by the creation functions stay valid until the tween ends; keep a
// `Ref<Tween>` to hold on to one for longer.

#include "engine/core/Engine.h"
#include "engine/tween/Ease.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Sequence;
class TweenManager;

class TweenBase : public Object {
public:
    TweenBase& OnComplete(std::function<void()> action) {
        onComplete = std::move(action);
        return *this;
    }
    // Stops the tween. With complete = true it first jumps to its end and runs its completion.
    void Kill(bool complete = false);
    bool IsActive() const { return !killed && !completed; }
    virtual double Duration() const = 0;  // including the delay
    const Object* Target() const { return hasTarget ? target.Get() : nullptr; }

protected:
    friend class TweenManager;
    friend class Sequence;
    // Evaluates at `localTime` seconds since the tween started playing. Returns true when done.
    virtual bool EvaluateAt(double localTime) = 0;
    bool TargetDied() const { return hasTarget && !target; }
    void Complete();

    Ref<Object> target;
    bool hasTarget = false;
    std::function<void()> onComplete;
    double startTime = 0;          // game time at creation
    double startUnscaledTime = 0;  // unscaled time at creation
    bool unscaled = false;
    bool nested = false;  // owned by a sequence
    bool killed = false;
    bool completed = false;
};

class Tween : public TweenBase {
public:
    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    Tween& SetDelay(double seconds);
    Tween& SetUnscaled(bool unscaledTime = true);
    // Jumps to the value given at creation now and animates back to the value it had.
    Tween& From();
    Tween& OnComplete(std::function<void()> action) {
        TweenBase::OnComplete(std::move(action));
        return *this;
    }
    double Duration() const override { return delay + duration; }
    float EasedProgress(float t) const { return Evaluate(ease, t, overshoot); }

    // A value track: how a tween reads, interpolates and writes its value.
    struct Track {
        virtual ~Track() = default;
        virtual void CaptureStart() = 0;  // start := current value
        virtual void MakeFrom() = 0;      // end := current value, jump to the start
        virtual void Apply(float easedProgress) = 0;
    };
    Tween(std::unique_ptr<Track> track, double duration, Ease ease);

protected:
    bool EvaluateAt(double localTime) override;

private:
    std::unique_ptr<Track> track;
    double duration;
    double delay = 0;
    Ease ease;
    float overshoot = kDefaultOvershoot;
    bool started = false;
    bool isFrom = false;
};

// Tweens, intervals and actions on one timeline.
class Sequence : public TweenBase {
public:
    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);  // starts with the previously appended tween
    Sequence& Insert(double atSeconds, Tween& tween);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> action);
    Sequence& InsertCallback(double atSeconds, std::function<void()> action);
    Sequence& SetTarget(Object& linkedObject);
    Sequence& SetUnscaled(bool unscaledTime = true);
    Sequence& OnComplete(std::function<void()> action) {
        TweenBase::OnComplete(std::move(action));
        return *this;
    }
    double Duration() const override { return length; }

protected:
    bool EvaluateAt(double localTime) override;

private:
    struct Item {
        double start;
        std::unique_ptr<TweenBase> tween;  // or null for an action
        std::function<void()> action;
        bool done = false;
    };
    void Add(double start, std::unique_ptr<TweenBase> tween, std::function<void()> action);
    std::unique_ptr<TweenBase> Adopt(Tween& tween);
    std::vector<Item> items;  // ordered by start, insertion order among equals
    double length = 0;
    double lastAppendStart = 0;
};

class TweenManager : public EngineService, public EngineSystem {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;

    // The program-wide default ease for tweens that name none (OutQuad).
    Ease defaultEase = Ease::OutQuad;

    template <typename T>
    Tween& To(Object* target, std::function<T()> get, std::function<void(const T&)> set, T end,
              double duration);
    Sequence& NewSequence();
    int Kill(const Object& target, bool complete = false);
    size_t ActiveCount() const;

    void LateFrame() override;  // the tween step of the frame

private:
    friend class Sequence;
    Tween& Register(std::unique_ptr<Tween> tween, Object* target);
    std::unique_ptr<TweenBase> Detach(TweenBase& tween);

    Engine& engine;
    std::vector<std::unique_ptr<TweenBase>> tweens;
    bool updating = false;
};

namespace detail {
template <typename T>
T Lerp(const T& a, const T& b, float p) {
    return a + (b - a) * p;
}
template <>
inline glm::quat Lerp(const glm::quat& a, const glm::quat& b, float p) {
    return glm::normalize(glm::slerp(a, b, p));
}

template <typename T>
struct ValueTrack : Tween::Track {
    std::function<T()> get;
    std::function<void(const T&)> set;
    T start{};
    T end{};
    void CaptureStart() override { start = get(); }
    void MakeFrom() override {
        start = end;
        end = get();
        set(start);
    }
    void Apply(float p) override { set(Lerp(start, end, p)); }
};
}  // namespace detail

template <typename T>
Tween& TweenManager::To(Object* target, std::function<T()> get, std::function<void(const T&)> set,
                        T end, double duration) {
    auto track = std::make_unique<detail::ValueTrack<T>>();
    track->get = std::move(get);
    track->set = std::move(set);
    track->end = end;
    return Register(std::make_unique<Tween>(std::move(track), duration, defaultEase), target);
}

// Facade: tweens of transforms and values on the current engine's manager.
class Tweens {
public:
    static TweenManager& Manager();
    static Tween& Move(Transform& t, const glm::vec3& worldEnd, double duration);
    static Tween& MoveLocal(Transform& t, const glm::vec3& localEnd, double duration);
    // One world coordinate: 0 = x, 1 = y, 2 = z.
    static Tween& MoveAxis(Transform& t, int axis, float worldEnd, double duration);
    static Tween& MoveY(Transform& t, float worldEnd, double duration) {
        return MoveAxis(t, 1, worldEnd, duration);
    }
    static Tween& Scale(Transform& t, const glm::vec3& end, double duration);
    static Tween& Rotate(Transform& t, const glm::quat& worldEnd, double duration);
    static Tween& RotateLocal(Transform& t, const glm::quat& localEnd, double duration);
    static Tween& Float(Object* target, std::function<float()> get,
                        std::function<void(const float&)> set, float end, double duration);
    static Sequence& NewSequence();
    // A one-shot deferred action: an otherwise empty sequence with one action, run at the
    // manager's next update (this frame's tween step when called before it).
    static Sequence& Defer(std::function<void()> action);
    static int Kill(const Object& target, bool complete = false);
};

}  // namespace engine
