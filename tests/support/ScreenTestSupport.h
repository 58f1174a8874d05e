#pragma once

#include "app/Game.h"
#include "input/InputManager.h"
#include "screens/GameState.h"
#include "screens/GameStateManager.h"

#include <SFML/Window/Event.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace quagmoor_test
{

/// A state that only counts how often it was entered and left.
class RecordingState : public fyr_gd::GameState
{
public:
    RecordingState() : fyr_gd::GameState(nullptr, nullptr) {}
    void init() override { ++m_inits; }
    void exit() override { ++m_exits; }
    void update(float) override {}
    void draw() override {}

    int m_inits = 0;
    int m_exits = 0;
};

/// A game whose window is open at 800 x 600 and a state manager of its own, for driving one screen.
struct ScreenRig
{
    ScreenRig() : game(800, 600, "Quagmoor") { game.getWindow().create(sf::VideoMode(800, 600), "Quagmoor"); }

    /// Makes the action's key go down in the next frame of the InputManager.
    static void pressKey(const std::string& action, sf::Keyboard::Key key)
    {
        fyr_gd::InputManager::getInstance().bind(action, key, 0);
        sendKey(sf::Event::KeyPressed, key);
    }

    /// Makes the key go up in the next frame of the InputManager.
    static void releaseKey(sf::Keyboard::Key key) { sendKey(sf::Event::KeyReleased, key); }

    /// Moves the input on by one frame without key changes.
    static void nextInputFrame() { fyr_gd::InputManager::getInstance().update(); }

    static void sendKey(sf::Event::EventType type, sf::Keyboard::Key key)
    {
        sf::Event event;
        event.type = type;
        event.key = {};
        event.key.code = key;
        fyr_gd::InputManager::getInstance().process(event);
        fyr_gd::InputManager::getInstance().update();
    }

    /// Registers screen under name and a RecordingState under next (returned, to see whether the screen
    /// leads there), enters screen and runs its first frame.
    std::shared_ptr<RecordingState> enter(const std::string& name, std::shared_ptr<fyr_gd::GameState> screen,
                                          const std::string& next)
    {
        auto recording = std::make_shared<RecordingState>();
        manager.addState(name, std::move(screen));
        manager.addState(next, recording);
        manager.setState(name);
        nextInputFrame();
        manager.update(0.f);
        return recording;
    }

    fyr_gd::Game game;
    fyr_gd::GameStateManager manager;
};

/// Makes the working folder one that has no "../assets" beside it while it lives.
class WithoutAssets
{
public:
    WithoutAssets() : m_old(std::filesystem::current_path())
    {
        const std::filesystem::path folder = m_old / "elsewhere" / "bin";
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    }
    ~WithoutAssets() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

} // namespace quagmoor_test
