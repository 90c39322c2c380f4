/*
 * Shows the real metadata panel in a window and checks how its four tables follow the asset, the
 * user's clicks and the panel mode. Tests set an asset, show the panel and wait until it is
 * exposed, because cell positions and visibility mean nothing before that. They then reach the
 * tables through tableViews, in the order file, video and audio, timecode, other. Display choices
 * travel from a click through the model into the settings file, and comment edits travel from the
 * editor into a PUT request; the fixture lets the tests see both ends.
 */
#include "browser/metadata/view/AssetMetaDataPanel.h"

#include "MetaDataPanelsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/file/File.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "testing/TestRegistry.h"
#include "widgets/text/WrappingTextEdit.h"
#include "widgets/views/EditTableView.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QRect>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>

using BrowserTest::ClipShape;

namespace {

// Positions in the list from tableViews, not the table bits FilteredModel takes.
enum PanelTable { FileView = 0, VideoAudioView = 1, TimecodeView = 2, OtherView = 3 };

// Asks whether the view would show within its window, so a view the panel has hidden counts as 0,
// as does one without a model.
int shownRows(EditTableView* view)
{
    return view->isVisibleTo(view->window()) && view->model() ? view->model()->rowCount() : 0;
}

// Clicks a cell's centre as a user would.
void clickCell(EditTableView* view, int row, int column)
{
    // visualRect gives viewport coordinates, and item views take their mouse events there, so the
    // click goes to the viewport and not to the view. The panel must already be shown and laid
    // out.
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

} // namespace

class AssetMetaDataPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>(); }
    void cleanupTestCase() { m_fixture.reset(); }

    void tablesFollowTheKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("rows");
        // The counts follow from the model's rows: 0-11, 12-23, 24-29 and 30-32. Without video
        // only rows 19-23 are left of the second table, hence 5, and a file keeps row 0 and rows
        // 5-11 of the first, hence 8.
        QTest::newRow("clip with video and audio") << "clip" << QList<int>{12, 12, 6, 3};
        QTest::newRow("clip without video") << "audio clip" << QList<int>{12, 5, 6, 3};
        QTest::newRow("file") << "file" << QList<int>{8, 0, 0, 3};
        // No branch below matches "none", so the entry stays empty and the panel shows all tables
        // with labels only.
        QTest::newRow("nothing") << "none" << QList<int>{12, 12, 6, 3};
    }
    void tablesFollowTheKind()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, rows);
        AssetEntry entry;
        ClipShape shape;
        if (kind == QLatin1String("clip")) {
            entry = AssetEntry(BrowserTest::metaDataTestClip(++m_nextId, shape));
        } else if (kind == QLatin1String("audio clip")) {
            shape.video = false;
            entry = AssetEntry(BrowserTest::metaDataTestClip(++m_nextId, shape));
        } else if (kind == QLatin1String("file")) {
            entry = BrowserTest::metaDataTestFile(++m_nextId);
        }
        AssetMetaData::Panel panel;
        panel.setAsset(entry);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QList<EditTableView*> views = panel.tableViews();
        QCOMPARE(views.size(), 4);
        QList<int> shown;
        for (EditTableView* view : views)
            shown.append(shownRows(view));
        QCOMPARE(shown, rows);
        // In the tray form every table is exactly as high as its rows.
        for (EditTableView* view : views) {
            // Tables the kind does not use are hidden, and their size is not checked.
            if (!view->isVisible())
                continue;
            // Each row takes the font height plus 2, and the table adds 4: with a font 16 high, 12
            // rows need 12 * 18 + 4 = 220. Equal minimum and maximum fix the height.
            const int height = view->model()->rowCount() * (view->fontMetrics().height() + 2) + 4;
            QCOMPARE(view->minimumHeight(), height);
            QCOMPARE(view->maximumHeight(), height);
            QCOMPARE(view->minimumWidth(), 244);
        }
        // The comment fills the other table.
        QCOMPARE(views[OtherView]->rowSpan(0, 1), 3);
        if (kind == QLatin1String("clip"))
            BrowserTest::savePanelShot(&panel, QStringLiteral("technical-metadata-tray"));
    }

    // A click anywhere in the duration cell switches its form; the choice is stored, applies to the next
    // asset and survives a restart through the settings file.
    void displayModeOutlivesTheAsset()
    {
        // The choice is stored, so an earlier run of a test could leave it on; the first click
        // must start from off to switch it on.
        Settings::instance()->setValue(registerSettingsKey("meta-data/duration-as-timecode"), false);
        AssetMetaData::Panel panel;
        panel.setAsset(AssetEntry(BrowserTest::metaDataTestClip(++m_nextId)));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        EditTableView* timecode = panel.tableViews()[TimecodeView];
        // Row 2 of this table is row 26 of the full model, since its rows start at 24.
        const QModelIndex duration = timecode->model()->index(2, 1);
        const QString asHours = duration.data().toString();
        clickCell(timecode, 2, 1);
        QCOMPARE(duration.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(duration.data().toString(), QStringLiteral("00:00:10:00"));
        // Reads the file itself, so the click must have been written out by now and not just kept
        // in memory.
        QVERIFY(m_fixture->settings.fileBytes().contains("duration-as-timecode=true"));

        panel.setAsset(AssetEntry(BrowserTest::metaDataTestClip(++m_nextId)));
        QCOMPARE(panel.tableViews()[TimecodeView]->model()->index(2, 1).data().toString(),
                 QStringLiteral("00:00:10:00"));

        // Reopening the settings before a new panel is built makes that panel take the choice from
        // the file, as after a restart.
        m_fixture->settings.reopen();
        AssetMetaData::Panel restarted;
        restarted.setAsset(AssetEntry(BrowserTest::metaDataTestClip(++m_nextId)));
        QCOMPARE(restarted.tableViews()[TimecodeView]->model()->index(2, 1).data().toString(),
                 QStringLiteral("00:00:10:00"));
        // A second click goes back.
        clickCell(timecode, 2, 1);
        // The text can be compared with that of the first clip because the test clips have the
        // same length.
        QCOMPARE(panel.tableViews()[TimecodeView]->model()->index(2, 1).data().toString(), asHours);
    }

    // A read-only panel cannot toggle from the view, nor edit.
    void readOnlyPanelIgnoresClicks()
    {
        Settings::instance()->setValue(registerSettingsKey("meta-data/in-out-as-timecode"), false);
        AssetMetaData::Panel panel;
        panel.setReadOnly(true);
        panel.setAsset(AssetEntry(BrowserTest::metaDataTestClip(++m_nextId)));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        EditTableView* timecode = panel.tableViews()[TimecodeView];
        clickCell(timecode, 5, 1);
        // The model on its own accepts a mode switch while read-only, so what is checked here is
        // that the click never reaches it as one.
        QCOMPARE(timecode->model()->index(5, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(timecode->model()->flags(timecode->model()->index(0, 1)), Qt::ItemFlags(Qt::ItemIsEnabled));
    }

    // The comment is edited in the multi-line editor and written to the service when it commits; a change
    // of the asset while the editor is open does not refresh the tables under it.
    void commentEditor()
    {
        // Kept in a variable because the test changes the clip behind the open editor later on.
        const Quarn::ClipPtr clip = BrowserTest::metaDataTestClip(++m_nextId);
        AssetMetaData::Panel panel;
        panel.setAsset(AssetEntry(clip));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        EditTableView* other = panel.tableViews()[OtherView];
        QSignalSpy refreshed(other->model(), &QAbstractItemModel::dataChanged);
        other->edit(other->model()->index(0, 1));
        auto* editor = other->findChild<WrappingTextEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->toPlainText(), QStringLiteral("note"));
        QVERIFY(other->isEditing());

        // Marked as coming from the server, this change would normally refresh the tables. The spy
        // must stay at 0, or the refresh could disturb the text being typed.
        clip->setScene(QStringLiteral("from the server"), Quarn::SourceServer);
        QCOMPARE(refreshed.count(), 0);

        m_fixture->standIn.service().clearRequests();
        editor->setPlainText(QStringLiteral("a <b>new</b> note"));
        // Emitted by hand in place of the user leaving the editor. The editor may close only after
        // control returns to the event loop, so the next line waits for it.
        emit editor->editingFinished();
        QTRY_VERIFY(!other->isEditing());
        const QString bodies = m_fixture->putBodies().join(QLatin1Char('\n'));
        // The markup must arrive as typed: it is neither stripped nor escaped on its way to the
        // service, and the cell below shows the same text.
        QVERIFY2(bodies.contains(QStringLiteral("\"comment\": \"a <b>new</b> note\"")), qPrintable(bodies));
        // The write's own change announcement refreshes every cell.
        QVERIFY(refreshed.count() > 0);
        QCOMPARE(other->model()->index(0, 1).data().toString(), QStringLiteral("a <b>new</b> note"));
    }

    void modesBuildTheirForms()
    {
        AssetMetaData::Panel panel;
        // 2 is the tray form, which a new panel starts in; 1 is the form with headings.
        QCOMPARE(panel.mode(), 2);
        QCOMPARE(panel.objectName(), QStringLiteral("AssetMetaDataTray"));
        QList<EditTableView*> before = panel.tableViews();
        panel.setMode(2);
        // Setting the current mode again must not rebuild anything, so the very same view pointers
        // are expected.
        QCOMPARE(panel.tableViews(), before);
        QVERIFY(panel.findChildren<QLabel*>().isEmpty());

        panel.setMode(1);
        panel.setAsset(AssetEntry(BrowserTest::metaDataTestClip(++m_nextId)));
        QStringList headings;
        for (const char* name : {"fileTableLabel", "audioTableLabel", "timecodeTableLabel", "otherTableLabel"})
            headings.append(panel.findChild<QLabel*>(QLatin1String(name))->text());
        QCOMPARE(headings,
                 (QStringList{QStringLiteral("File Information"), QStringLiteral("Video and Audio"),
                              QStringLiteral("Timecode"), QStringLiteral("Other")}));
        // Counts all table views below the panel: tray tables left over after the switch would
        // make it more than 4.
        QCOMPARE(panel.findChildren<EditTableView*>().size(), 4);
        QCOMPARE(panel.tableViews()[FileView]->objectName(), QStringLiteral("fileTableView"));
        QVERIFY(panel.asset().clip);
        panel.resize(700, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        BrowserTest::savePanelShot(&panel, QStringLiteral("technical-metadata-panel"));
    }

private:
    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;
    // Starts at 300, so the first clip is 301 and the IDs do not meet those of the model test.
    int m_nextId = 300;
};

RIZIVE_TEST(AssetMetaDataPanelTest)
#include "AssetMetaDataPanelTest.moc"
