#pragma once
// Input as SDL delivers it to the game's window, for the window tests of this folder: events go
// to the current GL window, at window pixels (the offscreen window's pixels are its drawable's).

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

namespace bridge_window_test {

// A left click: the button goes down and up at `at`.
inline void PushClick(glm::vec2 at) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        SDL_PushEvent(&e);
    }
}

}  // namespace bridge_window_test
