/*
 * Fixed colours shared by the tile, prop and screen painters, grouped by material: moss and
 * heather, peat and path, water, stone, reeds, bark and the rune glow. Each is an inline constant,
 * so every file that includes the header uses the same object.
 */
#pragma once

#include <SFML/Graphics/Color.hpp>

/// The colours of the moor: every picture draws from these so the level, sprites and screens match.
namespace fyr_gd::assetgen::palette
{
// Dark edge colour used for sprite outlines, wall edges and the title lettering and its drop
// shadow.
inline const sf::Color OUTLINE{22, 18, 26};

inline const sf::Color MOSS_DEEP{38, 56, 36};
inline const sf::Color MOSS_DARK{52, 74, 42};
inline const sf::Color MOSS{70, 94, 50};
inline const sf::Color MOSS_LIGHT{96, 118, 62};
inline const sf::Color MOSS_PALE{130, 146, 80};
inline const sf::Color HEATHER_DARK{86, 56, 88};
inline const sf::Color HEATHER{124, 80, 120};
inline const sf::Color HEATHER_LIGHT{164, 110, 150};
inline const sf::Color FLOWER{222, 206, 120};

inline const sf::Color PEAT_DARK{52, 38, 30};
inline const sf::Color PEAT{78, 58, 40};
inline const sf::Color PATH{118, 98, 68};
inline const sf::Color PATH_LIGHT{146, 124, 88};
inline const sf::Color MUD{62, 50, 38};

inline const sf::Color WATER_DEEP{18, 30, 34};
inline const sf::Color WATER{28, 48, 52};
inline const sf::Color WATER_LIGHT{62, 92, 92};
inline const sf::Color WATER_GLINT{150, 176, 168};

inline const sf::Color STONE_DARK{62, 64, 70};
inline const sf::Color STONE{98, 100, 104};
inline const sf::Color STONE_LIGHT{138, 138, 134};
inline const sf::Color STONE_PALE{172, 170, 160};

inline const sf::Color REED{150, 138, 72};
inline const sf::Color REED_DARK{104, 100, 48};
inline const sf::Color CATTAIL{96, 60, 36};

inline const sf::Color BARK_DARK{46, 36, 34};
inline const sf::Color BARK{74, 60, 52};
inline const sf::Color BARK_LIGHT{108, 92, 78};

inline const sf::Color GLOW{120, 230, 220};
inline const sf::Color GLOW_PALE{206, 252, 240};

// The only entry with an alpha below 255 (110), so it darkens what it is blended over instead of
// replacing it.
inline const sf::Color SHADOW{10, 16, 10, 110};
} // namespace fyr_gd::assetgen::palette
