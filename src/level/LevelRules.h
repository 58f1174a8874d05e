#pragma once

#include "level/TiledMap.h"

#include <string>
#include <vector>

/// The rules a map must follow to be a level of the game, beyond being a Tiled map: the names and types the
/// game finds its objects by. The manual page and --help tell designers the same.
namespace fyr_gd::level_rules
{

/// The name the run finds the player by, on an object of type "Sprite".
constexpr const char* PLAYER_NAME = "Player0";
/// The run steers the knights "Enemy1" .. "Enemy10" by name.
constexpr int STEERED_ENEMIES = 10;

/// Whether the game looks objects of this name up (the player, the knights it steers, the trigger, the
/// power-up templates): of several objects with one of these names only the last one counts.
bool isLookedUpByName(const std::string& name);

/// Why map holds no player a run can play, naming what is missing; empty when it has one.
std::string playerProblem(const tson::Map& map);

/// What a designer should hear about object, each a line without its end: a knight the run never steers,
/// and a type or name that differs from one the game knows only in letter case.
std::vector<std::string> objectProblems(const tson::Object& object);

} // namespace fyr_gd::level_rules
