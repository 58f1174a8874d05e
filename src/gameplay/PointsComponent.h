#pragma once

#include "objects/IComponent.h"

namespace fyr_gd
{

/// The player's points of the current run; they only grow (movement, the "Speed" power-up).
class PointsComponent : public IComponent
{
public:
    PointsComponent(GameObject& gameObject, int points) : IComponent(gameObject), m_points(points) {}

    /// Read and written directly by the gameplay state, the power-ups and the HUD.
    int m_points;
};

} // namespace fyr_gd
