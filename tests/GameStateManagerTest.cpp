/*
 * Checks GameStateManager's order of calls by registering RecordingState objects that each append
 * their init, exit, update and draw calls to one shared log. The table-driven test builds a fresh
 * manager holding Menu, Main and End for every case, plays the case's script through runScript and
 * compares the whole log, so a call that is missing, extra or out of order fails. The other tests
 * check that update's deltaTime reaches the current state unchanged, and that the manager owns its
 * states: replacing one under a taken name, or destroying the manager, releases it without calling
 * exit.
 */
#include "screens/GameStateManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using fyr_gd::GameState;
using fyr_gd::GameStateManager;

namespace
{

/// A state that logs each call as "<name>.<call>", with update's deltaTime in brackets.
class RecordingState : public GameState
{
public:
    // The base is given null for both arguments; none of these overrides touches them.
    RecordingState(std::string name, std::vector<std::string>& log)
        : GameState(nullptr, nullptr), m_name(std::move(name)), m_log(log)
    {
    }
    void init() override { m_log.push_back(m_name + ".init"); }
    void exit() override { m_log.push_back(m_name + ".exit"); }
    void update(float deltaTime) override
    {
        std::ostringstream entry;
        // Default stream formatting prints the shortest form, so 0.5 logs as "Menu.update(0.5)"
        // and 0.0f as "Menu.update(0)", the strings the expected logs spell out.
        entry << m_name << ".update(" << deltaTime << ")";
        m_log.push_back(entry.str());
    }
    void draw() override { m_log.push_back(m_name + ".draw"); }

private:
    std::string m_name;
    // A reference to the test's log, which must outlive the state; every test declares its log
    // before the manager that holds the states.
    std::vector<std::string>& m_log;
};

/// A script step: "set NAME", "update" (deltaTime 0.5), "draw" or "shutdown"; "frame" is update then draw.
struct Case
{
    std::string name;
    std::vector<std::string> script;
    std::vector<std::string> expectedLog;
};

// Nowhere is never registered, so it stands for an unknown name; an empty expectedLog means no
// state method may run at all.
const std::vector<Case> CASES = {
    {"a request changes nothing until the next update", {"set Menu", "draw"}, {}},
    {"the first state is entered by the update after the request, before that frame's draw",
     {"set Menu", "frame"},
     {"Menu.init", "Menu.update(0.5)", "Menu.draw"}},
    {"a switch runs the old exit, the new init, the new update; the requester finishes its frame",
     {"set Menu", "update", "set Main", "draw", "frame"},
     {"Menu.init", "Menu.update(0.5)", "Menu.draw", "Menu.exit", "Main.init", "Main.update(0.5)",
      "Main.draw"}},
    {"of two requests in one frame only the last one is carried out",
     {"set Menu", "set Main", "update"},
     {"Main.init", "Main.update(0.5)"}},
    {"a request for an unknown name cancels a pending valid request",
     {"set Menu", "update", "set End", "set Nowhere", "update"},
     {"Menu.init", "Menu.update(0.5)", "Menu.update(0.5)"}},
    {"requesting the current state calls neither its exit nor its init",
     {"set Menu", "update", "set Menu", "update"},
     {"Menu.init", "Menu.update(0.5)", "Menu.update(0.5)"}},
    {"a request is dropped once handled: a later update does not enter the state again",
     {"set Menu", "update", "set Main", "update", "update"},
     {"Menu.init", "Menu.update(0.5)", "Menu.exit", "Main.init", "Main.update(0.5)", "Main.update(0.5)"}},
    {"re-entering a state calls its init again",
     {"set Menu", "update", "set Main", "update", "set End", "update", "set Menu", "update"},
     {"Menu.init", "Menu.update(0.5)", "Menu.exit", "Main.init", "Main.update(0.5)", "Main.exit", "End.init",
      "End.update(0.5)", "End.exit", "Menu.init", "Menu.update(0.5)"}},
    {"with no current state update, draw and shutdown do nothing",
     {"update", "draw", "set Nowhere", "frame", "shutdown"},
     {}},
    {"shutdown calls exit on the current state only",
     {"set Menu", "update", "set Main", "shutdown"},
     {"Menu.init", "Menu.update(0.5)", "Menu.exit"}},
};

void runScript(GameStateManager& manager, const std::vector<std::string>& script)
{
    for (const std::string& step : script)
    {
        // A prefix test: rfind from position 0 can match only at the start, and substr(4) drops
        // "set ", so "set Main" requests Main.
        if (step.rfind("set ", 0) == 0)
            manager.setState(step.substr(4));
        else if (step == "update")
            manager.update(0.5f);
        else if (step == "draw")
            manager.draw();
        else if (step == "frame")
        {
            // Update before draw, as a main loop runs a frame; the second case relies on the new
            // state's init and update landing before that frame's draw.
            manager.update(0.5f);
            manager.draw();
        }
        else if (step == "shutdown")
            manager.shutdown();
        else
            FAIL() << "unknown script step " << step;
    }
}

} // namespace

TEST(GameStateManager, CarriesOutRequestsAsTheScriptOfEachCaseExpects)
{
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        // A fresh log and manager per case, so no pending request or current state carries over
        // from the case before.
        GameStateManager manager;
        for (const char* name : {"Menu", "Main", "End"})
            manager.addState(name, std::make_shared<RecordingState>(name, log));
        runScript(manager, c.script);
        EXPECT_EQ(log, c.expectedLog);
    }
}

TEST(GameStateManager, PassesDeltaTimeToTheCurrentState)
{
    std::vector<std::string> log;
    GameStateManager manager;
    manager.addState("Menu", std::make_shared<RecordingState>("Menu", log));
    manager.setState("Menu");
    manager.update(0.25f);
    manager.update(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"Menu.init", "Menu.update(0.25)", "Menu.update(0)"}));
}

TEST(GameStateManager, AddStateUnderATakenNameReleasesTheOldState)
{
    std::vector<std::string> log;
    GameStateManager manager;
    auto first = std::make_shared<RecordingState>("First", log);
    std::weak_ptr<RecordingState> watch = first;
    manager.addState("Menu", std::move(first));
    manager.addState("Menu", std::make_shared<RecordingState>("Second", log));
    // After the move the manager held the only strong reference, so the weak_ptr expires only if
    // the replacement dropped it.
    EXPECT_TRUE(watch.expired());
    manager.setState("Menu");
    manager.update(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"Second.init", "Second.update(0.5)"}));
}

TEST(GameStateManager, DestroyingTheManagerReleasesTheStatesWithoutExit)
{
    std::vector<std::string> log;
    std::weak_ptr<RecordingState> watch;
    {
        GameStateManager manager;
        auto state = std::make_shared<RecordingState>("Menu", log);
        watch = state;
        manager.addState("Menu", std::move(state));
        manager.setState("Menu");
        manager.update(0.5f);
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(log, (std::vector<std::string>{"Menu.init", "Menu.update(0.5)"}));
}
