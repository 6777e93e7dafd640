/*
 * Plays tweens and sequences from one list owned by the manager. The facade builds a tween around
 * a getter and a setter and registers it with its creation time; adding it to a sequence moves it
 * out of the list into that sequence. Once a frame LateFrame passes each active entry its elapsed
 * time, a sequence passes each due item the time since that item's start, and a tween turns its
 * time into eased progress for its track. Entries that end are only flagged, and are destroyed in
 * the sweep that closes LateFrame.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cassert>

namespace engine {

// ---- TweenBase ----

void TweenBase::Complete() {
    // The flag is set and the action moved out before it runs, so a Kill from inside the action
    // returns at once and the action cannot run twice.
    completed = true;
    if (onComplete) {
        auto action = std::move(onComplete);
        onComplete = nullptr;
        action();
    }
}

void TweenBase::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete && !TargetDied()) {
        // A time far beyond the end makes every item of a sequence due, so pending actions run and
        // nested tweens reach their end values in timeline order.
        EvaluateAt(Duration() + 1e9);
        if (!completed) Complete();
    }
    killed = true;
}

// ---- Tween ----

Tween::Tween(std::unique_ptr<Track> t, double d, Ease e)
    : track(std::move(t)), duration(d < 0 ? 0 : d), ease(e == Ease::Default ? Ease::OutQuad : e) {}

Tween& Tween::SetEase(Ease e, float s) {
    // Default is resolved now, so changing the manager's default later leaves this tween alone.
    ease = e == Ease::Default ? Tweens::Manager().defaultEase : e;
    overshoot = s;
    return *this;
}

// Replaces the delay rather than adding to it. Set it before adding the tween to a sequence, which
// reads the duration, delay included, at that moment.
Tween& Tween::SetDelay(double seconds) {
    delay = seconds < 0 ? 0 : seconds;
    return *this;
}

Tween& Tween::SetUnscaled(bool u) {
    // Read only for entries in the manager's own list; a nested tween follows its sequence's
    // clock.
    unscaled = u;
    return *this;
}

Tween& Tween::From() {
    // A second call would swap the two ends back, so it does nothing. The first writes the
    // starting value at once, even when a delay is still to run.
    if (!isFrom && !TargetDied()) {
        isFrom = true;
        track->MakeFrom();
    }
    return *this;
}

bool Tween::EvaluateAt(double t) {
    if (completed || killed) return true;
    // Checked before the track is touched, since its getter and setter may reach into the target.
    if (TargetDied()) {
        killed = true;
        return true;
    }
    if (t < delay) return false;
    if (!started) {
        started = true;
        // The start is read at the first evaluation after the delay, so changes made to the value
        // while waiting are respected.
        if (!isFrom) track->CaptureStart();
    }
    // With delay 1 and duration 2, t = 2 gives 0.5. A zero duration finishes at the first
    // evaluation instead of dividing by zero.
    double p = duration > 0 ? (t - delay) / duration : 1.0;
    if (p >= 1.0) {
        // The end value is written before completion, so the completion action already sees it.
        track->Apply(1.0f);
        Complete();
        return true;
    }
    track->Apply(EasedProgress(static_cast<float>(p)));
    return false;
}

// ---- Sequence ----

std::unique_ptr<TweenBase> Sequence::Adopt(Tween& tween) {
    assert(!tween.nested && "a tween belongs to one sequence");
    // Only ownership moves; the tween keeps its address, so the caller's reference still holds.
    return Tweens::Manager().Detach(tween);
}

void Sequence::Add(double start, std::unique_ptr<TweenBase> tween, std::function<void()> action) {
    double end = start + (tween ? tween->Duration() : 0.0);
    if (tween) tween->nested = true;
    // upper_bound places an item after those with the same start, which keeps insertion order
    // among equals.
    auto pos = std::upper_bound(items.begin(), items.end(), start,
                                [](double s, const Item& item) { return s < item.start; });
    items.insert(pos, Item{start, std::move(tween), std::move(action)});
    // Inserting inside the existing span leaves the length unchanged; only a later end extends it.
    length = std::max(length, end);
}

Sequence& Sequence::Append(Tween& tween) {
    // Taken before Add moves the length. Appending 2 s and then 1 s starts them at 0 and 2;
    // joining 4 s then also starts at 2 and makes the length 6.
    lastAppendStart = length;
    Add(length, Adopt(tween), nullptr);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    Add(lastAppendStart, Adopt(tween), nullptr);
    return *this;
}

Sequence& Sequence::Insert(double at, Tween& tween) {
    Add(at, Adopt(tween), nullptr);
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    // A tween joined after an interval starts together with the interval, not after it.
    lastAppendStart = length;
    length += seconds > 0 ? seconds : 0;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> action) {
    lastAppendStart = length;
    Add(length, nullptr, std::move(action));
    return *this;
}

Sequence& Sequence::InsertCallback(double at, std::function<void()> action) {
    Add(at, nullptr, std::move(action));
    return *this;
}

Sequence& Sequence::SetTarget(Object& linked) {
    target = Ref<Object>(&linked);
    hasTarget = true;
    return *this;
}

Sequence& Sequence::SetUnscaled(bool u) {
    unscaled = u;
    return *this;
}

bool Sequence::EvaluateAt(double t) {
    if (completed || killed) return true;
    // Items are visited in timeline order; an action may kill this sequence.
    for (size_t i = 0; i < items.size() && !killed; ++i) {
        // Checked before each item, because an earlier item may have destroyed the target.
        if (TargetDied()) {
            killed = true;
            return true;
        }
        Item& item = items[i];
        if (item.done || t < item.start) continue;
        if (item.tween) {
            // An item starting at 2 gets local time 3 when t is 5. A nested tween that was killed
            // also reports done, so it does not hold up the sequence.
            item.done = item.tween->EvaluateAt(t - item.start);
        } else {
            // Marked first, so an action that kills this sequence with completion is not run again
            // by the nested evaluation.
            item.done = true;
            if (item.action) item.action();
        }
    }
    if (killed) return true;
    // The length test waits out a trailing interval. An empty sequence passes both tests and
    // completes at its first evaluation.
    if (t >= length && std::all_of(items.begin(), items.end(), [](const Item& i) { return i.done; })) {
        Complete();
        return true;
    }
    return false;
}

// ---- TweenManager ----

TweenManager::TweenManager(Engine& e) : engine(e) { engine.AddSystem(this); }

TweenManager::~TweenManager() { engine.RemoveSystem(this); }

Tween& TweenManager::Register(std::unique_ptr<Tween> tween, Object* target) {
    Tween& ref = *tween;
    if (target) {
        ref.target = Ref<Object>(target);
        ref.hasTarget = true;
    }
    // Both clocks are stamped because SetUnscaled may be called after creation.
    ref.startTime = engine.time.time;
    ref.startUnscaledTime = engine.time.unscaledTime;
    tweens.push_back(std::move(tween));
    return ref;
}

Sequence& TweenManager::NewSequence() {
    auto seq = std::make_unique<Sequence>();
    Sequence& ref = *seq;
    ref.startTime = engine.time.time;
    ref.startUnscaledTime = engine.time.unscaledTime;
    tweens.push_back(std::move(seq));
    return ref;
}

std::unique_ptr<TweenBase> TweenManager::Detach(TweenBase& tween) {
    for (auto& slot : tweens) {
        // The slot stays in place, empty, so indices remain valid if LateFrame is looping; the
        // other loops skip empty slots.
        if (slot.get() == &tween) return std::move(slot);  // the empty slot is swept later
    }
    assert(false && "tween not owned by the manager");
    return nullptr;
}

int TweenManager::Kill(const Object& target, bool complete) {
    int n = 0;
    // Indexed with the size read again each time, because a completion action may add entries and
    // reallocate the list.
    for (size_t i = 0; i < tweens.size(); ++i) {
        TweenBase* t = tweens[i].get();
        if (t && t->IsActive() && t->hasTarget && t->target.Get() == &target) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    // A sequence counts once, whatever it holds.
    for (const auto& t : tweens) n += t && t->IsActive();
    return n;
}

void TweenManager::LateFrame() {
    // Tweens created during this update (by completion actions) wait for the next one.
    const size_t n = tweens.size();
    updating = true;
    for (size_t i = 0; i < n; ++i) {
        TweenBase* t = tweens[i].get();
        if (!t || !t->IsActive()) continue;
        double elapsed = t->unscaled ? engine.time.unscaledTime - t->startUnscaledTime
                                     : engine.time.time - t->startTime;
        t->EvaluateAt(elapsed);
    }
    updating = false;
    // Sweeping after the loop keeps indices steady and never destroys a tween while its own
    // evaluation is running.
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(),
                                [](const auto& t) { return !t || !t->IsActive(); }),
                 tweens.end());
}

// ---- facade ----

TweenManager& Tweens::Manager() { return Engine::Current().Service<TweenManager>(); }

Tween& Tweens::Move(Transform& t, const glm::vec3& end, double d) {
    Ref<Transform> ref(&t);
    return Manager().To<glm::vec3>(
        &t, [ref] { return ref->Position(); }, [ref](const glm::vec3& v) { ref->SetPosition(v); },
        end, d);
}

Tween& Tweens::MoveLocal(Transform& t, const glm::vec3& end, double d) {
    Ref<Transform> ref(&t);
    return Manager().To<glm::vec3>(
        &t, [ref] { return ref->LocalPosition(); },
        [ref](const glm::vec3& v) { ref->SetLocalPosition(v); }, end, d);
}

Tween& Tweens::MoveAxis(Transform& t, int axis, float end, double d) {
    Ref<Transform> ref(&t);
    return Manager().To<float>(
        &t, [ref, axis] { return ref->Position()[axis]; },
        [ref, axis](const float& v) {
            // The position is read afresh at each step and one coordinate replaced, so tweens on
            // different axes can run together.
            glm::vec3 p = ref->Position();
            p[axis] = v;
            ref->SetPosition(p);
        },
        end, d);
}

Tween& Tweens::Scale(Transform& t, const glm::vec3& end, double d) {
    Ref<Transform> ref(&t);
    return Manager().To<glm::vec3>(
        &t, [ref] { return ref->LocalScale(); },
        [ref](const glm::vec3& v) { ref->SetLocalScale(v); }, end, d);
}

Tween& Tweens::Rotate(Transform& t, const glm::quat& end, double d) {
    Ref<Transform> ref(&t);
    // Quaternions are interpolated by slerp and normalized, not component by component.
    return Manager().To<glm::quat>(
        &t, [ref] { return ref->Rotation(); }, [ref](const glm::quat& q) { ref->SetRotation(q); },
        end, d);
}

Tween& Tweens::RotateLocal(Transform& t, const glm::quat& end, double d) {
    Ref<Transform> ref(&t);
    return Manager().To<glm::quat>(
        &t, [ref] { return ref->LocalRotation(); },
        [ref](const glm::quat& q) { ref->SetLocalRotation(q); }, end, d);
}

Tween& Tweens::Float(Object* target, std::function<float()> get,
                     std::function<void(const float&)> set, float end, double d) {
    // With a null target the tween is not tied to an object's life, so whatever the functions
    // capture must outlast it.
    return Manager().To<float>(target, std::move(get), std::move(set), end, d);
}

Sequence& Tweens::NewSequence() { return Manager().NewSequence(); }

Sequence& Tweens::Defer(std::function<void()> action) {
    // The action sits at time 0. Deferred from inside LateFrame, it falls past the entry count
    // taken there and runs next frame.
    return NewSequence().AppendCallback(std::move(action));
}

int Tweens::Kill(const Object& target, bool complete) { return Manager().Kill(target, complete); }

}  // namespace engine
