#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "records/base/ResourceLocation.h"
#include "testing/TestRegistry.h"
#include "testing/peers/PeerDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtCore/QSettings>
#include <QtGui/QImage>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace EditsSessionTesting {

// The first column of the first row the statement finds in the session cluster's database; null when
// none.
QVariant clusterValue(const Testing::PeerAddress& address, const QString& sql, const QVariantList& values = {})
{
    Testing::PeerDatabase connection(address);
    QSqlQuery query(connection.db());
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning().noquote() << "clusterValue:" << query.lastError().text();
        return QVariant();
    }
    return query.next() ? query.value(0) : QVariant();
}

// The first columns of the logging panel's list.
const QStringList editsLogColumns{QStringLiteral("No."),   QStringLiteral(""),     QStringLiteral("Thumb"),
                                  QStringLiteral("Color"), QStringLiteral("Name"), QStringLiteral("In"),
                                  QStringLiteral("Out")};

// The first columns of a sequence's entry table.
const QStringList editsSequenceColumns{QStringLiteral("No."), QStringLiteral("Thumb"), QStringLiteral("Name"),
                                       QStringLiteral("In"), QStringLiteral("Out")};

} // namespace EditsSessionTesting

using namespace EditsSessionTesting;

// A user's edits in the real program against the local stand-in cluster, the demo user logged in, each
// checked where the stand-in services keep it: a custom field of a clip typed in the tray is stored where
// a search finds it and shown again after the search; an edit the server refuses for good is told once
// in words and not sent again. With RIZIVE_PANEL_SHOTS set, the screens are saved there.
class EditsSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::PeerAddress m_database;

    Testing::AccessibleTree& tree() const { return m_program->tree(); }
    QString logText() const { return m_session->logLines().join(QLatin1Char('\n')); }

    // Opens the demo clip of the name in the player: the "Demo media" space opened under the media spaces'
    // local branch, then the clip double-clicked in its view.
    bool openDemoClip(const QString& name)
    {
        // The browser in the side panel (the logging panel may have taken its place).
        if (!showBrowser())
            return false;
        QRect clip = browserRow(name, 2000);
        if (clip.isEmpty()) {
            if (!m_program->choosePage(QStringLiteral("Media Spaces")))
                return false;
            QRect space = m_program->waitForRow(QStringLiteral("Demo media"), 2000);
            if (space.isEmpty()) {
                const QRect local = m_program->waitForRow(QStringLiteral("Local Directory Mediaspace"));
                if (local.isEmpty() || !m_program->click(QRect(local.left() - 10, local.top(), 8, local.height())))
                    return false;
                space = m_program->waitForRow(QStringLiteral("Demo media"));
            }
            if (!m_program->click(space, 2))
                return false;
            clip = browserRow(name, 5000);
        }
        // The browser goes on showing a search's results: the clip is found by its name.
        if (clip.isEmpty() && quickSearch(name) > 0)
            clip = browserRow(name);
        const int before = m_session->logLines().size();
        const QString opened = QStringLiteral("Dozorod::setPreviewClip \"%1\"").arg(name);
        return m_program->click(clip, 2)
            && AppTest::waitFor(
                   [&] { return m_session->logLines().mid(before).join(QLatin1Char('\n')).contains(opened); }, 20000);
    }

    // Shows the browser in the side panel with F6, the main window taking the keys again (a dialog that
    // closed may have left no window with the focus).
    bool showBrowser()
    {
        QString window;
        if (m_session->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                QStringLiteral("^QUARN Rizive$")},
                               &window)
            != 0)
            return false;
        window = window.trimmed().split(QLatin1Char('\n')).constFirst();
        m_session->xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        return m_program->keys({QStringLiteral("F6")});
    }

    // The place of the clip of the name in the browser's view of assets, left of the player; empty when it
    // does not show within the time.
    QRect browserRow(const QString& name, int timeoutMs = 20000)
    {
        QRect place;
        AppTest::waitFor(
            [&] {
                for (const QString& role : {QStringLiteral("list"), QStringLiteral("table")})
                    for (const Testing::AccessibleObject& view : tree().findAll(m_program->program(), role)) {
                        const QRect extents = tree().extents(view);
                        if (extents.isEmpty() || extents.left() > 320)
                            continue;
                        for (int row = 0; row < tree().rowCount(view); ++row) {
                            const Testing::AccessibleObject cell = tree().cell(view, row, 0);
                            if (tree().name(cell) == name) {
                                place = tree().extents(cell).intersected(extents);
                                return !place.isEmpty();
                            }
                        }
                    }
                return false;
            },
            timeoutMs);
        return place;
    }

    // The label of the tray's custom field of the name ("Location"), scrolled into the tray's sight; an
    // empty place when it does not show.
    QRect customFieldLabel(const QString& name)
    {
        // The tray below the player shows a few rows of its fields at a time.
        const Testing::AccessibleObject tab = trayTab();
        const int top = tree().extents(tab).top() - 70;
        const int bottom = tree().extents(tab).top() - 2;
        QRect label;
        for (int step = 0; step < 30; ++step) {
            label = QRect();
            for (const Testing::AccessibleObject& object :
                 tree().findAll(m_program->program(), QStringLiteral("label"), name + QLatin1Char(':')))
                if (!tree().extents(object).isEmpty())
                    label = tree().extents(object);
            if (label.isEmpty() || (label.top() >= top && label.bottom() <= bottom))
                return label;
            m_session->xdotool({QStringLiteral("mousemove"), QString::number(label.right() + 200),
                                QString::number((top + bottom) / 2)});
            m_session->xdotool({QStringLiteral("click"), QString::fromLatin1(label.top() < top ? "4" : "5")});
            QTest::qWait(300);
        }
        return QRect();
    }

    // The tray's tab bar of the open asset.
    Testing::AccessibleObject trayTab() const
    {
        const QList<Testing::AccessibleObject> lists
            = tree().findAll(m_program->program(), QStringLiteral("page tab list"));
        for (const Testing::AccessibleObject& list : lists)
            if (tree().extents(list).top() > 600)
                return list;
        return Testing::AccessibleObject();
    }

    // Types the text into the tray's custom field of the name and leaves the field with Tab, as a user
    // does: a click on the value beside its label opens its editor.
    bool typeCustomField(const QString& name, const QString& text)
    {
        const QRect label = customFieldLabel(name);
        if (label.isEmpty())
            return false;
        return m_program->click(QRect(label.right() + 40, label.top(), 20, label.height()))
            && (QTest::qWait(500), m_program->keys({QStringLiteral("ctrl+a")})) && m_program->type(text)
            && m_program->keys({QStringLiteral("Tab")});
    }

    // The text the tray shows as the value of its custom field of the name.
    QString customFieldText(const QString& name)
    {
        const QRect label = customFieldLabel(name);
        for (const Testing::AccessibleObject& object : tree().findAll(m_program->program(), QStringLiteral("label"))) {
            const QRect place = tree().extents(object);
            if (!place.isEmpty() && place.top() == label.top() && place.left() > label.right())
                return tree().name(object);
        }
        return QString();
    }

    // The stored custom value of the asset of the demo clip.
    QVariant storedCustomValue(const QString& clip, const QString& column)
    {
        return clusterValue(m_database,
                            QStringLiteral("SELECT cm.`%1` FROM corvanel.clips c JOIN corvanel.clip_meta_data m "
                                           "ON m.clip_meta_id = c.clip_meta_id JOIN "
                                           "quarn_custom.link_custom_asset_meta_data cm ON cm.asset_id = c.asset_id "
                                           "WHERE m.clipname = ?")
                                .arg(column),
                            {clip});
    }

    int assetIdOf(const QString& clip)
    {
        return clusterValue(m_database,
                            QStringLiteral("SELECT c.asset_id FROM corvanel.clips c JOIN corvanel.clip_meta_data m "
                                           "ON m.clip_meta_id = c.clip_meta_id WHERE m.clipname = ?"),
                            {clip})
            .toInt();
    }

    // Runs a quick search of the text on the Search page; the count of results it reports, -1 when none
    // comes.
    int quickSearch(const QString& text)
    {
        if (!m_program->choosePage(QStringLiteral("Search")))
            return -1;
        Testing::AccessibleObject field;
        AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& each :
                     tree().findAll(m_program->program(), QStringLiteral("text"))) {
                    const QRect place = tree().extents(each);
                    if (!place.isEmpty() && place.right() < 320) {
                        field = each;
                        return true;
                    }
                }
                return false;
            },
            20000);
        if (field.isNull() || !m_program->click(tree().extents(field))
            || !m_program->keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}) || !m_program->type(text)
            || !m_program->keys({QStringLiteral("Return")}))
            return -1;
        static const QRegularExpression counted(QStringLiteral("^(\\d+) result\\(s\\) found$"));
        int count = -1;
        AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& label :
                     tree().findAll(m_program->program(), QStringLiteral("label"))) {
                    const QRegularExpressionMatch match = counted.match(tree().name(label));
                    if (match.hasMatch() && !tree().extents(label).isEmpty() && tree().extents(label).left() < 320)
                        count = match.captured(1).toInt();
                }
                return count >= 0;
            },
            30000);
        return count;
    }

    // The records of a table the stand-in metadata service holds ("/log_entries"), by id up to the last one
    // looked for, read as any client of it reads them.
    QMap<int, QJsonObject> storedRecords(const QString& table, int lastId) const
    {
        QMap<int, QJsonObject> records;
        for (int id = 1; id <= lastId; ++id) {
            const QJsonDocument record = m_session->storedJson(QStringLiteral("%1/%2").arg(table).arg(id));
            if (record.isObject())
                records.insert(id, record.object());
        }
        return records;
    }

    // The demo's log entries have the first ids; the store counts on from them.
    QMap<int, QJsonObject> storedLogEntries() const { return storedRecords(QStringLiteral("/log_entries"), 30); }

    QList<int> newLogEntryIds(const QMap<int, QJsonObject>& before) const
    {
        QList<int> ids = storedLogEntries().keys();
        for (const int id : before.keys())
            ids.removeAll(id);
        return ids;
    }

    // The Out the logging panel lists for its entry of the In; null when it lists none.
    QString listedOut(const QString& in) const
    {
        const Testing::AccessibleObject list = m_program->waitForTable(editsLogColumns, 1000);
        for (int row = 0; !list.isNull() && row < tree().rowCount(list); ++row) {
            const QStringList texts = tree().rowTexts(list, row);
            if (texts.value(5) == in)
                return texts.value(6);
        }
        return QString();
    }

    // The text as it reads once it reads as expected, or as it reads when that does not happen within the
    // time; read on the clock, as each read may take its time.
    static QString settledText(const std::function<QString()>& read, const QString& expected, int timeoutMs = 30000)
    {
        QString text;
        AppTest::waitFor(
            [&] {
                text = read();
                return text == expected;
            },
            timeoutMs);
        return text;
    }

    // The mean of the pixels' grey in the place of the picture, 0 to 255.
    static int brightness(const QImage& picture, const QRect& place)
    {
        const QRect inside = place.intersected(picture.rect());
        qint64 sum = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                sum += qGray(picture.pixel(x, y));
        const qint64 count = qint64(inside.width()) * inside.height();
        return count > 0 ? int(sum / count) : 0;
    }

    // Opens the demo project's stored sequence of the name from the Projects page: the "Edits" folder
    // opened by its branch mark, the sequence chosen and Return pressed on it.
    bool openDemoSequence(const QString& name)
    {
        if (!showBrowser() || !m_program->choosePage(QStringLiteral("Projects")))
            return false;
        QRect sequence = m_program->waitForRow(name, 2000);
        if (sequence.isEmpty()) {
            const QRect edits = m_program->waitForRow(QStringLiteral("Edits"));
            if (edits.isEmpty() || !m_program->click(QRect(edits.left() - 10, edits.top(), 8, edits.height())))
                return false;
            sequence = m_program->waitForRow(name);
        }
        return m_program->click(sequence) && m_program->keys({QStringLiteral("Return")});
    }

    // The place of a cell of the project tree's row of the name; empty when it does not show.
    QRect projectTreeCell(const QString& name, int column) const
    {
        for (const QString& role : {QStringLiteral("tree table"), QStringLiteral("tree")})
            for (const Testing::AccessibleObject& view : tree().findAll(m_program->program(), role)) {
                if (tree().extents(view).isEmpty())
                    continue;
                for (int row = 0; row < tree().rowCount(view); ++row)
                    if (tree().name(tree().cell(view, row, 0)) == name)
                        return tree().extents(tree().cell(view, row, column)).intersected(tree().extents(view));
            }
        return QRect();
    }

    QString entryName(const Testing::AccessibleObject& table, int row) const
    {
        return table.isNull() ? QString() : tree().rowTexts(table, row).value(2);
    }

    // The stand-in's record of the demo sequence of the name, through its metadata service.
    QJsonObject storedSequence(const QString& name) const
    {
        for (int id = 1; id < 20; ++id) {
            const QJsonObject sequence = m_session->storedJson(QStringLiteral("/sequences/%1").arg(id)).object();
            if (sequence.value(QStringLiteral("name")).toString() == name)
                return sequence;
        }
        return QJsonObject();
    }

    // The names of the stored sequence's entries in their order.
    QStringList storedEntryNames(const QString& name) const
    {
        QStringList names;
        for (const QJsonValue& entry : storedSequence(name).value(QStringLiteral("entries")).toArray())
            names.append(entry.toObject().value(QStringLiteral("name")).toString());
        return names;
    }

    // The stored end of the sequence's entry of the name, as the cell shows it.
    QString storedEntryEnd(const QString& sequence, const QString& entry) const
    {
        for (const QJsonValue& each : storedSequence(sequence).value(QStringLiteral("entries")).toArray())
            if (each.toObject().value(QStringLiteral("name")).toString() == entry)
                return each.toObject().value(QStringLiteral("end")).toString().section(QLatin1Char(':'), 0, 3);
        return QString();
    }

    QMap<int, QJsonObject> storedMarkers() const { return storedRecords(QStringLiteral("/sequence_markers"), 10); }

    int linesMatching(const QStringList& lines, const QString& text) const
    {
        int count = 0;
        for (const QString& line : lines)
            count += line.contains(text) ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        m_database = m_session->clusterDatabase();
        QVERIFY(m_database.isValid());
        QVERIFY(startBus());
        // The window's routing steps, in its log.
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true")));
    }

    // An edit of a clip whose record another workstation deleted meanwhile is refused by the server: the
    // user is told which clip and field were not saved and why, and the program does not send it again.
    void refusedEditIsToldOnce()
    {
        const QString clip = QStringLiteral("demo-counter-07");
        const int assetId = assetIdOf(clip);
        QVERIFY(assetId > 0);
        QVERIFY(openDemoClip(clip));
        clusterValue(m_database, QStringLiteral("DELETE FROM corvanel.assets WHERE asset_id = ?"), {assetId});
        const int before = m_session->logLines().size();
        QVERIFY(typeCustomField(QStringLiteral("Location"), QStringLiteral("Studio C")));
        const Testing::AccessibleObject message = m_program->waitForWindow(QStringLiteral("Not saved"));
        m_program->screenshot(QStringLiteral("not-saved"));
        QVERIFY2(!message.isNull(), qPrintable(logText()));
        const QString text = m_program->labelTexts(message);
        QVERIFY2(
            text.contains(QStringLiteral("Location of demo-counter-07 was not saved: the server no longer has it.")),
            qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("/assets/")), qPrintable(text));
        // Update steps come every two seconds: none sends it again.
        QTest::qWait(7000);
        const QStringList lines = m_session->logLines().mid(before);
        QCOMPARE(linesMatching(lines, QStringLiteral("/assets/%1 failed").arg(assetId)), 1);
        const QList<Testing::AccessibleObject> buttons = tree().findAll(message, QStringLiteral("push button"));
        QVERIFY(!buttons.isEmpty());
        QVERIFY(tree().doAction(buttons.constFirst(), QStringLiteral("Press")));
    }

    // "Studio B" typed into the "Location" field of demo-clip-01 is stored in the custom value table, with
    // no failed request in the log; a quick search finds the clip by it, and the field still shows it after
    // the search.
    void customFieldIsStored()
    {
        const QString clip = QStringLiteral("demo-clip-01");
        QVERIFY(openDemoClip(clip));
        const int before = m_session->logLines().size();
        QVERIFY(typeCustomField(QStringLiteral("Location"), QStringLiteral("Studio B")));
        QVariant stored;
        const bool kept = AppTest::waitFor(
            [&] {
                stored = storedCustomValue(clip, QStringLiteral("field_4"));
                return stored.toString() == QLatin1String("Studio B");
            },
            20000);
        m_program->screenshot(QStringLiteral("custom-field"));
        QVERIFY2(kept, qPrintable(stored.toString() + QLatin1Char('\n') + logText()));
        QTest::qWait(3000);
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(before));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));

        QCOMPARE(quickSearch(QStringLiteral("\"Studio B\"")), 1);
        QVERIFY(!m_program->waitForRow(clip).isEmpty());
        QCOMPARE(settledText([&] { return customFieldText(QStringLiteral("Location")); }, QStringLiteral("Studio B")),
                 QStringLiteral("Studio B"));
    }

    // The demo template's "Tags" are chosen from its three values: a click on the field opens its editor
    // with its list of Interview, B-roll and Archive; the two checked are stored for the clip.
    void choiceFieldOffersItsValues()
    {
        const QString clip = QStringLiteral("demo-clip-01");
        QVERIFY(openDemoClip(clip));
        const QRect label = customFieldLabel(QStringLiteral("Tags"));
        QVERIFY(!label.isEmpty());
        QVERIFY(m_program->click(QRect(label.right() + 40, label.top(), 20, label.height())));
        Testing::AccessibleObject field;
        QVERIFY(AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& combo :
                     tree().findAll(m_program->program(), QStringLiteral("combo box"))) {
                    const QRect place = tree().extents(combo);
                    if (!place.isEmpty() && place.left() > label.right()
                        && qAbs(place.center().y() - label.center().y()) < 12)
                        field = combo;
                }
                return !field.isNull();
            },
            10000));
        QVERIFY(m_program->click(tree().extents(field)));
        const QStringList values{QStringLiteral("Interview"), QStringLiteral("B-roll"), QStringLiteral("Archive")};
        QMap<QString, QRect> items;
        QMap<QString, bool> checked;
        const bool listed = AppTest::waitFor(
            [&] {
                items.clear();
                // The list's items are its cells.
                for (const Testing::AccessibleObject& list :
                     tree().findAll(m_program->program(), QStringLiteral("list"), QStringLiteral("Tags"))) {
                    for (int row = 0; row < tree().rowCount(list); ++row) {
                        const Testing::AccessibleObject item = tree().cell(list, row, 0);
                        const QRect place = tree().extents(item).intersected(tree().extents(list));
                        if (!place.isEmpty() && values.contains(tree().name(item)))
                            items.insert(tree().name(item), place);
                        checked[tree().name(item)] = tree().states(item).contains(QStringLiteral("checked"));
                    }
                }
                return items.size() == values.size();
            },
            10000);
        m_program->screenshot(QStringLiteral("tags-list"));
        QVERIFY2(listed, qPrintable(QStringList(items.keys()).join(QLatin1Char(','))));
        // Interview and Archive checked, B-roll not, whichever the list opened with.
        for (const QString& value : values) {
            if (checked.value(value) != (value != QLatin1String("B-roll")))
                QVERIFY(m_program->click(items.value(value)));
        }
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVariant stored;
        const bool kept = AppTest::waitFor(
            [&] {
                stored = storedCustomValue(clip, QStringLiteral("field_5"));
                const QString text = stored.toString();
                return text.contains(QLatin1String("Interview")) && text.contains(QLatin1String("Archive"))
                    && !text.contains(QLatin1String("B-roll"));
            },
            20000);
        QVERIFY2(kept, qPrintable(stored.toString()));
    }

    // demo-clip-02 deleted whole from the browser's menu (Delete... then All, then Delete): its online
    // file goes to the cluster's trash, its rows leave the database, the metadata service no longer
    // has it and the browser no longer shows it; no failure is shown.
    void clipIsDeletedWhole()
    {
        const QString clip = QStringLiteral("demo-clip-02");
        const int clipId
            = clusterValue(m_database,
                           QStringLiteral("SELECT c.clip_id FROM corvanel.clips c JOIN corvanel.clip_meta_data "
                                          "m ON m.clip_meta_id = c.clip_meta_id WHERE m.clipname = ?"),
                           {clip})
                  .toInt();
        QVERIFY(clipId > 0);
        const QString media = m_session->filePath(QStringLiteral("cluster/library/media/%1.mov").arg(clip));
        QVERIFY(QFileInfo::exists(media));
        QVERIFY(openDemoClip(clip));
        const QRect place = browserRow(clip);
        QVERIFY(!place.isEmpty());
        // The menu's "Delete..." and its first entry, "All", chosen by their names.
        QVERIFY(m_program->click(place) && m_program->click(place, 1, 3));
        QVERIFY(m_program->chooseMenu({QStringLiteral("Delete..."), QStringLiteral("All")}));
        const Testing::AccessibleObject dialog = m_program->waitForWindow(QStringLiteral("Delete Assets"));
        QVERIFY2(!dialog.isNull(), qPrintable(m_program->describe(m_program->program())));
        m_program->screenshot(QStringLiteral("delete-all"));
        const QList<Testing::AccessibleObject> deletes
            = tree().findAll(dialog, QStringLiteral("push button"), QStringLiteral("Delete"));
        QVERIFY(!deletes.isEmpty());
        QVERIFY(tree().doAction(deletes.constFirst(), QStringLiteral("Press")));
        QVERIFY(AppTest::waitFor(
            [&] {
                return !tree().findAll(dialog, QStringLiteral("push button"), QStringLiteral("Done")).isEmpty()
                    || !m_program->waitForWindow(QStringLiteral("Not deleted"), 0).isNull();
            },
            60000));
        const Testing::AccessibleObject failure = m_program->waitForWindow(QStringLiteral("Not deleted"), 0);
        m_program->screenshot(QStringLiteral("deleted"));
        QVERIFY2(failure.isNull(), qPrintable(m_program->labelTexts(failure)));

        QVERIFY(!QFileInfo::exists(media));
        QVERIFY(!QDir(m_session->filePath(QStringLiteral("cluster/trash")))
                     .entryList({QStringLiteral("*-%1.mov").arg(clip)}, QDir::Files)
                     .isEmpty());
        QCOMPARE(
            clusterValue(m_database, QStringLiteral("SELECT COUNT(*) FROM corvanel.clips WHERE clip_id = ?"), {clipId})
                .toInt(),
            0);
        QString status;
        AppTest::runTool(QStringLiteral("curl"),
                         {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                          QStringLiteral("%{http_code}"),
                          m_session->metadataHost() + QStringLiteral("/clips/%1").arg(clipId)},
                         m_session->environment(), &status, 10000);
        QCOMPARE(status.trimmed(), QStringLiteral("404"));
        const QList<Testing::AccessibleObject> done
            = tree().findAll(dialog, QStringLiteral("push button"), QStringLiteral("Done"));
        QVERIFY(!done.isEmpty());
        QVERIFY(tree().doAction(done.constFirst(), QStringLiteral("Press")));
        QVERIFY(AppTest::waitFor([&] { return browserRow(clip, 0).isEmpty(); }, 20000));
    }

    // A mark made with M becomes a log entry with an out point on F10; Ctrl+Z takes back the out point
    // alone (the entry stays, a mark again, at the service too), the next Ctrl+Z the mark itself, and the
    // player's In and Out are the clip's again.
    void undoTakesBackOneStep()
    {
        QVERIFY(openDemoClip(QStringLiteral("demo-clip-01")));
        // The logging pane in place of the browser.
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        QTest::qWait(1000);
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        const auto stripInOut = [&]() -> QString {
            return m_program->stripTime(strip, QStringLiteral("In")) + QLatin1Char(' ')
                + m_program->stripTime(strip, QStringLiteral("Out"));
        };
        const QString clipInOut = stripInOut();
        const QMap<int, QJsonObject> before = storedLogEntries();
        QVERIFY(m_program->keys({QStringLiteral("Home"), QStringLiteral("m")}));
        int id = -1;
        QVERIFY(AppTest::waitFor(
            [&] {
                const QList<int> added = newLogEntryIds(before);
                id = added.isEmpty() ? -1 : added.constFirst();
                return id > 0;
            },
            30000));
        QVERIFY(m_program->keys({QStringLiteral("shift+Right"), QStringLiteral("F10")}));
        const auto storedOut = [&] {
            return storedLogEntries()
                .value(id)
                .value(QLatin1String("out_time"))
                .toString()
                .section(QLatin1Char(':'), 0, 3);
        };
        QCOMPARE(settledText(storedOut, QStringLiteral("10:00:00:12")), QStringLiteral("10:00:00:12"));
        QVERIFY(AppTest::waitFor(
            [&] { return listedOut(QStringLiteral("10:00:00:00")) == QLatin1String("10:00:00:12"); }, 20000));
        QCOMPARE(settledText(stripInOut, QStringLiteral("10:00:00:00 10:00:00:12")),
                 QStringLiteral("10:00:00:00 10:00:00:12"));

        QVERIFY(m_program->keys({QStringLiteral("ctrl+z")}));
        QCOMPARE(settledText(storedOut, QString()), QString());
        QVERIFY(storedLogEntries().contains(id));
        QVERIFY(AppTest::waitFor(
            [&] { return listedOut(QStringLiteral("10:00:00:00")) == QLatin1String("--:--:--:--"); }, 20000));

        QVERIFY(m_program->keys({QStringLiteral("ctrl+z")}));
        QVERIFY(AppTest::waitFor([&] { return !storedLogEntries().contains(id); }, 30000));
        QVERIFY(AppTest::waitFor([&] { return listedOut(QStringLiteral("10:00:00:00")).isNull(); }, 20000));
        QCOMPARE(settledText(stripInOut, clipInOut), clipInOut);
        // Back to the browser for the next step.
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
    }

    // A log entry made with F9 and F10 gets the picture at its in point: the service keeps it where the
    // files service serves it, the logging list shows it, and the HTML and XML exports link to it there.
    void logEntryPictureIsKept()
    {
        QVERIFY(openDemoClip(QStringLiteral("demo-clip-03")));
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        QTest::qWait(1000);
        const QMap<int, QJsonObject> before = storedLogEntries();
        QVERIFY(m_program->keys({QStringLiteral("Home"), QStringLiteral("shift+Right"), QStringLiteral("F9"),
                                 QStringLiteral("shift+Right"), QStringLiteral("F10")}));
        QString name;
        QVERIFY(AppTest::waitFor(
            [&] {
                const QList<int> added = newLogEntryIds(before);
                name = added.isEmpty()
                    ? QString()
                    : storedLogEntries().value(added.constFirst()).value(QLatin1String("thumbnail")).toString();
                return !name.isEmpty() && name != QLatin1String("_pending_");
            },
            30000));
        const QString url
            = m_session->filesHost() + QLatin1Char('/') + ResourceLocation::filePath(ResourceLocation::Images, name);
        const QImage picture = m_session->fetchedPicture(url);
        QVERIFY2(!picture.isNull(), qPrintable(url));
        QVERIFY2(brightness(picture, picture.rect()) > 40, qPrintable(url));

        // The list's thumbnail of the entry is that picture, not the black placeholder.
        Testing::AccessibleObject list;
        int row = -1;
        QVERIFY(AppTest::waitFor(
            [&] {
                list = m_program->waitForTable(editsLogColumns, 1000);
                for (int each = 0; !list.isNull() && each < tree().rowCount(list); ++each)
                    if (tree().rowTexts(list, each).value(5) == QLatin1String("10:00:00:12"))
                        row = each;
                return row >= 0;
            },
            20000));
        const QRect thumb = tree().extents(tree().cell(list, row, 2)).intersected(tree().extents(list));
        QVERIFY(!thumb.isEmpty());
        QVERIFY(AppTest::waitFor(
            [&] { return brightness(m_program->screenshot(QStringLiteral("log-picture")), thumb) > 40; }, 20000));

        // The exports' links lead to the picture.
        // The list's menu, on the row's picture, which opens no editor.
        QCOMPARE(m_session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                     QString::number(thumb.center().x()), QString::number(thumb.center().y())}),
                 0);
        QCOMPARE(m_session->xdotool({QStringLiteral("click"), QStringLiteral("3")}), 0);
        QTest::qWait(1000);
        QVERIFY(m_program->keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
        const Testing::AccessibleObject dialog = m_program->waitForWindow(QStringLiteral("Markers Export"));
        QVERIFY2(!dialog.isNull(), qPrintable(m_program->describe(m_program->program())));
        for (const QString& format : {QStringLiteral("HTML"), QStringLiteral("XML")}) {
            const QList<Testing::AccessibleObject> radios
                = tree().findAll(dialog, QStringLiteral("radio button"), format);
            QVERIFY(!radios.isEmpty());
            QVERIFY(m_program->click(tree().extents(radios.constFirst())));
            QStringList links;
            QVERIFY(AppTest::waitFor(
                [&] {
                    links.clear();
                    for (const Testing::AccessibleObject& text : tree().findAll(dialog, QStringLiteral("text"))) {
                        static const QRegularExpression link(QStringLiteral("http://[^\"<> ]+\\.png"));
                        auto found = link.globalMatch(tree().text(text));
                        while (found.hasNext())
                            links.append(found.next().captured(0));
                    }
                    return !links.isEmpty();
                },
                10000));
            m_program->screenshot(QStringLiteral("export-") + format.toLower());
            for (const QString& each : qAsConst(links))
                QVERIFY2(!m_session->fetchedPicture(each).isNull(), qPrintable(format + QLatin1Char(' ') + each));
            QVERIFY(links.contains(url));
        }
        const QList<Testing::AccessibleObject> cancel
            = tree().findAll(dialog, QStringLiteral("push button"), QStringLiteral("Cancel"));
        QVERIFY(!cancel.isEmpty());
        QVERIFY(tree().doAction(cancel.constFirst(), QStringLiteral("Press")));
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
    }

    // "Demo cut", opened while no one holds it and then locked from the project tree, becomes editable at
    // once; its last entry dragged onto the first goes after it, in the table and at the service.
    void sequenceOrderIsKept()
    {
        const QString name = QStringLiteral("Demo cut");
        QVERIFY(openDemoSequence(name));
        Testing::AccessibleObject table = m_program->waitForTable(editsSequenceColumns);
        QVERIFY(!table.isNull());
        QCOMPARE(tree().rowCount(table), 3);
        const QStringList names{entryName(table, 0), entryName(table, 1), entryName(table, 2)};
        QCOMPARE(storedEntryNames(name), names);
        m_program->growTray();
        // The padlock of its row in the project tree.
        const QRect row = m_program->waitForRow(name);
        QVERIFY(!row.isEmpty());
        const QRect padlock = projectTreeCell(name, 3);
        QVERIFY(!padlock.isEmpty());
        QVERIFY(m_program->click(QRect(padlock.left() + 2, padlock.top(), 8, padlock.height())));
        QVERIFY(AppTest::waitFor(
            [&] { return storedSequence(name).value(QLatin1String("owner_name")).toString() == QLatin1String("demo"); },
            20000));
        table = m_program->waitForTable(editsSequenceColumns);
        const QRect last = tree().extents(tree().cell(table, 2, 0)).intersected(tree().extents(table));
        const QRect first = tree().extents(tree().cell(table, 0, 2)).intersected(tree().extents(table));
        QVERIFY2(!last.isEmpty() && !first.isEmpty(), qPrintable(m_program->describe(m_program->program())));
        m_program->screenshot(QStringLiteral("sequence-before-drag"));
        QVERIFY(m_program->drag(last.center(), QPoint(first.center().x(), first.top() + 1)));
        const QStringList moved{names.at(0), names.at(2), names.at(1)};
        QVERIFY(AppTest::waitFor(
            [&] {
                const Testing::AccessibleObject shown = m_program->waitForTable(editsSequenceColumns, 1000);
                return QStringList{entryName(shown, 0), entryName(shown, 1), entryName(shown, 2)} == moved;
            },
            20000));
        m_program->screenshot(QStringLiteral("sequence-dragged"));
        QStringList stored;
        QVERIFY2(AppTest::waitFor(
                     [&] {
                         stored = storedEntryNames(name);
                         return stored == moved;
                     },
                     30000),
                 qPrintable(stored.join(QStringLiteral(", "))));
    }

    // An Out typed into the cell of "Demo cut" (locked by the previous step) with its colons, as digits or
    // with ";" before the frames is stored as typed; the markers of the sequence all stay.
    void typedTimecodesAreStored()
    {
        const QString name = QStringLiteral("Demo cut");
        QVERIFY(openDemoSequence(name));
        const QMap<int, QJsonObject> markers = storedMarkers();
        QCOMPARE(markers.size(), 3);
        Testing::AccessibleObject table = m_program->waitForTable(editsSequenceColumns);
        QVERIFY(!table.isNull());
        const auto rowOf = [&](const QString& entry) {
            for (int each = 0; each < tree().rowCount(table); ++each)
                if (entryName(table, each) == entry)
                    return each;
            return -1;
        };
        QCOMPARE(tree().rowTexts(table, rowOf(QStringLiteral("demo-bars-05"))).value(4), QStringLiteral("01:00:04:24"));
        // Entry, keys, the time they give. The last goes from 10:00:07:24 through seconds that would trim the
        // entry past its marker (at 10:00:01:15) on the way.
        const QList<QStringList> typings{
            {QStringLiteral("demo-bars-05"), QStringLiteral("01:00:03:24"), QStringLiteral("01:00:03:24")},
            {QStringLiteral("demo-bars-05"), QStringLiteral("01000312"), QStringLiteral("01:00:03:12")},
            {QStringLiteral("demo-bars-05"), QStringLiteral("01:00:04;20"), QStringLiteral("01:00:04:20")},
            {QStringLiteral("demo-clip-01"), QStringLiteral("10:00:05:00"), QStringLiteral("10:00:05:00")}};
        for (const QStringList& typing : typings) {
            const int row = rowOf(typing.at(0));
            QVERIFY(row >= 0);
            // The cell's editor opens on a double click; the time is typed over it from the hours and entered.
            QVERIFY(m_program->clickCell(table, row, 4, 2));
            QTest::qWait(500);
            QVERIFY(m_program->keys({QStringLiteral("Home")}));
            QVERIFY(m_program->type(typing.at(1)));
            QVERIFY(m_program->keys({QStringLiteral("Return")}));
            QString shown;
            QVERIFY2(AppTest::waitFor(
                         [&] {
                             table = m_program->waitForTable(editsSequenceColumns, 1000);
                             shown = tree().rowTexts(table, row).value(4);
                             return shown == typing.at(2);
                         },
                         10000),
                     qPrintable(typing.at(1) + QStringLiteral(" shows ") + shown));
            QString stored;
            QVERIFY2(AppTest::waitFor(
                         [&] {
                             stored = storedEntryEnd(name, typing.at(0));
                             return stored == typing.at(2);
                         },
                         30000),
                     qPrintable(typing.at(1) + QStringLiteral(" stored ") + stored));
        }
        m_program->screenshot(QStringLiteral("sequence-typed"));
        // Markers are written on their own tick: a few of them pass before they are looked at.
        QTest::qWait(3000);
        QCOMPARE(storedMarkers().keys(), markers.keys());
    }
};

RIZIVE_TEST(EditsSessionTest)
RIZIVE_TEST_OWN_NETWORK(EditsSessionTest)
#include "EditsSessionTest.moc"
