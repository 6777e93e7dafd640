#pragma once
// Turns SDL's mouse, touch and key events into the engine's input events. Positions become
// drawable pixels (top-left origin) so they match the screen size the engine sees. SDL's
// synthetic duplicates are dropped: mouse events made from touches (which ==
// SDL_TOUCH_MOUSEID) and touch events made from the mouse (touchId == SDL_MOUSE_TOUCHID).
// Finger ids become small numbers (0, 1, ...) reused once a finger lifts. Escape and the
// Android Back key are the Back key. The arrow keys, A, D, Space and Enter (either one) are the
// engine's keys, held until released; a key's auto-repeat is not a new press.

#include "engine/input/Input.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

// SDL's event type; SDL itself stays in SdlEventTranslator.cpp (callers that make events
// include SDL themselves).
union SDL_Event;

namespace engine {

class SdlEventTranslator {
public:
    explicit SdlEventTranslator(InputSystem& input) : input(input) {}

    // Window size in screen units and drawable size in pixels (they differ on high-DPI).
    void SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize);
    // Returns true when the event was input (and has been passed on).
    bool Translate(const SDL_Event& event);
    // Lifts every held pointer and key (focus lost, window hidden) so nothing stays pressed.
    void ReleaseAll();

    int HeldFingers() const { return static_cast<int>(fingers.size()); }

private:
    int FingerFor(int64_t sdlId, bool allocate);  // sdlId: an SDL_FingerID
    void Push(PointerEvent::Kind kind, glm::vec2 position, int fingerId);

    InputSystem& input;
    glm::vec2 mouseScale{1.0f};  // drawable pixels per window unit
    glm::vec2 drawable{1.0f};
    struct Finger {
        int64_t sdlId;  // SDL_FingerID
        int id;
        glm::vec2 position;
    };
    std::vector<Finger> fingers;
    bool mouseHeld = false;
    bool keysHeld[kKeyCount] = {};
    glm::vec2 mousePosition{0.0f};
};

}  // namespace engine
