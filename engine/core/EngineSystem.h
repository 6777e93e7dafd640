#pragma once
// An engine subsystem outside the core (input, physics, tweens, renderer) plugs into the frame
// at fixed points. Systems are called in registration order at each point.

namespace engine {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Step 2: latch this frame's input.
    virtual void ReadInput() {}
    // Step 4, inside each fixed step after every component's fixed step (the physics step and
    // its trigger-enter callbacks).
    virtual void AfterFixedStep(float /*fixedDeltaTime*/) {}
    // Step 6: the tween manager.
    virtual void LateFrame() {}
    // Step 10: draw, then the GUI pass runs.
    virtual void Render() {}
    virtual void AfterGui() {}
};

}  // namespace engine
