// Adds N synthetic clips to the MariaDB server of testing/peers (the environment its start-all writes),
// for the stand-in search service to search: rizive-seed-search-clips --clips N [--prefix TEXT].
#include "testing/services/StandInSearchService.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include <cstdio>

// Checks the arguments, then the environment, and only then writes to the database. The exit code
// is 2 when either is unusable, 1 when seeding fails and 0 when the clips were added.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Adds synthetic clips for the stand-in search service"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("clips"), QStringLiteral("How many clips to add"), QStringLiteral("N")});
    parser.addOption({QStringLiteral("prefix"), QStringLiteral("The first word of their names (default \"seeded\")"),
                      QStringLiteral("TEXT"), QStringLiteral("seeded")});
    // Handles --help and unknown options by itself: it prints its text and ends the process, so
    // the code below sees only arguments that parsed.
    parser.process(application);
    bool ok = false;
    const int count = parser.value(QStringLiteral("clips")).toInt(&ok);
    // A missing --clips gives an empty text, which fails the conversion just as "abc" does; "0"
    // and "-5" convert but are refused by the second test.
    if (!ok || count <= 0) {
        std::fprintf(stderr, "rizive-seed-search-clips: --clips N (a positive number) is required\n");
        return 2;
    }
    const Testing::PeerAddress database = Testing::StandInSearchService::databaseFromEnvironment();
    if (!database.isValid()) {
        std::fprintf(stderr, "rizive-seed-search-clips: RIZIVE_TEST_MYSQL_* are not set (testing/peers/start-all)\n");
        return 2;
    }
    QString error;
    // The prefix needs no check here, since the parser supplies its default when the option is
    // absent.
    if (!Testing::StandInSearchService::seedClips(database, count, parser.value(QStringLiteral("prefix")), &error)) {
        std::fprintf(stderr, "rizive-seed-search-clips: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("added %d clips\n", count);
    return 0;
}
