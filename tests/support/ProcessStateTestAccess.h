#pragma once

#include <new>

namespace fyr_gd
{

class DebugDraw;

/// Puts everything the game keeps for the whole process back as a fresh process has it: the event bus,
/// the input, the power-ups, the debug drawer, the physics world and its queue, the trace profiler and the
/// listener's global volume. The power-ups then draw from a fixed seed (a gameplay state seeds them anew
/// with its run's seed), so a test's places never depend on chance. Run between tests, so none depends on
/// the tests before it.
class ProcessStateTestAccess
{
public:
    static void reset();

    /// Makes the debug drawer anew, as its first use in the current working folder does (it loads its
    /// font then), and returns it.
    static DebugDraw& remakeDebugDraw();

    /// The seed the power-ups draw from after reset().
    static constexpr unsigned POWER_UP_SEED = 1;

private:
    /// Ends the one instance's life and starts a new one in its place, as its first use would: the
    /// references that getInstance() hands out stay valid and see the new object.
    template <typename Instance> static void renew(Instance& instance)
    {
        instance.~Instance();
        new (&instance) Instance();
    }
};

} // namespace fyr_gd
