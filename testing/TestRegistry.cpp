#include "testing/TestRegistry.h"

namespace Testing {

TestRegistry& TestRegistry::instance()
{
    static TestRegistry registry;
    return registry;
}

bool TestRegistry::add(const QString& name, TestFactory factory)
{
    m_tests.append({name, std::move(factory)});
    return true;
}

QStringList TestRegistry::names() const
{
    QStringList result;
    for (const auto& test : m_tests)
        result.append(test.first);
    return result;
}

std::unique_ptr<QObject> TestRegistry::create(const QString& name) const
{
    for (const auto& test : m_tests) {
        if (test.first == name)
            return test.second();
    }
    return nullptr;
}

bool TestRegistry::addOwnNetwork(const QString& name)
{
    m_ownNetwork.append(name);
    return true;
}

bool TestRegistry::needsOwnNetwork(const QString& name) const
{
    return m_ownNetwork.contains(name);
}

bool TestRegistry::anyNeedsOwnNetwork() const
{
    return !m_ownNetwork.isEmpty();
}

} // namespace Testing
