#pragma once

#include "objects/GameObject.h"
#include "physics/ColliderComponent.h"
#include "physics/RigidBodyComponent.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quagmoor_test
{

/// What a box object is made of, in pixels.
struct BoxDef
{
    std::string id;
    float x = 0;
    float y = 0;
    int width = 32;
    int height = 32;
    b2BodyType type = b2_staticBody;
    bool isSensor = false;
    /// A still object (GameObject::isStill), as the level's walls are.
    bool still = false;
};

/// A game object with a rigid body and one box collider built the way the level's objects are:
/// density 1 for dynamic bodies, 0 otherwise.
std::shared_ptr<fyr_gd::GameObject> makeBoxObject(const BoxDef& def);

/// The body of an object made by makeBoxObject (may be null).
b2Body* bodyOf(const fyr_gd::GameObject& object);

/// Records each contact callback as (self id, other id), in call order.
class ContactLog
{
public:
    /// Registers a recording function on the object's collider.
    void watch(fyr_gd::GameObject& object);

    std::vector<std::pair<std::string, std::string>> calls;
};

} // namespace quagmoor_test
