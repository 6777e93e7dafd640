#include "game/hero/rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void rotate::FixedStep() {
    const float dt = engine::Time::DeltaTime();
    // Euler angles in the engine's convention apply z first, then x, then y.
    GetTransform().Rotate(glm::vec3(speedX, speedY, speedZ) * dt, engine::Space::Self);
}
