#include "archive/delete/AssetDeleteModel.h"

#include "ArchiveFixture.h"
#include "testing/TestRegistry.h"

#include <QtTest/QtTest>

// The deletion tree over the fixture's demo clips: what each arrangement shows and in which state,
// which candidates are offered, how ticks behave and what the ticked rows collect.
class AssetDeleteModelTest : public ArchiveTest::FixtureTest
{
    Q_OBJECT

    // One line per row, indented by depth: the text, the shown state ([x], [-] or [ ]) and "~" for a
    // greyed-out row. Clip names read "<clip>".
    static QStringList dump(const AssetDeleteModel& model, const QString& clipName,
                            const QModelIndex& parent = QModelIndex(), int depth = 0)
    {
        QStringList lines;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            const int state = index.data(Qt::CheckStateRole).toInt();
            QString line = QString(depth * 2, QLatin1Char(' '))
                + index.data().toString().replace(clipName, QStringLiteral("<clip>"))
                + (state == 2       ? " [x]"
                       : state == 1 ? " [-]"
                                    : " [ ]");
            if (!(model.flags(index) & Qt::ItemIsEnabled))
                line += QStringLiteral(" ~");
            lines << line << dump(model, clipName, index, depth + 1);
        }
        return lines;
    }

    static QModelIndex find(const AssetDeleteModel& model, const QString& text, const QModelIndex& parent = {})
    {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            if (index.data().toString() == text)
                return index;
            const QModelIndex below = find(model, text, index);
            if (below.isValid())
                return below;
        }
        return QModelIndex();
    }

private slots:
    void arrangements_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QStringList>("rows");
        const QStringList online{
            "    Online Storage: 10.0.0.1 [x]", "      Managed [x]", "        News [x]",  "          <clip> [x]",
            "    Online Storage: 10.0.0.2 [x]", "      AvidMXF [x]", "        Sport [x]", "          <clip> [x]"};
        const QStringList backups{"    Vaulk Disk: : Raid B [x]",
                                  "      Unknown [x]",
                                  "         [x]",
                                  "          <clip> [x]",
                                  "    Vaulk Disk: vaulk1: Raid A [x]",
                                  "      Unknown [x]",
                                  "         [x]",
                                  "          <clip> [x]",
                                  "    Vaulk Tape: :  [x]",
                                  "      Unknown [x]",
                                  "         [x]",
                                  "          <clip> [x]"};
        QTest::newRow("by clip, all") << int(AssetDeleteModel::ClipView) << 15
                                      << (QStringList{"<clip> [x]", "  Quarn Proxy Files [x]", "  Quarn Metadata [x]",
                                                      "  Online Storage [x]"}
                                          + online + QStringList{"  Backups [x]"} + backups);
        QStringList metadataOnly{"<clip> [-]", "  Quarn Proxy Files [ ]", "  Quarn Metadata [x]",
                                 "  Online Storage [ ]"};
        for (QString line : online + QStringList{"  Backups [x]"} + backups)
            metadataOnly << line.replace("[x]", "[ ]") + (line.startsWith("  Backups") ? "" : " ~");
        QTest::newRow("by clip, metadata") << int(AssetDeleteModel::ClipView) << 1 << metadataOnly;
    }

    void arrangements()
    {
        if (!ready())
            return;
        QFETCH(int, viewType);
        QFETCH(int, kinds);
        QFETCH(QStringList, rows);
        DemoClip demo = makeClip(true);
        AssetDeleteModel model({demo.entry}, viewType, uint(kinds));
        QCOMPARE(dump(model, demo.entry.name()), rows);
    }
};

RIZIVE_TEST(AssetDeleteModelTest)
#include "AssetDeleteModelTest.moc"
