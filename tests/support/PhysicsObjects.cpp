/*
 * Builds Box2D-backed game objects for physics tests and records their collisions. makeBoxObject
 * gives an object a rigid body and one box collider, bodyOf reaches that body, and ContactLog
 * appends (self, other) id pairs from the collider's callback.
 */
#include "support/PhysicsObjects.h"

namespace quagmoor_test
{

std::shared_ptr<fyr_gd::GameObject> makeBoxObject(const BoxDef& def)
{
    auto object = fyr_gd::GameObject::create(def.id);
    object->setPosition(def.x, def.y);
    object->setStill(def.still);
    auto rigidBody = object->addComponent<fyr_gd::RigidBodyComponent>(def.type);
    b2PolygonShape shape;
    // Static and kinematic bodies get density 0; only dynamic bodies get mass, from density 1.
    const float density = def.type == b2_dynamicBody ? 1.0f : 0.0f;
    b2FixtureDef fixtureDef =
        fyr_gd::ColliderComponent::makeBoxFixtureDef(shape, def.width, def.height, density, def.isSensor);
    object->addComponent<fyr_gd::ColliderComponent>(*rigidBody, fixtureDef);
    return object;
}

b2Body* bodyOf(const fyr_gd::GameObject& object)
{
    return object.getComponent<fyr_gd::RigidBodyComponent>()->getB2Body();
}

void ContactLog::watch(fyr_gd::GameObject& object)
{
    // The callback captures this, so the log must outlive the object's collider.
    object.getComponent<fyr_gd::ColliderComponent>()->registerOnCollisionFunction(
        [this](fyr_gd::ColliderComponent& self, fyr_gd::ColliderComponent& other)
        { calls.emplace_back(self.getGameObject().getId(), other.getGameObject().getId()); });
}

} // namespace quagmoor_test
