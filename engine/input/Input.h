#pragma once
// Pointer, touches, the Back key and a few keyboard keys (held or pressed this frame). Events are pushed by the platform (SDL), by a script or by
// a test at any time before the frame's input step; the input step latches them, so every
// component sees the same state for the whole frame.
//
// Positions are in pixels with the origin at the top-left corner of the screen, as touch screens
// report them. Touches drive the primary pointer: the first finger down is the pointer.

#include "engine/core/Engine.h"

#include <glm/glm.hpp>

#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace engine {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    glm::vec2 position{0.0f};
    int fingerId = kMouse;  // kMouse for the mouse, else the touch's finger id
    static constexpr int kMouse = -1;
};

// The keyboard keys the engine reports, by their place on the keyboard (a scancode), not by
// the letter the layout prints on them.
enum class Key { Left, Right, Up, Down, A, D, Space, Enter };
inline constexpr int kKeyCount = 8;

struct KeyEvent {
    Key key = Key::Space;
    bool down = true;  // false: released
};

class InputSystem : public EngineService, public EngineSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;

    // Every pointer position enters here: a coordinate is clamped to the screen widened by
    // kScreenMargin of its size on each side (a drag may leave the window; an infinity goes to
    // the edge), and a NaN keeps the pointer's last value, so no driver's or script's wild
    // number (1e300, 3.4e38, NaN) turns the tower by an infinite angle.
    void PushPointer(const PointerEvent& event);
    // The margin around the screen a pointer may reach, as a share of the screen's size.
    static constexpr float kScreenMargin = 1.0f;
    void PushBackKey();
    void PushKey(const KeyEvent& event);

    // A source asked for its events at the start of every input step (a script, a recording
    // player); it receives the number of the frame being read.
    using Source = std::function<void(InputSystem&, uint64_t frame)>;
    void SetSource(Source source) { this->source = std::move(source); }

    // Sees every event as the input step of `frame` latches it (a session recorder).
    struct Observer {
        std::function<void(uint64_t frame, const PointerEvent&)> pointer;
        std::function<void(uint64_t frame)> back;
        std::function<void(uint64_t frame, const KeyEvent&)> key;
    };
    void SetObserver(Observer o) { observer = std::move(o); }

    // Latches the events pushed since the last input step (EngineSystem step 2).
    void ReadInput() override;

    bool PointerDown() const { return downThisFrame; }
    bool PointerHeld() const { return held; }
    bool PointerUp() const { return upThisFrame; }
    glm::vec2 PointerPosition() const { return position; }
    int PointerFingerId() const { return pointerFinger; }
    int TouchCount() const { return static_cast<int>(touches.size()); }
    int FirstTouchFingerId() const { return touches.empty() ? -1 : touches.front().fingerId; }
    glm::vec2 TouchPosition(int index) const { return touches.at(static_cast<size_t>(index)).position; }
    bool BackPressed() const { return backThisFrame; }
    // Held at the end of the frame's events; pressed: went down during them (a press and a
    // release in one frame count as a press that is no longer held).
    bool KeyHeld(Key key) const { return keyHeld[Index(key)]; }
    bool KeyPressed(Key key) const { return keyPressed[Index(key)]; }

private:
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    struct Touch {
        int fingerId;
        glm::vec2 position;
    };
    void Apply(const PointerEvent& event);
    glm::vec2 OnScreen(glm::vec2 position) const;

    Engine& engine;
    Source source;
    Observer observer;
    std::deque<PointerEvent> pending;
    int pendingBack = 0;
    std::vector<KeyEvent> pendingKeys;
    bool keyHeld[kKeyCount] = {};
    bool keyPressed[kKeyCount] = {};
    std::vector<Touch> touches;  // fingers down, in the order they went down
    glm::vec2 position{0.0f};
    int pointerFinger = PointerEvent::kMouse;
    bool held = false;
    bool downThisFrame = false;
    bool upThisFrame = false;
    bool backThisFrame = false;
};

// Events keyed by frame number, fed to the input system as their frames are read. For tests
// and scripted runs.
class ScriptedInput {
public:
    explicit ScriptedInput(InputSystem& input);
    ~ScriptedInput();
    void Pointer(uint64_t frame, PointerEvent::Kind kind, glm::vec2 position,
                 int fingerId = PointerEvent::kMouse);
    void Back(uint64_t frame);
    void KeyAt(uint64_t frame, Key key, bool down);

private:
    struct Entry {
        enum class Kind { Pointer, Back, Key } kind;
        PointerEvent event;
        KeyEvent key;
    };
    InputSystem& input;
    std::multimap<uint64_t, Entry> events;
};

// Facade over the current engine's input.
class Input {
public:
    static bool PointerDown();  // the primary pointer went down this frame
    static bool PointerHeld();
    static bool PointerUp();  // went up this frame
    static glm::vec2 PointerPosition();
    static int PointerFingerId();
    static int TouchCount();
    static int FirstTouchFingerId();  // -1 without touches
    static bool BackPressed();
    static bool KeyHeld(Key key);
    static bool KeyPressed(Key key);
    static InputSystem& System();
};

}  // namespace engine
