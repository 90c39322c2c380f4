/*
 * Checks the asset view's context menu, the choice of clips to delete, and the copy and column
 * menus of a view on screen. The data-driven menus test builds clips from the names of their
 * kinds, passes them with rights and templates to assetViewMenu and compares the whole menu,
 * flattened to one string. The on-screen test opens real popups and works them from zero timers
 * that it queues before each popup opens.
 */
#include "browser/assets/AssetViewActions.h"

#include "AssetModelsFixture.h"
#include "assets/sequence/Sequence.h"
#include "browser/assets/AssetView.h"
#include "records/clip/ClipData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLatin1Char>
#include <QtCore/QLocale>
#include <QtCore/QPoint>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>

namespace AssetViewActionsTesting {

// The menu on one line: entries separated by " | ", a submenu's items in parentheses, a greyed entry's
// refusal in brackets before them.
QString menuText(const QList<AssetMenuItem>& items)
{
    QStringList parts;
    for (const AssetMenuItem& item : items) {
        // The refusal stands between the text and the submenu, as in "Delete...[reason](All,
        // ...)". The items of a submenu are joined by the recursive call with " | ", which the
        // replacement then turns into ", ", so a bar in the result separates top entries.
        const QString text = item.refusal.isEmpty() ? item.text : item.text + QStringLiteral("[") + item.refusal + "]";
        if (item.items.isEmpty())
            parts.append(text);
        else
            parts.append(text + QLatin1Char('(') + menuText(item.items).replace(QLatin1String(" | "), ", ")
                         + QLatin1Char(')'));
    }
    return parts.join(QLatin1String(" | "));
}

// Far enough ahead that the real clock, which menus() passes as the current time, lies before it.
const QDateTime assetMenuLockEnd(QDate(2100, 1, 1), QTime(12, 0), Qt::UTC);

// A clip of the kind: "plain" 25 fps, "ntsc" 29.97 fps, "sub" a subclip that is also the source of
// virtual subclips, "virtual" a virtual subclip; "others" with a file of user "bob", "locked" with a file
// locked until assetMenuLockEnd, "expired" with a lock that has passed.
Quarn::ClipPtr menuClip(const QString& kind)
{
    // Each call makes a new clip, from id 8101 up, so "plain" twice means two different clips. The
    // hundredth call would reach 8200, where copyAndColumnMenu starts its own numbering.
    static int serial = 0;
    const int id = 8100 + ++serial;
    // The kind is also the clip's name, which is why the expected refusals begin with "others" or
    // "locked". Capturing it by reference works because makeClip runs the edit before it returns.
    return AssetModelsTest::makeClip(id, kind, [&kind, id](Quarn::ClipData& clip) {
        if (kind == QLatin1String("ntsc")) {
            QList<Quarn::VideoEssenceData> videos = clip.videoEssences();
            const Media::FrameRate rate(30000, 1001, false);
            for (Quarn::VideoEssenceData& video : videos) {
                video.setFrameRate(rate);
                // A timecode carries its rate, so the start is set again together with the new
                // rate; otherwise the two could disagree.
                video.setTimecodeStart(Media::Timecode(1, 0, 0, 0, rate));
            }
            clip.setVideoEssences(videos);
        } else if (kind == QLatin1String("sub")) {
            // Bare ids: no clips with these numbers are made here. They bring the entries "For
            // source clip" and "For virtual subclips" into the expected menu, as the virtual
            // parent below brings "For virtual source clip".
            clip.setParentClipID(9001);
            clip.setVirtualChildClipIDs({9002, 9003});
        } else if (kind == QLatin1String("virtual")) {
            clip.setVirtualParentClipID(9004);
        } else if (kind != QLatin1String("plain")) {
            // Reached by "others", "locked" and "expired", but also by a misspelt kind, which
            // would get a location with neither user nor lock.
            QList<Quarn::VideoEssenceData> videos = clip.videoEssences();
            Quarn::FileLocationData file = videos[0].fileLocation();
            // "expired" ended one day before the clip is made; "others" gets a null time, meaning
            // no lock, so that its owner alone decides about deletion.
            const QDateTime lock = kind == QLatin1String("locked") ? assetMenuLockEnd
                : kind == QLatin1String("expired")                 ? QDateTime::currentDateTimeUtc().addDays(-1)
                                                                   : QDateTime();
            file.addLocation(Quarn::LocationData(file.fileID(), id + 700000, true, QStringLiteral("Vault"), QUuid(),
                                                 kind == QLatin1String("others") ? QStringLiteral("bob") : QString(),
                                                 QStringLiteral("x.mov"), lock));
            videos[0].setFileLocation(file);
            clip.setVideoEssences(videos);
        }
    });
}

// A repeated kind yields two entries with different clips, not one clip selected twice. A test
// that needs a true duplicate has to repeat the entry itself, as
// entriesForDeletionTakeEachClipOnce does.
QList<AssetEntry> entriesOf(const QStringList& kinds)
{
    QList<AssetEntry> entries;
    for (const QString& kind : kinds) {
        if (kind == QLatin1String("sequence"))
            entries.append(AssetEntry(
                Quarn::SequencePtr(new Quarn::Sequence(Quarn::ClipPtrList{menuClip(QStringLiteral("plain"))}, 1)), 3));
        else
            entries.append(AssetEntry(menuClip(kind)));
    }
    return entries;
}

// Ends the expected menu of each row that selects something, so it has no trailing separator. The
// pieces deleteItems, deleteMenu and clipMenu end with " | " and need another piece after them.
const QString copyMenu = QStringLiteral("Copy...(Name, Asset ID, Item ID)");
// Kept apart from the word "Delete..." so that a row can put a refusal between the two. It must be
// defined before deleteMenu, as these constants are initialised in the order they stand.
const QString deleteItems
    = QStringLiteral("(All, Online Clips, Backup Clips, Quarn Proxy Clips, Quarn Metadata, Advanced...) | ");
const QString deleteMenu = QStringLiteral("Delete...") + deleteItems;
const QString clipMenu = QStringLiteral(
    "Search...(By clipname, By clip period, By capture) | Metadata Export...(Asset Metadata, Markers) | ");

} // namespace AssetViewActionsTesting

