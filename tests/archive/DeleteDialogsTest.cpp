#include "archive/delete/DeleteDialogs.h"

#include "ArchiveFixture.h"
#include "archive/delete/AssetDeleteModel.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

// Both delete dialogs driven as a user would, against the fixture's peers: runs, Cancel before, during
// and after a run, and the advanced dialog's confirmation.
class DeleteDialogsTest : public ArchiveTest::FixtureTest
{
    Q_OBJECT

    static QPushButton* button(QWidget* dialog, const char* name)
    {
        // findChild gives null for an unknown name, and the callers use the result at once, so
        // these names must match the object names in the dialogs.
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    }

    // Clicks Cancel as soon as the service receives the file's deletion: the click waits for the event
    // loop, so it lands while that asset's record is still being carried out.
    void cancelOnDeletionOf(int fileID, QPushButton* cancel)
    {
        m_metadata.service()
            .route("DELETE", QStringLiteral("/files/%1").arg(fileID))
            .handle([cancel](const Testing::StandInRequest&) {
                QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
                // The deletion itself succeeds, so if the run stops it is because of the click and
                // not a failed request.
                return Testing::StandInReply(200, "{}", "application/json");
            });
    }

    // Counts the DELETE requests for the clip's own files. For a clip with two files, 2 means its
    // record got through both and 0 that it was never started.
    int fileRequests(const DemoClip& demo)
    {
        int count = 0;
        for (const Testing::StandInRequest& request : m_metadata.requests())
            for (int fileID : demo.fileIDs)
                count += request.method == "DELETE" && request.path() == QStringLiteral("/files/%1").arg(fileID);
        return count;
    }

