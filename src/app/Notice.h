#pragma once

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Clock.hpp>

#include <string>

namespace fyr_gd
{

/// A line of text shown for a moment over every screen, such as the volume after a sound key.
class Notice
{
public:
    /// How long a notice stays.
    static constexpr float SECONDS = 1.5f;

    /// Loads the screens' font; without it no notice is drawn (the screens report the missing font).
    void loadFont();
    /// Shows text from now on, in place of the notice shown before.
    void show(const std::string& text);
    /// A notice is shown now.
    bool isDue() const;
    /// Draws the notice while it is due, near the top of the target's current view.
    void draw(sf::RenderTarget& target) const;
    /// The latest notice shown, whether or not it is still due.
    const std::string& getText() const { return m_text; }

private:
    sf::Font m_font;
    bool m_hasFont = false;
    std::string m_text;
    sf::Clock m_clock;
};

} // namespace fyr_gd
