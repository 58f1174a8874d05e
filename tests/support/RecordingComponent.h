#pragma once

#include "objects/GameObject.h"
#include "objects/IComponent.h"

#include <string>
#include <vector>

namespace quagmoor_test
{

/// A component that writes "<name>.init", "<name>.update" and "<name>.destroyed" into a log shared by
/// the test, and whose init() answers what the test asks for. The log must outlive the component.
class RecordingComponent : public fyr_gd::IComponent
{
public:
    RecordingComponent(fyr_gd::GameObject& gameObject, std::vector<std::string>& log, std::string name,
                       bool initResult = true)
        : IComponent(gameObject), m_log(log), m_name(std::move(name)), m_initResult(initResult)
    {
    }
    ~RecordingComponent() override { m_log.push_back(m_name + ".destroyed"); }

    bool init() override
    {
        m_log.push_back(m_name + ".init");
        return m_initResult;
    }
    void update(float deltaTime) override
    {
        m_log.push_back(m_name + ".update");
        m_lastDeltaTime = deltaTime;
        ++m_updateCount;
    }

    int updateCount() const { return m_updateCount; }
    float lastDeltaTime() const { return m_lastDeltaTime; }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_initResult;
    int m_updateCount = 0;
    float m_lastDeltaTime = 0.0f;
};

} // namespace quagmoor_test
