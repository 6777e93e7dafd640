/*
 * Passes the screen size through to the current engine, with SetSize raising zero or negative
 * sides to 1.
 */
#include "engine/core/Screen.h"

#include "engine/core/Engine.h"

namespace engine {

int Screen::Width() { return Engine::Current().screenWidth; }
int Screen::Height() { return Engine::Current().screenHeight; }
void Screen::SetSize(int width, int height) {
    Engine& e = Engine::Current();
    e.screenWidth = width > 0 ? width : 1;
    e.screenHeight = height > 0 ? height : 1;
}

}  // namespace engine
