// The main of every test program: "<program> [Class] [QtTest options]" runs one registered test
// class, or all of them when no class is named.
#include "testing/HangWatch.h"
#include "testing/OwnNetwork.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <dlfcn.h>
#include <link.h>

namespace {

// Mesa unloads its GL driver when the application closes its X connection, before the leak check at
// exit, which then cannot name the driver's module for its leaks (fuzz/lsan.supp): keep it loaded.
void keepGlDriversLoaded()
{
    QList<QByteArray> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const QByteArray path(info->dlpi_name);
            if (path.endsWith("_dri.so"))
                static_cast<QList<QByteArray>*>(found)->append(path);
            return 0;
        },
        &drivers);
    for (const QByteArray& path : qAsConst(drivers))
        dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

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
    keepGlDriversLoaded();
    return failed == 0 ? 0 : 1;
}
