#pragma once
// Controls of the scene's screens and menus, and the wiring that reaches their components from
// clicks and from scripted runs. A binding holds a weak handle: a click or call that outlives
// its component does nothing (a call says so).

#include "engine/core/Engine.h"
#include "engine/script/DebugRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Controls {

// A coloured control on `o` with a centred caption (a child "caption") of `fontSize`; `click`
// is bound to its click. `sprite` shapes the control (null: a plain rectangle).
engine::Button& Control(engine::SceneObject& o, const char* caption, glm::vec4 color,
                        std::function<void()> click,
                        std::shared_ptr<engine::Sprite> sprite = nullptr, int fontSize = 20);

// A click that runs `operation` on `component` while it exists.
template <typename T>
std::function<void()> Bind(T& component, void (T::*operation)()) {
    engine::Ref<T> ref(&component);
    return [ref, operation] {
        if (T* c = ref.Get())
            (c->*operation)();
    };
}

// Whether a parameterless call was given no arguments (none, or an empty list).
inline bool NoArguments(const nlohmann::json& args) {
    return args.is_null() || (args.is_array() && args.empty());
}

// A scripted call of one parameterless operation of this scene's component.
template <typename T>
void RegisterCall(const char* name, const char* help, T& component, void (T::*operation)()) {
    engine::Ref<T> ref(&component);
    engine::Engine::Current().Service<engine::DebugRegistry>().RegisterCall(
        name, help, [ref, operation](const nlohmann::json& args) -> std::string {
            T* c = ref.Get();
            if (!c)
                return "the scene has no such component";
            if (!NoArguments(args))
                return "takes no arguments";
            (c->*operation)();
            return {};
        });
}

}  // namespace Controls
