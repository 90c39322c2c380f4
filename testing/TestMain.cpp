// The main of every test program: "<program> [Class] [QtTest options]" runs one registered test
// class, or all of them when no class is named.
#include "core/process/GlDrivers.h"
#include "testing/HangWatch.h"
#include "testing/OwnNetwork.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // A class that runs the real program against a cluster of its own holds the ports that the program
    // always takes alone: in a network of its own, else in turns; among other classes in turns only.
    // Before the hang watch, whose thread would forbid a user namespace and which would count the wait
    // for a turn.
    const auto& registry = Testing::TestRegistry::instance();
    if (argc > 1 && argv[1][0] != '-') {
        if (registry.needsOwnNetwork(QString::fromLocal8Bit(argv[1])))
            Testing::takeOwnNetwork();
    } else if (registry.anyNeedsOwnNetwork()) {
        Testing::takeNetworkTurn();
    }
    // Well past the longest class on two busy cores; ctest's own limit stands behind it.
    Testing::startHangWatch(600);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);

    QStringList args = app.arguments();
    QStringList classes = registry.names();
    if (args.size() > 1 && !args.at(1).startsWith(QLatin1Char('-'))) {
        const QString name = args.takeAt(1);
        if (!classes.contains(name)) {
            std::fprintf(stderr, "no test class named %s; known: %s\n", qPrintable(name),
                         qPrintable(classes.join(QLatin1Char(' '))));
            return 2;
        }
        classes = QStringList(name);
    }

    int failed = 0;
    for (const QString& name : qAsConst(classes)) {
        std::unique_ptr<QObject> test = registry.create(name);
        failed += QTest::qExec(test.get(), args);
    }
    // The leak check at exit names the GL driver of the widget tests.
    Core::keepGlDriversLoaded();
    return failed == 0 ? 0 : 1;
}
