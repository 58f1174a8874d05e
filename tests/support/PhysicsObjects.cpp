#include "support/PhysicsObjects.h"

namespace quagmoor_test
{

std::shared_ptr<fyr_gd::GameObject> makeBoxObject(const BoxSpec& spec)
{
    auto object = fyr_gd::GameObject::create(spec.id);
    object->setPosition(spec.x, spec.y);
    auto rigidBody = object->addComponent<fyr_gd::RigidBodyComponent>(spec.type);
    b2PolygonShape shape;
    const float density = spec.type == b2_dynamicBody ? 1.0f : 0.0f;
    b2FixtureDef fixtureDef =
        fyr_gd::ColliderComponent::makeBoxFixtureDef(shape, spec.width, spec.height, density, spec.isSensor);
    object->addComponent<fyr_gd::ColliderComponent>(*rigidBody, fixtureDef);
    return object;
}

b2Body* bodyOf(const fyr_gd::GameObject& object)
{
    return object.getComponent<fyr_gd::RigidBodyComponent>()->getB2Body();
}

void ContactLog::watch(fyr_gd::GameObject& object)
{
    object.getComponent<fyr_gd::ColliderComponent>()->registerOnCollisionFunction(
        [this](fyr_gd::ColliderComponent& self, fyr_gd::ColliderComponent& other)
        { calls.emplace_back(self.getGameObject().getId(), other.getGameObject().getId()); });
}

} // namespace quagmoor_test
