/*
 * Runs the asset view's metadata import from end to end for a logged-in user. A clip is opened in
 * the logging panel and also selected in the view, and the test writes a sidecar for it to a
 * temporary folder. onImport opens the modal dialog, which a timer queued beforehand fills and
 * accepts. The panel starts empty, so its rows afterwards must be the sidecar's log entry and
 * marker.
 */
#include "AssetModelsFixture.h"
#include "MetaDataPanelsFixture.h"
#include "SidecarClips.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/assets/AssetView.h"
#include "browser/assets/AssetViewActions.h"
#include "browser/logging/QuarnLogDataProvider.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/metadata/MetaDataImportDialog.h"
#include "records/clip/ClipData.h"
#include "testing/TestRegistry.h"
#include "testing/services/StandInLogStore.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

namespace AssetViewImportTesting {

const Media::FrameRate rate(25, 1, false);

// The seconds go straight into the timecode: at(2) is 10:00:02:00 at 25 fps, written with its
// rate. Values from 0 to 9 lie inside the clip of importClip.
QString at(int seconds)
{
    return Media::Timecode(10, 0, seconds, 0, rate).toString(Media::Timecode::FormatWithRate);
}

// A clip of ten seconds from 10:00:00:00 whose file lies at the path.
Quarn::ClipPtr importClip(int id, const QString& path)
{
    Quarn::ClipData record = BrowserTest::sidecarTestRecord(id, path);
    // The same name stands in the sidecar's clipname element.
    record.metadata().setClipName(QStringLiteral("Beach"));
    record.clearSetFields();
    return Quarn::Clip::clipForRecord(record);
}

} // namespace AssetViewImportTesting

using namespace AssetViewImportTesting;

// "Metadata Import..." of the asset view with a sidecar of the system's own XML: after the import is
// applied, the sidecar's log entries and markers are in the logging panel.
class AssetViewImportTest : public QObject
{
    Q_OBJECT

private slots:
    void importedEntriesReachTheLoggingPanel()
    {
        BrowserTest::MetaDataPanelsFixture f;
        // The user has just the right to write metadata, the one without which the context menu
        // does not offer the import.
        f.admin.addUser(
            {QStringLiteral("logger"), QStringLiteral("pw"), false, {QStringLiteral("meta_data_writes")}, 0});
        QVERIFY(f.loginAs(QStringLiteral("logger")));
        Testing::StandInLogStore logs(f.standIn);
        // The process's panel, never freed, as the main window's.
        auto* panel = new Logging::Panel;
        // Nothing below hands the panel to the view, so it is checked first that the current panel
        // is this one.
        QCOMPARE(Logging::Panel::current(), panel);
        Logging::QuarnLogDataProvider provider;
        panel->setLogDataProvider(&provider);
        const Quarn::ClipPtr clip = importClip(7301, QStringLiteral("/media/Beach.mov"));
        // The panel's sequence and the view's entry further down hold the same clip pointer.
        panel->setSequence(
            Quarn::SequencePtr(new Quarn::Sequence(QList<Quarn::ClipPtr>{clip}, Quarn::Sequence::CaptureSequence)));
        // The baseline: whatever the panel lists at the end came through the import.
        QCOMPARE(panel->entryCount(), 0);

        QTemporaryDir folder;
        const QString sidecar = folder.filePath(QStringLiteral("Beach.xml"));
        QFile file(sidecar);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The log entry runs from 10:00:02:00 to 10:00:04:00, while the marker has only an in
        // point at 10:00:06:00.
        file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<quarn version=\"2\"><clip><clipname>Beach</clipname>"
                                  "<logentries><logentry><in>%1</in><out>%2</out><name>Goal</name>"
                                  "<comment>a goal</comment></logentry></logentries>"
                                  "<markers><marker><in>%3</in><comment>a flag</comment></marker></markers>"
                                  "</clip></quarn>\n")
                       .arg(at(2), at(4), at(6))
                       .toUtf8());
        // Writes out what QFile still buffers, so that the dialog reads the complete document.
        file.close();

        AssetView view;
        view.resize(900, 500);
        view.show();
        auto* store = new AssetModelsTest::ListStore;
        store->addEntries({new AssetEntry(clip)});
        view.setDataStore(store);
        view.setViewMode(0);
        view.findChild<QTableView*>(QStringLiteral("assetDetails"))->selectAll();
        QCOMPARE(view.selectedEntries().size(), 1);

        bool accepted = false;
        // Queued before onImport, which does not return while the modal dialog is open. If no such
        // dialog is active, "accepted" stays false and the test fails.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<MetaDataImportDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->setImportPath(sidecar);
            // The result is looked at right after the path is set, before accept() closes the
            // dialog. It is accepted even without a result, so that onImport can return and the
            // check report the failure.
            accepted = dialog->importResult() != nullptr;
            dialog->accept();
        });
        view.findChild<AssetViewActions*>()->onImport();
        QVERIFY(accepted);
        QStringList comments;
        // Read without waiting for events: the entries have to be in the panel when onImport
        // returns.
        for (int row = 0; row < panel->entryCount(); ++row)
            comments.append(panel->entryAt(row).comment());
        // Sorted because the order of the panel's rows is not part of this check.
        comments.sort();
        QCOMPARE(comments, (QStringList{QStringLiteral("a flag"), QStringLiteral("a goal")}));
    }
};

RIZIVE_TEST(AssetViewImportTest)
#include "AssetViewImportTest.moc"
