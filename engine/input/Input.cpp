/*
 * Queues pointer, Back and key events as they are pushed, then turns them into one frame's state
 * in ReadInput. The installed source is asked first, so what it pushes counts in the same frame.
 * Pointer events go one by one through Apply, which keeps both the list of fingers and the single
 * primary pointer. ScriptedInput is such a source, and the static Input calls read the latched
 * state from the current engine's system.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

InputSystem::InputSystem(Engine& e) : engine(e) { engine.AddSystem(this); }

InputSystem::~InputSystem() { engine.RemoveSystem(this); }

glm::vec2 InputSystem::OnScreen(glm::vec2 p) const {
    const auto clamp = [](float v, float fallback, int size) {
        // NaN needs its own test because std::clamp would hand it back unchanged. The fallback is
        // the position last applied, not one still waiting in the queue.
        if (std::isnan(v))
            return fallback;
        const float extent = static_cast<float>(size);
        // With a margin of 1, a screen 1080 pixels wide allows x from -1080 to 2160.
        return std::clamp(v, -kScreenMargin * extent, (1.0f + kScreenMargin) * extent);
    };
    return {clamp(p.x, position.x, engine.screenWidth),
            clamp(p.y, position.y, engine.screenHeight)};
}

void InputSystem::PushPointer(const PointerEvent& event) {
    PointerEvent onScreen = event;
    onScreen.position = OnScreen(event.position);
    pending.push_back(onScreen);
}

void InputSystem::PushBackKey() { ++pendingBack; }

void InputSystem::PushKey(const KeyEvent& event) {
    // Key values index the held and pressed arrays, so others are dropped here. A negative value
    // becomes a huge size_t and fails the same test.
    if (Index(event.key) < static_cast<size_t>(kKeyCount))
        pendingKeys.push_back(event);
}

void InputSystem::ReadInput() {
    if (source) source(*this, engine.time.frameCount);
    downThisFrame = false;
    upThisFrame = false;
    backThisFrame = pendingBack > 0;
    const uint64_t frame = engine.time.frameCount;
    if (observer.back) {
        // Two presses in one frame reach the observer twice but read as a single BackPressed.
        for (int i = 0; i < pendingBack; ++i) observer.back(frame);
    }
    pendingBack = 0;
    std::fill(std::begin(keyPressed), std::end(keyPressed), false);
    for (const KeyEvent& k : pendingKeys) {
        if (observer.key) observer.key(frame, k);
        // Only a change from up to down is a press, so repeated down events for a held key are
        // not. This must run before keyHeld is overwritten on the next line.
        if (k.down && !keyHeld[Index(k.key)]) keyPressed[Index(k.key)] = true;
        keyHeld[Index(k.key)] = k.down;
    }
    pendingKeys.clear();
    while (!pending.empty()) {
        PointerEvent e = pending.front();
        // The event is copied and removed before the observer runs, so a pointer event pushed from
        // there is still handled in this loop.
        pending.pop_front();
        if (observer.pointer) observer.pointer(frame, e);
        Apply(e);
    }
}

void InputSystem::Apply(const PointerEvent& e) {
    const bool isTouch = e.fingerId != PointerEvent::kMouse;
    if (isTouch) {
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const Touch& t) { return t.fingerId == e.fingerId; });
        // The finger list is updated before the primary pointer is considered: if finger 5 holds
        // the pointer and finger 7 goes down, TouchCount becomes 2 while the pointer stays with 5.
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                if (it == touches.end()) touches.push_back({e.fingerId, e.position});
                break;
            case PointerEvent::Kind::Move:
                if (it != touches.end()) it->position = e.position;
                break;
            case PointerEvent::Kind::Up:
                if (it != touches.end()) touches.erase(it);
                break;
        }
        // Only the finger that holds the primary pointer (or the first finger when nothing does)
        // moves it.
        if (held && pointerFinger != e.fingerId) return;
    } else if (held && pointerFinger != PointerEvent::kMouse) {
        return;  // a finger holds the pointer
    }
    switch (e.kind) {
        case PointerEvent::Kind::Down:
            // A second Down while held moves the pointer without reporting a new press.
            if (!held) {
                held = true;
                downThisFrame = true;
                pointerFinger = e.fingerId;
            }
            position = e.position;
            break;
        case PointerEvent::Kind::Move:
            position = e.position;
            break;
        case PointerEvent::Kind::Up:
            // An Up with nothing held only moves the pointer. A Down and Up in the same frame set
            // both edge flags and leave held false.
            if (held) {
                held = false;
                upThisFrame = true;
            }
            position = e.position;
            break;
    }
}

ScriptedInput::ScriptedInput(InputSystem& in) : input(in) {
    input.SetSource([this](InputSystem& target, uint64_t frame) {
        // Only entries for exactly this frame are taken, in the order they were added, and then
        // erased.
        auto [begin, end] = events.equal_range(frame);
        for (auto it = begin; it != end; ++it) {
            switch (it->second.kind) {
                case Entry::Kind::Back: target.PushBackKey(); break;
                case Entry::Kind::Key: target.PushKey(it->second.key); break;
                case Entry::Kind::Pointer: target.PushPointer(it->second.event); break;
            }
        }
        events.erase(begin, end);
    });
}

// The source captured this object, so it must not outlive it; the input system in turn must still
// exist here.
ScriptedInput::~ScriptedInput() { input.SetSource(nullptr); }

void ScriptedInput::Pointer(uint64_t frame, PointerEvent::Kind kind, glm::vec2 position,
                            int fingerId) {
    events.emplace(frame, Entry{Entry::Kind::Pointer, PointerEvent{kind, position, fingerId}, {}});
}

void ScriptedInput::Back(uint64_t frame) { events.emplace(frame, Entry{Entry::Kind::Back, {}, {}}); }

void ScriptedInput::KeyAt(uint64_t frame, Key key, bool down) {
    events.emplace(frame, Entry{Entry::Kind::Key, {}, KeyEvent{key, down}});
}

InputSystem& Input::System() { return Engine::Current().Service<InputSystem>(); }
bool Input::PointerDown() { return System().PointerDown(); }
bool Input::PointerHeld() { return System().PointerHeld(); }
bool Input::PointerUp() { return System().PointerUp(); }
glm::vec2 Input::PointerPosition() { return System().PointerPosition(); }
int Input::PointerFingerId() { return System().PointerFingerId(); }
int Input::TouchCount() { return System().TouchCount(); }
int Input::FirstTouchFingerId() { return System().FirstTouchFingerId(); }
bool Input::BackPressed() { return System().BackPressed(); }
bool Input::KeyHeld(Key key) { return System().KeyHeld(key); }
bool Input::KeyPressed(Key key) { return System().KeyPressed(key); }

}  // namespace engine
