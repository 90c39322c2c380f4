// The main of every test program: "<program> [Class] [QtTest options]" runs one registered test
// class, or all of them when no class is named.
#include "testing/HangWatch.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Well past the longest class on two busy cores; ctest's own limit stands behind it.
    Testing::startHangWatch(600);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);

    const auto& registry = Testing::TestRegistry::instance();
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
    return failed == 0 ? 0 : 1;
}
