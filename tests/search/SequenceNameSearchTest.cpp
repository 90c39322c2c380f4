#include "SearchTestSupport.h"
#include "search/client/SearchJSONClient.h"
#include "testing/TestRegistry.h"
#include "testing/services/StandInMetadataService.h"
#include "testing/services/StandInProjectStore.h"

#include <QtCore/QHash>
#include <QtCore/QLatin1Char>
#include <QtCore/QPair>
#include <QtTest/QTest>
#include <QtTest/QTestData>

namespace SequenceNameSearchTestData {

// One row's filter, with the value as written in the table. The test puts the run's tag in front
// before searching.
struct SearchedFilter
{
    Search::Field field;
    Search::Match match;
    QString value;
};

} // namespace SequenceNameSearchTestData

// The macro specialises a Qt template and so must stand outside any namespace, before the list
// type is first used in a column. It declares the list because a column holds all filters of a
// row.
Q_DECLARE_METATYPE(QList<SequenceNameSearchTestData::SearchedFilter>)

using SequenceNameSearchTestData::SearchedFilter;

// Sequences live in the project store, not in the clip tables: the search stand-in answers a search for
// a sequence name from the store's sequences, as the server does, and a clip search from the clips alone.
class SequenceNameSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void sequenceHits_data()
    {
        QTest::addColumn<bool>("qvariant");
        QTest::addColumn<QList<SearchedFilter>>("filters");
        // "<sequence name> in <project name>" per sequence hit, "clip" per clip hit, sorted.
        QTest::addColumn<QStringList>("expected");
        const QList<QPair<const char*, bool>> transports{{"variants", true}, {"JSON", false}};
        for (const auto& transport : transports) {
            // Starts a row with the transport in its name and the qvariant column already filled,
            // for example "a clip name, JSON". The caller then streams the filters and the
            // expected hits, in the order of the columns.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", name, transport.first) << transport.second;
            };
            row("the name in its project") << QList<SearchedFilter>{{Search::SEQUENCE_NAME, Search::EQUAL_TO, "Cut A"},
                                                                    {Search::PROJECT, Search::EQUAL_TO, "Edit room"}}
                                           << QStringList{"Cut A in Edit room"};
            row("the name in every project")
                << QList<SearchedFilter>{{Search::SEQUENCE_NAME, Search::EQUAL_TO, "Cut A"}}
                << QStringList{"Cut A in Edit room", "Cut A in Promo"};
            // Both names exist, but Cut B is only in Edit room. The row fails if the filters are
            // matched independently of each other.
            row("another project's name") << QList<SearchedFilter>{{Search::SEQUENCE_NAME, Search::EQUAL_TO, "Cut B"},
                                                                   {Search::PROJECT, Search::EQUAL_TO, "Promo"}}
                                          << QStringList();
            // EQUAL_TO must not accept the existing "Cut A" for the longer "Cut A.1".
            row("a numbered name not taken")
                << QList<SearchedFilter>{{Search::SEQUENCE_NAME, Search::EQUAL_TO, "Cut A.1"},
                                         {Search::PROJECT, Search::EQUAL_TO, "Edit room"}}
                << QStringList();
            // The tag leads both the stored name and the searched value, so tag plus "Cut" is
            // still a part of tag plus "Cut A".
            row("part of the name") << QList<SearchedFilter>{{Search::SEQUENCE_NAME, Search::CONTAINS, "Cut"},
                                                             {Search::PROJECT, Search::EQUAL_TO, "Edit room"}}
                                    << QStringList{"Cut A in Edit room", "Cut B in Edit room"};
            // A clip and a sequence of one name: the clip search finds the clip only.
            row("a clip name") << QList<SearchedFilter>{{Search::CLIPNAME, Search::EQUAL_TO, "Shared name"}}
                               << QStringList{"clip"};
            row("a clip's project") << QList<SearchedFilter>{{Search::PROJECT, Search::EQUAL_TO, "Edit room"},
                                                             {Search::CLIPNAME, Search::CONTAINS, "Shared"}}
                                    << QStringList{"clip"};
        }
    }

    void sequenceHits()
    {
        QFETCH(bool, qvariant);
        QFETCH(QList<SearchedFilter>, filters);
        QFETCH(QStringList, expected);
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        // Names unique to this run: other tests write clips to the same database.
        const QString tag = fixture.tag() + QLatin1Char(' ');
        // Has the same name as the sequence added to Promo below, which makes the clip name row
        // meaningful.
        Testing::StandInSearchService::Clip clip = SearchTest::clipOnTape(tag + "Shared name", fixture.tag());
        clip.project = tag + "Edit room";
        QCOMPARE(fixture.addClips({clip}).size(), 1);

        Testing::StandInMetadataService metadata;
        Testing::StandInProjectStore store(metadata);
        // Maps a sequence id to the text the table expects, without the tag, such as "Cut A in
        // Edit room".
        QHash<int, QString> sequenceNames;
        const auto project = [&](const QString& name) {
            return store.addRecord(QStringLiteral("projects"), {{QStringLiteral("name"), QString(tag + name)}});
        };
        const auto sequence = [&](const QString& name, int projectId, const QString& projectName) {
            const int id = store.addRecord(
                QStringLiteral("sequences"),
                {{QStringLiteral("name"), QString(tag + name)}, {QStringLiteral("project_id"), projectId}});
            sequenceNames.insert(id, QStringLiteral("%1 in %2").arg(name, projectName));
        };
        const int editRoom = project(QStringLiteral("Edit room"));
        const int promo = project(QStringLiteral("Promo"));
        sequence(QStringLiteral("Cut A"), editRoom, QStringLiteral("Edit room"));
        sequence(QStringLiteral("Cut B"), editRoom, QStringLiteral("Edit room"));
        sequence(QStringLiteral("Cut A"), promo, QStringLiteral("Promo"));
        sequence(QStringLiteral("Shared name"), promo, QStringLiteral("Promo"));
        fixture.standIn->setProjectStore(&store);

        Search::Description description;
        // Every filter has to hold, which is what tells the Cut A of Edit room from the one of
        // Promo.
        description.root.rule = Search::MATCH_ALL;
        for (const SearchedFilter& filter : qAsConst(filters))
            description.root.filters.append(Search::Filter(filter.field, filter.match, QString(tag + filter.value)));
        std::unique_ptr<Search::JSONClient> client;
        if (qvariant) {
            client = std::make_unique<Search::JSONClient>(SearchTest::testUser());
        } else {
            client = std::make_unique<Search::JSONClient>(fixture.standIn->address(),
                                                          qMakePair(QStringLiteral("ann"), QStringLiteral("pw")));
            client->setExplicitPort(fixture.standIn->port());
            client->setScheme(Util::JSONClient::Scheme::Http);
            client->setGatewayMode(true);
        }
        // Starts as true, so a search that returns without setting it counts as failed.
        bool failed = true;
        const QList<Search::Result> hits = client->search(description, &failed);
        fixture.standIn->setProjectStore(nullptr);
        QVERIFY2(!failed, qPrintable(Util::JSONClient::lastErrorMessage()));

        QStringList found;
        for (const Search::Result& hit : hits) {
            if (hit.sequenceID > 0) {
                // An id that this run did not add would otherwise be looked up as an empty name
                // and fail later with a less clear message.
                QVERIFY2(sequenceNames.contains(hit.sequenceID), qPrintable(QString::number(hit.sequenceID)));
                QCOMPARE(hit.clipID, -1);
                // The hit names the project the sequence is in, which the import compares with its own.
                const int projectId
                    = sequenceNames.value(hit.sequenceID).endsWith(QLatin1String("Promo")) ? promo : editRoom;
                QCOMPARE(hit.projectID, projectId);
                found.append(sequenceNames.value(hit.sequenceID));
            } else {
                // Each clip hit adds its own entry, so a second clip would make the list too long
                // and fail the row.
                QVERIFY(hit.clipID > 0);
                found.append(QStringLiteral("clip"));
            }
        }
        // The order of the hits is not tested. The expected lists in the table must therefore be
        // written in sorted order.
        found.sort();
        QCOMPARE(found, expected);
    }
};

RIZIVE_TEST(SequenceNameSearchTest)
#include "SequenceNameSearchTest.moc"
