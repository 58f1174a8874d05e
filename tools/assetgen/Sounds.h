#pragma once

#include <string>

namespace fyr_gd::assetgen
{

/// The title and end screen music: a slow, misty 32-second loop in D minor.
bool writeMenuMusic(const std::string& assetsDir);
/// The music of a run: a driving 32-second loop in A minor at 120 beats per minute.
bool writeMainMusic(const std::string& assetsDir);
/// The sound of a knight's blow.
bool writeHitSound(const std::string& assetsDir);
/// The chime of a pick-up.
bool writePickupSound(const std::string& assetsDir);

} // namespace fyr_gd::assetgen
