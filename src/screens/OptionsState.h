#pragma once

#include "screens/GameState.h"
#include "screens/MenuList.h"
#include "screens/TitleBackdrop.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/View.hpp>

#include <optional>

namespace fyr_gd
{

class IOptions;

/// The Options screen: the master, music and effects volumes as sliders, the sound on or off, full screen,
/// "Reset to defaults" and "Back". Left and right (A and D, the arrow keys, the d-pad, the stick) move a
/// selected slider by 10 %, a click on a slider sets it where it was clicked, choosing switches a switch;
/// every change applies at once and is kept (IOptions). The values shown are read every frame, so the
/// keys M, -, + and F11 show here too. The menu music plays, so a change of volume is heard. "Exit" and
/// "Back" return to the title.
class OptionsState : public GameState
{
public:
    /// The screen's lines, in order.
    enum class Line
    {
        Volume,
        Music,
        Effects,
        Sound,
        FullScreen,
        Reset,
        Back
    };
    /// How much one step of a slider changes its volume.
    static constexpr int STEP = 10;

    OptionsState(GameStateManager* gameStateManager, Game* game, IOptions& options);

    void init() override;
    /// Stops the music.
    void exit() override;
    void update(float deltaTime) override;
    void draw() override;

    /// The box of a volume line's slider, in the view's coordinates.
    sf::FloatRect sliderBox(Line line) const;

private:
    friend class OptionsStateTestAccess;

    /// The volume of a slider's line now; empty for the other lines.
    std::optional<int> volumeOf(Line line) const;
    void setVolume(Line line, int volume);
    /// What choosing a line does.
    void choose(Line line);
    /// The labels with the values of now.
    void refreshLabels();

    IOptions& m_options;
    MenuList m_menu;
    sf::View m_view;
    sf::View m_pointerView;
    TitleBackdrop m_backdrop;
    sf::Font m_font;
    bool m_hasFont = false;
    sf::Music m_music;
};

} // namespace fyr_gd