using namespace AssetViewActionsTesting;

// The asset view's context menu as a function of selection, rights and automation templates; copying
// rows to the clipboard and the column menu that stays open, through a view on screen.
class AssetViewActionsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AssetModelsTest::Fixture> m_fixture;

private slots:
    // Qt Test runs this before the first data function. One fixture is enough for the class
    // because no test here changes the template.
    void initTestCase() { m_fixture = std::make_unique<AssetModelsTest::Fixture>(); }
    void cleanupTestCase() { m_fixture.reset(); }

    void menus_data()
    {
        // FeatureDeleteOwnFiles is not among these: the right to delete all files is expected to
        // give the full Delete... submenu by itself.
        const Quarn::Features all = Quarn::FeatureMetaDataWrites | Quarn::FeatureScan | Quarn::FeatureUpdateAllMetaData
            | Quarn::FeatureDownload | Quarn::FeatureDeleteAllFiles;
        QTest::addColumn<QStringList>("kinds");
        // A streamed value must have exactly the type of its column, so a single flag is wrapped
        // in Quarn::Features first.
        QTest::addColumn<Quarn::Features>("rights");
        QTest::addColumn<QStringList>("templates");
        QTest::addColumn<QString>("menu");
        QTest::newRow("nothing selected") << QStringList() << all << QStringList() << QString();
        QTest::newRow("subclip and virtual source, every right")
            << QStringList{"sub"} << all << QStringList()
            << "Search...(By clipname, By clip period, By capture, For source clip, For virtual subclips) | Scan | "
               "Download "
               "Proxy... | Metadata Import... | Metadata Export...(Asset Metadata, Markers) | Metadata Update... | "
                + deleteMenu + "Capture...(Create...) | " + copyMenu;
        // Without any right the entries that only look things up or export remain: search, export
        // and copy.
        QTest::newRow("virtual subclip, no rights")
            << QStringList{"virtual"} << Quarn::Features() << QStringList()
            << "Search...(By clipname, By clip period, By capture, For virtual source clip) | Metadata "
               "Export...(Asset Metadata, Markers) | "
                + copyMenu;
        // Importing writes metadata: without that right neither import nor update is offered.
        QTest::newRow("writes only")
            << QStringList{"plain", "plain"} << Quarn::Features(Quarn::FeatureMetaDataWrites) << QStringList()
            << "Metadata Import... | Metadata Export...(Asset Metadata) | Metadata Update... | Open Captures... | "
                + copyMenu;
        // Clips of 25 and 29.97 fps cannot form one capture, so Capture... is missing; the next
        // row has the same right with two 25 fps clips and gets it. With two clips the menu also
        // loses Search... and the Markers export and gains Open Captures...
        QTest::newRow("two rates, no capture")
            << QStringList{"plain", "ntsc"} << Quarn::Features(Quarn::FeatureUpdateAllMetaData) << QStringList()
            << "Metadata Export...(Asset Metadata) | Open Captures... | " + copyMenu;
        QTest::newRow("one rate, capture")
            << QStringList{"plain", "plain"} << Quarn::Features(Quarn::FeatureUpdateAllMetaData) << QStringList()
            << "Metadata Export...(Asset Metadata) | Capture...(Create...) | Open Captures... | " + copyMenu;
        QTest::newRow("online clip, scan right")
            << QStringList{"plain"} << Quarn::Features(Quarn::FeatureScan) << QStringList()
            << "Search...(By clipname, By clip period, By capture) | Scan | Metadata Export...(Asset Metadata, "
               "Markers) | "
                + copyMenu;
        // A sequence in front decides the menu although a clip follows it: in spite of the rights
        // there is no search, export, capture or delete.
        QTest::newRow("sequence first") << QStringList{"sequence", "plain"} << all << QStringList()
                                        << "Download Proxy... | Open Captures... | " + copyMenu;
        QTest::newRow("single sequence") << QStringList{"sequence"} << Quarn::Features() << QStringList()
                                         << "Find in Project | " + copyMenu;
        const Quarn::Features own(Quarn::FeatureDeleteOwnFiles);
        const Quarn::Features anyones(Quarn::FeatureDeleteAllFiles);
        // The location that makeClip adds names no user, while the menu is asked for "ann": an
        // empty owner does not count as another user.
        QTest::newRow("own file, delete own")
            << QStringList{"plain"} << own << QStringList() << clipMenu + deleteMenu + copyMenu;
        // One foreign file among the selected clips is enough to refuse Delete... as a whole. The
        // refusal names the clip and its owner, and the submenu's items are still listed.
        QTest::newRow("other user's file, delete own")
            << QStringList{"plain", "others"} << own << QStringList()
            << "Metadata Export...(Asset Metadata) | Delete...[others belongs to the user \"bob\": deleting another "
               "user's files needs the right \"delete_all_files\", which your user does not have.]"
                + deleteItems + "Open Captures... | " + copyMenu;
        QTest::newRow("other user's file, delete all")
            << QStringList{"others"} << anyones << QStringList() << clipMenu + deleteMenu + copyMenu;
        // A lock holds even against both delete rights together. The expected time is formatted
        // from the constant in local time and the default locale, so the row follows the machine's
        // settings instead of a fixed text.
        QTest::newRow("locked until later") << QStringList{"locked"} << (own | anyones) << QStringList()
                                            << clipMenu + "Delete...[locked is locked until "
                + QLocale().toString(assetMenuLockEnd.toLocalTime(), QLocale::ShortFormat)
                + ": it cannot be deleted before then.]" + deleteItems + copyMenu;
        // A lock in the past no longer counts: the menu equals that of "own file, delete own".
        QTest::newRow("lock expired") << QStringList{"expired"} << own << QStringList()
                                      << clipMenu + deleteMenu + copyMenu;
        // Templates are offered without any right and in the order given, not alphabetically.
        QTest::newRow("automation templates")
            << QStringList{"plain", "plain"} << Quarn::Features() << QStringList{"Transcode", "Archive"}
            << "Metadata Export...(Asset Metadata) | Automation...(Transcode, Archive) | Open Captures... | "
                + copyMenu;
    }
    void menus()
    {
        QFETCH(QStringList, kinds);
        QFETCH(Quarn::Features, rights);
        QFETCH(QStringList, templates);
        QFETCH(QString, menu);
        // The time and the user are handed in through the context. "ann" differs from "bob", the
        // owner of the "others" file, and the real clock lies between the expired lock and
        // assetMenuLockEnd.
        AssetMenuContext context;
        context.entries = entriesOf(kinds);
        context.rights = rights;
        context.automationTemplates = templates;
        context.userName = QStringLiteral("ann");
        context.now = QDateTime::currentDateTimeUtc();
        QCOMPARE(menuText(assetViewMenu(context)), menu);
    }

    // Sequences are not deleted from here, and a clip selected twice is deleted once.
    void entriesForDeletionTakeEachClipOnce()
    {
        const QList<AssetEntry> entries = entriesOf({"plain", "sequence", "plain"});
        // Entry 0 comes again at the end, after the sequence and the other clip. The result is
        // expected to keep the place of its first occurrence: clip 0, then clip 2.
        const QList<AssetEntry> twice{entries.at(0), entries.at(1), entries.at(2), entries.at(0)};
        const QList<AssetEntry> kept = entriesForDeletion(twice);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(0).clip, entries.at(0).clip);
        QCOMPARE(kept.at(1).clip, entries.at(2).clip);
    }

    // Copy names through the context menu: the selected rows' names in row order, joined by commas.
    // The column menu stays open while columns are toggled; "Name" cannot be hidden.
    void copyAndColumnMenu()
    {
        AssetView view;
        view.resize(900, 500);
        view.show();
        // Created on the heap because the view takes the store over and deletes it when another
        // one replaces it.
        auto* store = new AssetModelsTest::ListStore;
        QList<AssetEntry*> entries;
        for (const QString& name : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")})
            entries.append(new AssetEntry(AssetModelsTest::makeClip(8200 + entries.size(), name)));
        store->addEntries(entries);
        view.setDataStore(store);
        view.setViewMode(0);
        auto* table = view.findChild<QTableView*>(QStringLiteral("assetDetails"));
        table->sortByColumn(0, Qt::AscendingOrder);
        table->selectAll();
        QCOMPARE(view.selectedEntries().size(), 3);

        // A known text, so that the check below cannot pass on something left in the clipboard
        // earlier.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QString shown;
        // Must be queued before the signal is emitted: the popup keeps the emit from returning,
        // and the timer fires in the event loop that runs meanwhile. Without a popup the lambda
        // leaves "shown" empty, and the comparison fails.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                shown += action->text() + QLatin1Char(';');
                if (action->menu() && action->text() == QLatin1String("Copy...")) {
                    for (QAction* item : action->menu()->actions()) {
                        // Triggering the action directly copies the names without the submenu
                        // being opened.
                        if (item->text() == QLatin1String("Name"))
                            item->trigger();
                    }
                }
            }
            // Triggering from code does not close the popup, so it is closed here to let the emit
            // below return.
            menu->close();
        });
        emit view.customContextMenuRequested(QPoint(50, 50));
        QCOMPARE(shown, QStringLiteral("Metadata Export...;Open Captures...;Copy...;"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first,second,third"));

        QHeaderView* header = table->horizontalHeader();
        // Some columns may be hidden already, so the check at the end counts from this number.
        const int hiddenBefore = header->hiddenSectionCount();
        QStringList toggled;
        bool stayedOpen = false;
        bool nameDisabled = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            int clicks = 0;
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("Name"))
                    nameDisabled = !action->isEnabled();
                // Only shown columns that may be hidden are clicked, three at most. The loop goes
                // on after the third click, so that "Name" is examined wherever it stands in the
                // menu.
                if (clicks == 3 || !action->isEnabled() || !action->isChecked())
                    continue;
                // A real click is needed, since a plain QMenu closes on one while trigger() would
                // leave it open and prove nothing.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                toggled.append(action->text());
                ++clicks;
            }
            // Read after the clicks and before close(), which would make it false in any case.
            stayedOpen = menu->isVisible();
            menu->close();
        });
        emit header->customContextMenuRequested(QPoint(10, 5));
        QCOMPARE(toggled.size(), 3);
        QVERIFY(stayedOpen);
        QVERIFY(nameDisabled);
        QCOMPARE(header->hiddenSectionCount(), hiddenBefore + 3);

        // A column hidden at width 0 comes back at the default width.
        const int column = 1;
        // The header remembers the width a section had when it was hidden. With 0 remembered,
        // showing it again would leave it invisible unless the handler also sets a width.
        header->resizeSection(column, 0);
        header->setSectionHidden(column, true);
        QAction action(QStringLiteral("column"));
        // The handler is called directly here and learns the column from the action's data, not
        // from its text.
        action.setData(column);
        view.findChild<AssetViewActions*>()->onHeaderCustomContextMenuActionTriggered(&action);
        QVERIFY(!header->isSectionHidden(column));
        QCOMPARE(header->sectionSize(column), header->defaultSectionSize());
    }
};

RIZIVE_TEST(AssetViewActionsTest)
#include "AssetViewActionsTest.moc"
