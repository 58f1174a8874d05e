/*
 * The Options screen: a MenuList of seven lines over a TitleBackdrop, with a slider and its number
 * drawn right of each of the three volume lines. init keeps the window's current view and lays the
 * list and backdrop out on it. update restores that view, turns slider clicks and left or right
 * into volume changes through IOptions, steers the list, carries out a chosen line and rewrites
 * the switch labels. draw records the view it drew with in m_pointerView, through which the next
 * update maps pointer pixels. No value is cached: every frame reads them back from IOptions.
 */
#include "screens/OptionsState.h"

// The screens draw into the game's window and put their widgets into its GUI.
#include "app/Game.h"

#include "core/SoundMix.h"
#include "core/TraceProfiler.h"
#include "input/Controls.h"
#include "input/InputManager.h"
#include "input/Pointer.h"
#include "screens/GameStateManager.h"
#include "screens/Hud.h"
#include "screens/IOptions.h"
#include "screens/ScreenAssets.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Err.hpp>

#include <algorithm>
#include <cmath>

namespace fyr_gd
{

namespace
{
const char* const TITLE = "Options";
constexpr float TITLE_FROM_TOP = 60.f;
constexpr unsigned int TITLE_SIZE = 40;
/// The column of lines stands left of the middle, the sliders to its right.
constexpr float COLUMN_SHIFT = -130.f;
constexpr float LIST_TOP = 150.f;
constexpr float LIST_SPACING = 52.f;
constexpr unsigned int LIST_SIZE = 26;
constexpr float SLIDER_LEFT = 440.f;
constexpr float SLIDER_WIDTH = 230.f;
constexpr float SLIDER_HEIGHT = 14.f;
constexpr float VALUE_GAP = 14.f;
constexpr unsigned int VALUE_SIZE = 20;
const sf::Color SLIDER_EMPTY(70, 62, 90);
const sf::Color SLIDER_FULL(255, 214, 102);

std::size_t indexOf(OptionsState::Line line)
{
    return static_cast<std::size_t>(line);
}

const char* onOff(bool on)
{
    return on ? "on" : "off";
}
} // namespace

OptionsState::OptionsState(GameStateManager* gameStateManager, Game* game, IOptions& options)
    : GameState(gameStateManager, game), m_options(options)
{
    // The order must match Line, because indexOf casts a Line to an index and update casts the
    // selection back; the Sound and Full screen labels are replaced by refreshLabels.
    m_menu.setItems(
        {{"Volume"}, {"Music"}, {"Effects"}, {"Sound"}, {"Full screen"}, {"Reset to defaults"}, {"Back"}});
}

void OptionsState::init()
{
    ProfileScope scope("fyr_gd::OptionsState::init");
    // Every entry starts on Volume, whatever was selected when the screen was left.
    m_menu.select(0);
    sf::RenderWindow& window = m_game->getWindow();
    m_view = window.getView();
    // Until the first draw records one, clicks are mapped through the screen's own view.
    m_pointerView = m_view;
    m_menu.layOut(m_view, LIST_TOP, LIST_SPACING, LIST_SIZE, COLUMN_SHIFT);
    m_backdrop.load(m_view);
    // m_hasFont decides whether draw shows more than the backdrop.
    loadScreenFont(m_font, m_hasFont);
    refreshLabels();
    if (m_music.openFromFile(MENU_MUSIC_FILE))
    {
        m_music.setLoop(true);
        // Set before play, so the music starts at the mix's volume rather than at full.
        m_music.setVolume(SoundMix::getInstance().getMusicVolume());
        m_music.play();
    }
}

void OptionsState::exit()
{
    m_music.stop();
}

// Empty for every line but the three sliders; update uses that to decide whether left and right
// apply.
std::optional<int> OptionsState::volumeOf(Line line) const
{
    switch (line)
    {
    case Line::Volume:
        return m_options.getVolume();
    case Line::Music:
        return m_options.getMusicVolume();
    case Line::Effects:
        return m_options.getEffectsVolume();
    default:
        return std::nullopt;
    }
}

void OptionsState::setVolume(Line line, int volume)
{
    // A step past either end stops at 0 or MAX_PERCENT; lines without a slider are ignored.
    volume = std::clamp(volume, 0, SoundMix::MAX_PERCENT);
    if (line == Line::Volume)
        m_options.setVolume(volume);
    else if (line == Line::Music)
        m_options.setMusicVolume(volume);
    else if (line == Line::Effects)
        m_options.setEffectsVolume(volume);
}

sf::FloatRect OptionsState::sliderBox(Line line) const
{
    const float top = m_view.getCenter().y - m_view.getSize().y * 0.5f;
    const float left = m_view.getCenter().x - m_view.getSize().x * 0.5f;
    // Matches layOut's rule that line i's middle lies LIST_TOP + i × LIST_SPACING below the view's
    // top: for Music (index 1) that is 202, so the bar spans 195 to 209 and starts 440 pixels from
    // the left edge.
    const float middle = top + LIST_TOP + LIST_SPACING * static_cast<float>(indexOf(line));
    return {left + SLIDER_LEFT, middle - SLIDER_HEIGHT * 0.5f, SLIDER_WIDTH, SLIDER_HEIGHT};
}

void OptionsState::choose(Line line)
{
    switch (line)
    {
    case Line::Sound:
        m_options.setMuted(!m_options.isMuted());
        break;
    case Line::FullScreen:
        m_options.setFullScreen(!m_options.isFullScreen());
        break;
    case Line::Reset:
        m_options.resetToDefaults();
        break;
    case Line::Back:
        m_gameStateManager->setState("MenuState");
        break;
    // Choosing a volume line does nothing; only left, right and clicks change it.
    default:
        break;
    }
}

void OptionsState::update(float)
{
    ProfileScope scope("fyr_gd::OptionsState::update");
    m_music.setVolume(SoundMix::getInstance().getMusicVolume());
    sf::RenderWindow& window = m_game->getWindow();
    window.setView(m_view);
    const InputManager& input = InputManager::getInstance();
    // Returning here means no click, steering or volume key is handled in the frame that leaves.
    if (input.isKeyPressed("Exit", 0))
    {
        m_gameStateManager->setState("MenuState");
        return;
    }
    // A click on a slider sets its volume where it was clicked, in whole steps.
    if (const std::optional<sf::Vector2i>& click = Pointer::getInstance().getClick())
    {
        const sf::Vector2f point = window.mapPixelToCoords(*click, m_pointerView);
        for (const Line line : {Line::Volume, Line::Music, Line::Effects})
        {
            sf::FloatRect box = sliderBox(line);
            // Widens the box to the whole line, keeping its middle: for Music the top moves from
            // 195 up by 26 − 7 = 19 to 176 and the height becomes 52, so the box spans 176 to 228
            // while keeping the bar's width.
            box.top -= LIST_SPACING * 0.5f - box.height * 0.5f;
            box.height = LIST_SPACING;
            if (!box.contains(point))
                continue;
            // share runs from 0 at the bar's left end towards 1 at its right; with MAX_PERCENT at
            // 100, a click 0.37 across gives lround(3.7) = 4 steps, so 40.
            const float share = (point.x - box.left) / box.width;
            setVolume(line, static_cast<int>(std::lround(share * SoundMix::MAX_PERCENT / STEP)) * STEP);
            // The clicked slider becomes the selection, so left and right then move it.
            m_menu.select(indexOf(line));
        }
    }
    const std::optional<std::size_t> chosen = m_menu.steer(window, m_pointerView);
    const Line selected = static_cast<Line>(m_menu.getSelected());
    if (const std::optional<int> volume = volumeOf(selected))
    {
        if (input.isKeyPressed("left", 0) || input.isKeyPressed(MENU_LEFT_ACTION, 0))
            setVolume(selected, *volume - STEP);
        if (input.isKeyPressed("right", 0) || input.isKeyPressed(MENU_RIGHT_ACTION, 0))
            setVolume(selected, *volume + STEP);
    }
    if (chosen)
        choose(static_cast<Line>(*chosen));
    // Rewritten every frame, so a switch changed by any means reads right at once.
    refreshLabels();
}

void OptionsState::refreshLabels()
{
    // "on" means not muted.
    m_menu.setLabel(indexOf(Line::Sound), std::string("Sound ") + onOff(!m_options.isMuted()));
    m_menu.setLabel(indexOf(Line::FullScreen), std::string("Full screen ") + onOff(m_options.isFullScreen()));
}

void OptionsState::draw()
{
    ProfileScope scope("fyr_gd::OptionsState::draw");
    sf::RenderWindow& window = m_game->getWindow();
    const sf::View& view = window.getView();
    m_backdrop.draw(window);
    // Without the font only the backdrop shows; the title, the list and the sliders all need it.
    if (!m_hasFont)
        return;
    window.draw(makeCentredText(view, m_font, TITLE, TITLE_SIZE, TITLE_FROM_TOP - view.getSize().y * 0.5f));
    m_menu.draw(window, m_font);
    for (const Line line : {Line::Volume, Line::Music, Line::Effects})
    {
        const sf::FloatRect box = sliderBox(line);
        // volumeOf has a value for each of these three lines.
        const int volume = *volumeOf(line);
        sf::RectangleShape empty({box.width, box.height});
        empty.setPosition(box.left, box.top);
        empty.setFillColor(SLIDER_EMPTY);
        empty.setOutlineColor(sf::Color::Black);
        empty.setOutlineThickness(2.f);
        window.draw(empty);
        // The filled part is the volume's share of the bar: half of MAX_PERCENT fills 115 of the
        // 230 pixels.
        sf::RectangleShape full({box.width * static_cast<float>(volume) / SoundMix::MAX_PERCENT, box.height});
        full.setPosition(box.left, box.top);
        full.setFillColor(SLIDER_FULL);
        window.draw(full);
        sf::Text value(std::to_string(volume), m_font, VALUE_SIZE);
        value.setOutlineColor(sf::Color::Black);
        value.setOutlineThickness(2.f);
        const sf::FloatRect bounds = value.getLocalBounds();
        // The origin sits at the number's left edge and the vertical middle of its glyphs, so it
        // stands VALUE_GAP right of the bar and centred on its height.
        value.setOrigin(bounds.left, bounds.top + bounds.height * 0.5f);
        value.setPosition(box.left + box.width + VALUE_GAP, box.top + box.height * 0.5f);
        window.draw(value);
    }
    m_pointerView = view;
}

} // namespace fyr_gd
