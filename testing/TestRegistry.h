#pragma once

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace Testing {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Every test class of a test program registers itself here; the program runs one class by name,
// so that each class is its own ctest entry.
class TestRegistry
{
public:
    static TestRegistry& instance();

    bool add(const QString& name, TestFactory factory);
    QStringList names() const;
    std::unique_ptr<QObject> create(const QString& name) const;

    // The class runs the real program against a cluster of its own and holds the ports that the program
    // always takes alone (testing/OwnNetwork.h).
    bool addOwnNetwork(const QString& name);
    bool needsOwnNetwork(const QString& name) const;
    // Whether any class of the program does.
    bool anyNeedsOwnNetwork() const;

private:
    QList<QPair<QString, TestFactory>> m_tests;
    QStringList m_ownNetwork;
};

} // namespace Testing

// Registers a QtTest class. Must stand at the start of a line: the build reads it to make the ctest entry.
#define RIZIVE_TEST(Class)                                                                                             \
    static const bool rizive_test_registered_##Class = ::Testing::TestRegistry::instance().add(                        \
        QStringLiteral(#Class), [] { return std::unique_ptr<QObject>(new Class); });

// Marks a registered class as one that holds the program's fixed ports alone (TestRegistry::addOwnNetwork).
#define RIZIVE_TEST_OWN_NETWORK(Class)                                                                                 \
    static const bool rizive_test_own_network_##Class                                                                  \
        = ::Testing::TestRegistry::instance().addOwnNetwork(QStringLiteral(#Class));