    // Saves a picture only when the environment names a folder; otherwise it does nothing. A
    // failed save marks the test as failed but returns only from this helper, so the caller goes
    // on.
    void grab(QWidget* widget, const QString& name)
    {
        const QString folder = qEnvironmentVariable("RIZIVE_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        widget->show();
        QTest::qWait(200);
        QVERIFY(widget->grab().save(folder + QLatin1Char('/') + name));
    }

private slots:
    void quickRunStopsAfterTheRecordInProgress()
    {
        if (!ready())
            return;
        QList<DemoClip> clips{makeClip(false), makeClip(false), makeClip(false)};
        QuickDeleteDialog dialog;
        QList<AssetEntry> entries;
        for (const DemoClip& demo : clips) {
            serve(demo);
            entries << demo.entry;
        }
        dialog.setAssets(entries, DeleteOnlineFiles);
        QVERIFY(dialog.findChild<QLabel*>("label_summaary")->text().contains("6 Corvanel online clip(s)."));
        QPushButton* cancel = button(&dialog, "cancel_button");
        // The click comes with the first file of the second clip, so that clip still has a file to
        // delete after Cancel. That tells finishing the record apart from stopping at once.
        cancelOnDeletionOf(clips[1].fileIDs[0], cancel);
        dialog.show();
        grab(&dialog, "quick-delete.png");
        // The whole summary shows, trash note included.
        auto* summary = dialog.findChild<QLabel*>("label_summaary");
        // A wrapped label needs a height that depends on its width, and the layout may settle only
        // after the dialog shows, hence the repeated check.
        QTRY_VERIFY(summary->height() >= summary->heightForWidth(summary->width()));
        button(&dialog, "ok_button")->click();
        QVERIFY(!button(&dialog, "ok_button")->isEnabled());
        // Waiting this way keeps the event loop running, which the queued Cancel click needs in
        // order to arrive.
        QTRY_COMPARE(cancel->text(), QStringLiteral("Done"));
        // The second record finished both its files; the third was never started.
        QCOMPARE(fileRequests(clips[0]), 2);
        QCOMPARE(fileRequests(clips[1]), 2);
        QCOMPARE(fileRequests(clips[2]), 0);
        QVERIFY(!button(&dialog, "ok_button")->isEnabled());
        QVERIFY(dialog.isVisible());
        // The same button now closes the dialog. The result is Accepted even though the run was
        // cut short.
        cancel->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void quickDialogWithNothingToDelete()
    {
        if (!ready())
            return;
        DemoClip demo = makeClip(false);
        QuickDeleteDialog dialog;
        dialog.setAssets({demo.entry}, DeleteProxy);
        QVERIFY(dialog.findChild<QLabel*>("label_summaary")->text().contains("0 Quarn proxy clip(s)."));
        dialog.show();
        button(&dialog, "ok_button")->click();
        // Compared without waiting: with no record to carry out, the run is over by the time
        // click() returns.
        QCOMPARE(button(&dialog, "cancel_button")->text(), QStringLiteral("Done"));
        QVERIFY(m_metadata.requests().isEmpty() || requestsOf(demo).isEmpty());
        button(&dialog, "cancel_button")->click();
        QVERIFY(!dialog.isVisible());
    }

    void advancedDialogConfirmsThenRuns()
    {
        if (!ready())
            return;
        QList<DemoClip> clips{makeClip(true), makeClip(false), makeClip(false)};
        QList<AssetEntry> entries;
        for (const DemoClip& demo : clips) {
            serve(demo);
            entries << demo.entry;
        }
        AssetDeleteDialog dialog;
        dialog.setAssets(entries, AssetDeleteModel::TypeView, DeleteOnlineFiles | DeleteProxy);
        auto* tree = dialog.findChild<QTreeView*>("deleteItems");
        QVERIFY(tree->model());
        QVERIFY(button(&dialog, "type_button")->isChecked());
        QStringList asked;
        bool answer = false;
        // A copy of the fixture's peers in which only the confirmation is replaced, so the rest
        // keep working as before. The callback refers to answer, so changing that variable later
        // changes the reply without setting the peers again.
        AssetDelete::Peers peers = m_peers;
        peers.confirm = [&](const QString& summary) {
            asked << summary;
            return answer;
        };
        AssetDelete::setPeers(peers);
        dialog.show();
        grab(&dialog, "advanced-delete.png");

        button(&dialog, "ok_button")->click();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("1 Quarn proxy clip(s).") && asked[0].contains("6 Corvanel online clip(s).")
                     && asked[0].contains("0 Quarn metadata entries."),
                 qPrintable(asked[0]));
        // Gives the event loop a chance to start a run, so that the count of 0 means the refusal
        // held and not that it was read too early.
        QTest::qWait(50);
        QCOMPARE(fileRequests(clips[0]), 0);
        QCOMPARE(button(&dialog, "cancel_button")->text(), QStringLiteral("Cancel"));

        answer = true;
        // Cancel comes with the first clip's last file, when only its proxy is left to delete.
        cancelOnDeletionOf(clips[0].fileIDs[1], button(&dialog, "cancel_button"));
        button(&dialog, "ok_button")->click();
        QTRY_COMPARE(button(&dialog, "cancel_button")->text(), QStringLiteral("Done"));
        // Unlike the quick dialog, this one allows another run once it is done.
        QVERIFY(button(&dialog, "ok_button")->isEnabled());
        QCOMPARE(fileRequests(clips[0]), 2);
        QCOMPARE(fileRequests(clips[1]), 0);
        QCOMPARE(fileRequests(clips[2]), 0);
        // The first record ran whole: its proxy went after its files.
        QVERIFY(requestsOf(clips[0]).contains(
            QStringLiteral("DELETE /clips/%1?proxy=true&metadata=false").arg(clips[0].clipID)));

        // Another view rebuilds the tree with the first ticks.
        button(&dialog, "clip_button")->click();
        // The clip view has one top row for each of the three clips.
        QCOMPARE(tree->model()->rowCount(), 3);
        button(&dialog, "cancel_button")->click();
        QVERIFY(!dialog.isVisible());
        // The callback refers to local variables of this test, so it is taken out before they go
        // out of scope.
        peers.confirm = nullptr;
        AssetDelete::setPeers(peers);
    }
};

RIZIVE_TEST(DeleteDialogsTest)
#include "DeleteDialogsTest.moc"
