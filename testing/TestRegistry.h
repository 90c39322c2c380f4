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

private:
    QList<QPair<QString, TestFactory>> m_tests;
};

} // namespace Testing

// Registers a QtTest class. Must stand at the start of a line: the build reads it to make the ctest entry.
#define RIZIVE_TEST(Class)                                                                                             \
    static const bool rizive_test_registered_##Class = ::Testing::TestRegistry::instance().add(                        \
        QStringLiteral(#Class), [] { return std::unique_ptr<QObject>(new Class); });
