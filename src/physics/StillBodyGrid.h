#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fyr_gd
{

class RigidBodyComponent;

/// Keeps the walls of a large level in the physics world only near what moves. Box2D walks every body of
/// its world three times in every step, walls included, so a level of tens of thousands of walls would
/// pay for all of them in every frame. A wall far from every moving body cannot be touched before the
/// next step, so it waits outside the world (RigidBodyComponent::park) until a moving body comes within
/// a sector of it. Bodies come back in the order they were announced, so a run plays the same every time.
class StillBodyGrid
{
public:
    /// Side of a sector in metres (1024 pixels). A body moves at most b2_maxTranslation (2 m) in a step,
    /// and the sectors around a moving body's own are in the world before each step, so every wall it can
    /// reach within the step is there.
    static constexpr float SECTOR_METERS = 1024.0f / 30.0f;
    /// A level with at most this many still bodies keeps all of them in the world: walking them costs
    /// little, and its runs meet the walls in the order they always have.
    static constexpr std::size_t WHOLE_LEVEL_BODIES = 2048;

    /// Before a world step: files the still bodies under the sectors their boxes cover (on the first call
    /// after clear()), then brings into the world the bodies of the sectors within one of the sector of a
    /// body of bodies that can move, and parks the others. Does nothing more on a level of at most
    /// WHOLE_LEVEL_BODIES still bodies. A null entry of stillBodies is a body that has left the run; the
    /// list must keep its order and length between calls.
    void follow(const std::vector<RigidBodyComponent*>& stillBodies,
                const std::vector<RigidBodyComponent*>& bodies);

    /// Forgets the sectors, for the next run; parked bodies stay parked until their components go.
    void clear();

private:
    /// A sector's column in the high half, its row in the low half.
    using SectorKey = std::uint64_t;

    static SectorKey keyOf(int x, int y);
    static int sectorOf(float meters);
    void file(const std::vector<RigidBodyComponent*>& stillBodies);
    /// The sectors within one of the sector of each body that can move, sorted.
    static std::vector<SectorKey> sectorsAround(const std::vector<RigidBodyComponent*>& bodies);
    void cover(SectorKey sector, int change, std::vector<std::size_t>& touched);

    bool m_isFiled = false;
    bool m_isWhole = false;
    /// The still bodies (by their index in the manager's list) whose boxes reach into each sector.
    std::unordered_map<SectorKey, std::vector<std::size_t>> m_sectors;
    /// How many sectors now in the world each still body reaches into; a body at 0 is parked. A body
    /// without a box counts 1 for good.
    std::vector<int> m_coverCount;
    /// The sectors now in the world, sorted.
    std::vector<SectorKey> m_inWorld;
};

} // namespace fyr_gd
