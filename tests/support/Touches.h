#pragma once
// Records what enters the trigger of the object it is added to, in the order the physics step
// delivers the enters. The entries are weak: an object destroyed since reads as null.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace testing_support {

class Touches : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> others;
    void OnTriggerEnter(engine::Collider& other) override { others.emplace_back(&other.Owner()); }
};

}  // namespace testing_support
