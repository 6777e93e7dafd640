/*
 * Turns SDL events into pointer and key events for the input system, remembering which fingers,
 * mouse button and keys are down. That memory lets Translate drop repeats and stray releases, and
 * lets ReleaseAll lift whatever is still held. SetSizes has to run before positions are
 * translated, and again when the window's size changes, because both scales come from it.
 */
#include "engine/platform/SdlEventTranslator.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace engine {
namespace {

// Maps by scancode, the key's physical place, so A and D stay where they are on any keyboard
// layout.
std::optional<Key> EngineKey(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        default:
            return std::nullopt;
    }
}

}  // namespace

static_assert(std::is_same_v<SDL_FingerID, int64_t>,
              "finger ids are kept as int64_t in the header");

void SdlEventTranslator::SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // At least 1, so a window of size zero cannot cause a division by zero. With an 800x600 window
    // and a 1600x1200 drawable the scale is 2, and a click at (100, 50) becomes (200, 100).
    glm::vec2 w = glm::max(glm::vec2(windowSize), glm::vec2(1.0f));
    drawable = glm::max(glm::vec2(drawableSize), glm::vec2(1.0f));
    mouseScale = drawable / w;
}

void SdlEventTranslator::Push(PointerEvent::Kind kind, glm::vec2 position, int fingerId) {
    PointerEvent e;
    e.kind = kind;
    e.position = position;
    e.fingerId = fingerId;
    input.PushPointer(e);
}

// Finds the small id of a held finger. For an unknown one it returns -1, or adds an entry when
// allocate is set.
int SdlEventTranslator::FingerFor(int64_t sdlId, bool allocate) {
    for (const Finger& f : fingers) {
        if (f.sdlId == sdlId)
            return f.id;
    }
    if (!allocate)
        return -1;
    // The smallest id no held finger uses.
    int id = 0;
    // With ids 0 and 2 held, the next finger gets 1.
    while (
        std::any_of(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == id; })) {
        ++id;
    }
    fingers.push_back({sdlId, id, {}});
    return id;
}

bool SdlEventTranslator::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
                // A mouse event made from a touch counts as handled and goes no further; another
                // mouse button is reported as not input.
                return e.button.which == SDL_TOUCH_MOUSEID;
            }
            glm::vec2 p = glm::vec2(e.button.x, e.button.y) * mouseScale;
            mousePosition = p;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // This also swallows a release with no press before it, such as the real one that
            // arrives after ReleaseAll.
            if (down == mouseHeld)
                return true;  // a repeat of the state we are in
            mouseHeld = down;
            Push(down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, p, PointerEvent::kMouse);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                return true;
            mousePosition = glm::vec2(e.motion.x, e.motion.y) * mouseScale;
            Push(PointerEvent::Kind::Move, mousePosition, PointerEvent::kMouse);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                return true;
            // SDL gives finger positions as fractions of the window, so they scale by the drawable
            // size and not by mouseScale.
            glm::vec2 p = glm::vec2(e.tfinger.x, e.tfinger.y) * drawable;
            if (e.type == SDL_FINGERDOWN) {
                if (FingerFor(e.tfinger.fingerId, false) >= 0)
                    return true;  // already down
                int id = FingerFor(e.tfinger.fingerId, true);
                // FingerFor has just appended this finger, so it is the last entry.
                fingers.back().position = p;
                Push(PointerEvent::Kind::Down, p, id);
            } else {
                int id = FingerFor(e.tfinger.fingerId, false);
                if (id < 0)
                    return true;  // a finger we never saw go down
                if (e.type == SDL_FINGERMOTION) {
                    for (Finger& f : fingers) {
                        if (f.id == id)
                            f.position = p;
                    }
                    Push(PointerEvent::Kind::Move, p, id);
                } else {
                    Push(PointerEvent::Kind::Up, p, id);
                    fingers.erase(std::find_if(fingers.begin(), fingers.end(),
                                               [&](const Finger& f) { return f.id == id; }));
                }
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.repeat)
                return false;
            // The Back key is one event per press with no held state; its release falls through to
            // the key lookup, which does not know it.
            if (down && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                         e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
                input.PushBackKey();
                return true;
            }
            const std::optional<Key> key = EngineKey(e.key.keysym.scancode);
            if (!key)
                return false;
            bool& held = keysHeld[static_cast<size_t>(*key)];
            // Only a change of state is passed on. Return and keypad Enter share one entry, so
            // pressing the second while the first is held pushes nothing.
            if (held != down) {
                held = down;
                input.PushKey({*key, down});
            }
            return true;
        }
        default:
            return false;
    }
}

void SdlEventTranslator::ReleaseAll() {
    // Each finger lifts at its last known position, as there is no event here to supply one.
    for (const Finger& f : fingers)
        Push(PointerEvent::Kind::Up, f.position, f.id);
    // Once forgotten, a finger's later motion or release from SDL finds no id and is dropped, so
    // it is not lifted twice.
    fingers.clear();
    if (mouseHeld) {
        mouseHeld = false;
        Push(PointerEvent::Kind::Up, mousePosition, PointerEvent::kMouse);
    }
    for (int k = 0; k < kKeyCount; ++k) {
        if (keysHeld[k]) {
            keysHeld[k] = false;
            input.PushKey({static_cast<Key>(k), false});
        }
    }
}

}  // namespace engine
