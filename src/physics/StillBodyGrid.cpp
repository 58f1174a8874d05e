/*
 * Files each still body under the sectors its bounding box covers, then on each call to follow
 * works out the sectors around the moving bodies and compares them with the previous set. For
 * every sector that left or entered, it lowers or raises the cover count of the bodies filed
 * there, and it parks or unparks the bodies whose count now does or does not reach zero. The
 * sector index, the counts (indexed like the manager's still list) and the sorted set of sectors
 * in the world carry over between calls until clear().
 */
#include "physics/StillBodyGrid.h"

#include "physics/RigidBodyComponent.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace fyr_gd
{

StillBodyGrid::SectorKey StillBodyGrid::keyOf(int x, int y)
{
    // Casting y to uint32 first keeps a negative row's sign bits out of the high half; column -1
    // becomes 0xFFFFFFFF there.
    return (SectorKey{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
}

int StillBodyGrid::sectorOf(float meters)
{
    // Clamped as a double first: a body placed absurdly far away must not overflow the conversion.
    constexpr double LIMIT = 1 << 30;
    // Floor, not truncation: with sectors of about 34.13 m, 40 m gives sector 1 and -5 m gives -1,
    // not 0.
    return static_cast<int>(
        std::clamp(std::floor(static_cast<double>(meters) / SECTOR_METERS), -LIMIT, LIMIT));
}

void StillBodyGrid::file(const std::vector<RigidBodyComponent*>& stillBodies)
{
    m_isFiled = true;
    // A whole level returns before the counts exist; follow returns at once for it too.
    m_isWhole = stillBodies.size() <= WHOLE_LEVEL_BODIES;
    if (m_isWhole)
        return;
    m_coverCount.assign(stillBodies.size(), 0);
    for (std::size_t index = 0; index < stillBodies.size(); ++index)
    {
        const b2Body* body = stillBodies[index] == nullptr ? nullptr : stillBodies[index]->getB2Body();
        // A body without a box is in no sector, so nothing would ever bring it back: it is never parked.
        if (body == nullptr || body->GetFixtureList() == nullptr)
        {
            m_coverCount[index] = 1;
            continue;
        }
        // Starting from a real box instead of an empty one keeps the bounds finite.
        b2AABB box = body->GetFixtureList()->GetAABB(0);
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext())
            for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
                box.Combine(fixture->GetAABB(child));
        // A box crossing a sector edge is listed under every sector it reaches.
        for (int x = sectorOf(box.lowerBound.x); x <= sectorOf(box.upperBound.x); ++x)
            for (int y = sectorOf(box.lowerBound.y); y <= sectorOf(box.upperBound.y); ++y)
                m_sectors[keyOf(x, y)].push_back(index);
    }
}

std::vector<StillBodyGrid::SectorKey>
StillBodyGrid::sectorsAround(const std::vector<RigidBodyComponent*>& bodies)
{
    std::vector<SectorKey> sectors;
    for (const RigidBodyComponent* component : bodies)
    {
        const b2Body* body = component->getB2Body();
        // Static bodies never move, so only kinematic and dynamic ones pull sectors into the
        // world.
        if (body == nullptr || body->GetType() == b2_staticBody)
            continue;
        const b2Vec2 position = body->GetPosition();
        const int x = sectorOf(position.x);
        const int y = sectorOf(position.y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                sectors.push_back(keyOf(x + dx, y + dy));
    }
    std::sort(sectors.begin(), sectors.end());
    sectors.erase(std::unique(sectors.begin(), sectors.end()), sectors.end());
    return sectors;
}

void StillBodyGrid::cover(SectorKey sector, int change, std::vector<std::size_t>& touched)
{
    const auto found = m_sectors.find(sector);
    if (found == m_sectors.end())
        return;
    for (const std::size_t index : found->second)
    {
        // A body reaching two sectors in the world counts 2; losing one leaves 1, so it stays.
        m_coverCount[index] += change;
        touched.push_back(index);
    }
}

void StillBodyGrid::follow(const std::vector<RigidBodyComponent*>& stillBodies,
                           const std::vector<RigidBodyComponent*>& bodies)
{
    const bool isFirst = !m_isFiled;
    if (isFirst)
        file(stillBodies);
    if (m_isWhole)
        return;
    std::vector<SectorKey> inWorld = sectorsAround(bodies);
    // The first call must go on even with no moving bodies, so that every body starts at 0 and is
    // parked.
    if (!isFirst && inWorld == m_inWorld)
        return;

    std::vector<SectorKey> left;
    std::vector<SectorKey> entered;
    // std::set_difference needs both lists sorted; sectorsAround and m_inWorld are.
    std::set_difference(m_inWorld.begin(), m_inWorld.end(), inWorld.begin(), inWorld.end(),
                        std::back_inserter(left));
    std::set_difference(inWorld.begin(), inWorld.end(), m_inWorld.begin(), m_inWorld.end(),
                        std::back_inserter(entered));
    std::vector<std::size_t> touched;
    for (const SectorKey sector : left)
        cover(sector, -1, touched);
    for (const SectorKey sector : entered)
        cover(sector, +1, touched);
    m_inWorld = std::move(inWorld);

    // Every body may change on the first call; after it, only those of the sectors that changed. Taken in
    // the order the bodies were announced, so the world meets them in the same order in every run.
    if (isFirst)
    {
        // Every index once, replacing any duplicates gathered above.
        touched.resize(stillBodies.size());
        for (std::size_t index = 0; index < touched.size(); ++index)
            touched[index] = index;
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const std::size_t index : touched)
    {
        RigidBodyComponent* component = stillBodies[index];
        if (component == nullptr)
            continue;
        // Only a change of state acts, so a body already parked or in the world is left alone.
        if (m_coverCount[index] > 0 && component->isParked())
            component->unpark();
        else if (m_coverCount[index] == 0 && !component->isParked())
            component->park();
    }
}

// Parked bodies are not brought back here.
void StillBodyGrid::clear()
{
    m_isFiled = false;
    m_isWhole = false;
    m_sectors.clear();
    m_coverCount.clear();
    m_inWorld.clear();
}

} // namespace fyr_gd
