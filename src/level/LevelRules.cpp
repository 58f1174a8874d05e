/*
 * Checks a read Tiled map against the names and types the game finds objects by, and words each
 * mismatch for a designer. The set of looked-up names and the lowered-word tables are built once,
 * on first use, in function statics. playerProblem searches the layers recursively through groups.
 * objectProblems judges one object per call, so the caller walks the objects itself.
 */
#include "level/LevelRules.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace fyr_gd::level_rules
{
namespace
{
const char* const ENEMY_PREFIX = "Enemy";
/// The object types the factory builds; any other type is scenery or nothing.
const char* const KNOWN_TYPES[] = {"Sprite", "Collider", "Powerup"};
/// The property that makes a "Sprite" a knight that walks at the player.
const char* const ENEMY_PROPERTY = "InputEnemyIdx";

// Each byte is converted through unsigned char, because std::tolower is undefined for negative
// char values.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const std::set<std::string>& lookedUpNames()
{
    // Built once: the player, "Trigger", "Health", "Speed" and "Enemy1" to "Enemy10", fourteen
    // names in all.
    static const std::set<std::string> NAMES = []
    {
        std::set<std::string> names{PLAYER_NAME, "Trigger", "Health", "Speed"};
        for (int n = 1; n <= STEERED_ENEMIES; ++n)
            names.insert(ENEMY_PREFIX + std::to_string(n));
        return names;
    }();
    return NAMES;
}

/// How messages call an object: by its name and Tiled's ID.
std::string label(const tson::Object& object)
{
    return "Object \"" + object.getName() + "\" (ID " + std::to_string(object.getId()) + ")";
}

/// The known word that text equals in all but letter case, or an empty text. Asked of every object of a
/// map, so the words are lowered once.
template <typename Words> std::string caseTwin(const std::string& text, const Words& words)
{
    // A function static exists once per instantiation and is filled from the words of its first
    // call. So every call with the same Words type must pass the same words. The two callers below
    // use different types: an array for KNOWN_TYPES and a set for lookedUpNames().
    static const std::map<std::string, std::string> LOWERED = [&words]
    {
        std::map<std::string, std::string> byLowered;
        for (const auto& word : words)
            byLowered.emplace(lowered(std::string(word)), std::string(word));
        return byLowered;
    }();
    const auto twin = LOWERED.find(lowered(text));
    // An exact match and a text with no twin both give an empty result. For example, "sprite"
    // gives "Sprite", while "Sprite" and "Door" give an empty text.
    return twin == LOWERED.end() || twin->second == text ? std::string() : twin->second;
}

bool isPlayer(const tson::Object& object)
{
    return object.getName() == PLAYER_NAME && object.getType() == "Sprite";
}

// Recurses into group layers, so a player nested in a group still counts.
bool hasPlayer(const std::vector<tson::Layer>& layers)
{
    return std::any_of(layers.begin(), layers.end(),
                       [](const tson::Layer& layer)
                       {
                           const auto& objects = layer.getObjects();
                           return std::any_of(objects.begin(), objects.end(), isPlayer) ||
                                  hasPlayer(layer.getLayers());
                       });
}
} // namespace

bool isLookedUpByName(const std::string& name)
{
    return lookedUpNames().count(name) != 0;
}

std::string playerProblem(const tson::Map& map)
{
    if (hasPlayer(map.getLayers()))
        return {};
    return "the map has no player: a level needs an object named \"Player0\" of type \"Sprite\" (with the "
           "property \"InputPlayerIdx\" = 0 for the keys to move it) on an object layer";
}

std::vector<std::string> objectProblems(const tson::Object& object)
{
    std::vector<std::string> problems;
    const std::string& name = object.getName();
    // rfind from position 0 tests only the prefix. "Enemy3" is steered; "Enemy11" has the prefix
    // but is not looked up; "enemy3" fails the case-sensitive prefix.
    const bool steeredName = name.rfind(ENEMY_PREFIX, 0) == 0 && isLookedUpByName(name);
    if (object.getType() == "Sprite" && object.getProperties().getProperty(ENEMY_PROPERTY) != nullptr &&
        !steeredName)
        problems.push_back(label(object) + " has \"" + ENEMY_PROPERTY +
                           "\" but is not steered: the run moves only the knights named \"Enemy1\" to "
                           "\"Enemy10\"; rename it to one of those not yet taken");
    // Only a type that differs from a known one in letter case alone is reported. A wholly unknown
    // type yields no line.
    if (const std::string type = caseTwin(object.getType(), KNOWN_TYPES); !type.empty())
        problems.push_back(label(object) + " has the type \"" + object.getType() +
                           "\", which the game does not know and ignores: types are case-sensitive, did you "
                           "mean \"" +
                           type + "\"?");
    // A name like "player0" gets a hint, and one object can collect all three lines.
    if (const std::string known = caseTwin(name, lookedUpNames()); !known.empty())
        problems.push_back(label(object) +
                           " is not found by the game: names are case-sensitive, did you mean \"" + known +
                           "\"?");
    return problems;
}

} // namespace fyr_gd::level_rules
