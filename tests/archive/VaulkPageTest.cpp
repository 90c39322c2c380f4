#include "archive/restore/VaulkPage.h"

#include "RestoreServerFixture.h"
#include "archive/restore/VaulkItem.h"
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "records/clip/ClipData.h"
#include "records/storage/StorageKinds.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "rpc/storage/StorageServer.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/archive/StandInVaulkServer.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QTextDocument>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

namespace VaulkPageTesting {

using S = Testing::StandInVaulkServer;

// Structure types of media spaces.
const int avidMxf = 1;
// The News space uses this type: its rows hide the location combo and store the typed path under
// "Content/". Sport (type 1) and Edit (type 5) show the combo and put "Avid MediaFiles/MXF/" into
// the path.
const int managed = 2;
const int avidStyle = 5;

// Removal is expressed by a timestamp rather than a flag: a valid date marks the space as removed,
// a null QDateTime as present.
Quarn::MediaSpaceData pageSpace(int id, const QString& name, int kind, int structure, bool readOnly = false,
                                bool removed = false)
{
    Quarn::MediaSpaceData space(id, QUuid::createUuid(), name, kind, 0, QString(), QDateTime(),
                                removed ? QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC) : QDateTime(), readOnly,
                                false, false, 0, 0, QDateTime(), QString(), QDateTime(), false, {}, {}, false, false,
                                false);
    space.setStructureType(structure);
    // The share name matters to the location tests: with the user "anna" set in initTestCase,
    // Sport's stored paths are expected to begin with "anna_proj/".
    space.credentials().corvanel.smbShare = QStringLiteral("proj");
    return space;
}

// Answers the next modal box with the button, once it shows.
void answerNextBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    // Call this before the click that opens the box. A modal box runs its own event loop inside
    // the click, so code after the click waits until this timer has closed the box.
    QTimer::singleShot(50, [button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // No box yet, or a modal widget of another kind: look again in 50 ms. There is no
            // limit on the retries, so arm this only where a box is expected, or it will answer a
            // later one.
            answerNextBox(button, text);
            return;
        }
        // The text is copied while the box still exists. The pointer must stay valid until then,
        // as the callers' local strings do because they wait for the box.
        if (text)
            *text = box->text();
        box->done(button);
    });
}

// A clip of 100 frames from 10:00:00:00.
Quarn::ClipPtr pageClip(int clipId, const QString& name)
{
    // The clip is built from a record alone, with no media file behind it. At 25 fps its 100
    // frames last 4 seconds.
    Quarn::ClipData record;
    record.setClipID(clipId);
    record.metadata().setClipName(name);
    const Media::FrameRate rate(25, 1, false);
    Quarn::VideoEssenceData video;
    video.setFrameRate(rate);
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate));
    video.setTimecodeEndFromFrameCount(100);
    record.setVideoEssences({video});
    return Quarn::Clip::clipForRecord(record);
}

// Parses the tip as HTML, as a rich text tool tip would be. Escaped server text comes back with
// its tags readable, while unescaped tags would be taken as formatting and vanish from the result,
// so a comparison shows whether the text was escaped.
QString plainToolTip(const QWidget* widget)
{
    QTextDocument document;
    document.setHtml(widget->toolTip());
    return document.toPlainText();
}

} // namespace VaulkPageTesting

using namespace VaulkPageTesting;

// Qt Test calls initTestCase once, init before every test function and data row, and
// cleanupTestCase at the end. The members below are shared by all tests, so a test that changes a
// server setting has to put it back.
class VaulkPageTest : public QObject
{
    Q_OBJECT

    Testing::StandInAdminServer m_admin;
    RestoreServerFixture m_restore;
    // Incremented before use, so the first clip is 8101. Ids are not reused between tests because
    // the asset register lives on from one test to the next.
    int m_nextClip = 8100;

    // Returns the rows from top to bottom, since findChildren follows the object tree and not the
    // layout. The list is a snapshot: take a new one after adding or removing a job.
    QList<Vaulk::VaulkItem*> rows(const Vaulk::VaulkPage& page) const
    {
        QList<Vaulk::VaulkItem*> found = page.findChildren<Vaulk::VaulkItem*>();
        std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return found;
    }

    // Looks the widget up by object name at any depth. The result is null if either the name or
    // the class does not match. QWidget is enough as the class where a test just clicks or checks
    // the enabled state.
    template <typename Widget> Widget* child(QWidget* row, const char* name)
    {
        return row->findChild<Widget*>(QString::fromLatin1(name));
    }

    // A row for a job the stand-in made, with the target and location given.
    std::unique_ptr<Vaulk::VaulkItem> rowFor(const QString& target, const QString& location,
                                             Vaulk::VaulkJobPtr* made = nullptr)
    {
        // The job gets its id from the server first, so later updates and starts refer to a job
        // the server knows. Target and location are set before setJob, so the row meets them as
        // stored values and not as user edits. The row has no parent and belongs to the caller,
        // who also has to show it if needed.
        Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
        job->setId(m_restore.proxy->createRestoreJob());
        job->setRestoreTarget(target, false);
        job->setRestoreLocation(location, false);
        auto row = std::make_unique<Vaulk::VaulkItem>();
        row->setJob(job);
        if (made)
            *made = job;
        return row;
    }

private slots:
    // Prepares what all tests rely on. The admin server must run before its service is placed, and
    // the media spaces must have arrived before a row is built, because the rows offer their
    // targets from them. A failed check here makes Qt Test skip the tests.
    void initTestCase()
    {
        Assets::CurrentUser::setCredentials(QStringLiteral("anna"), QStringLiteral("pw"));
        Quarn::AssetRegister::create();
        QVERIFY(m_admin.start());
        m_admin.placeAdminService();
        // Spaces 1 to 3 are the ones a row should offer. The others each break one condition: 4 is
        // read-only, 5 is removed and 6 is of the plain SMB kind.
        QVariantList spaces;
        for (const Quarn::MediaSpaceData& space : {pageSpace(1, "Sport", Records::StorageCorvanel, avidMxf),
                                                   pageSpace(2, "News", Records::StorageCorvanel, managed),
                                                   pageSpace(3, "Edit", Records::StorageCorvanel, avidStyle),
                                                   pageSpace(4, "Locked", Records::StorageCorvanel, managed, true),
                                                   pageSpace(5, "Gone", Records::StorageCorvanel, managed, false, true),
                                                   pageSpace(6, "Plain SMB", Records::StorageSmb, managed)})
            spaces << space.toJSON(0);
        m_admin.setMediaSpaces(spaces);
        // The spy exists before the first mediaSpaces() call, which sets off the fetch, so the
        // signal cannot be missed. Its return value is ignored because the list is read again
        // after the signal.
        QSignalSpy fetched(&Storage::Server::instance(), &Storage::Server::mediaSpacesChanged);
        Storage::Server::instance().mediaSpaces();
        QVERIFY(fetched.wait(15000));
        // All six are held here, including the three that are not offered: leaving those out is
        // the row's work.
        QCOMPARE(Storage::Server::instance().mediaSpaces().size(), 6);

        QVERIFY(m_restore.start());
    }

    // Takes things down in the reverse order of initTestCase, with the register last.
    void cleanupTestCase()
    {
        m_restore.stop();
        m_admin.stop();
        Quarn::AssetRegister::destroy();
    }

    // Makes the call counts in a test start at zero and keeps jobs of an earlier test out of a new
    // page. Switches such as setEnabled, setNextJobId, failMethod and setChunkDelayMs are put back
    // by the tests that use them.
    void init()
    {
        m_restore.vaulk.setRestoreJobs({});
        m_restore.vaulk.clearCalls();
    }

    // Only writable shared spaces that are not removed are offered; the page lists the server's jobs
    // when it is connected, the first current once shown.
    void listsJobsAndTargets()
    {
        Vaulk::RestoreJob first;
        first.id = 51;
        // The tags are part of the name: the name field has to show them literally.
        first.name = QStringLiteral("<b>Archive</b> pull");
        first.restoreTarget = QStringLiteral("News");
        first.state = JobInProgress;
        Vaulk::RestoreJob second;
        second.id = 52;
        second.name = QStringLiteral("second");
        m_restore.vaulk.setRestoreJobs({first, second});
        Vaulk::VaulkPage page;
        // Connected before the page is shown, so that the one announcement of the first job is
        // counted.
        QSignalSpy current(&page, &Vaulk::VaulkPage::currentJobChanged);
        page.show();
        QTRY_COMPARE(rows(page).size(), 2);
        QTRY_COMPARE(current.count(), 1);
        QCOMPARE(current.first().first().value<Vaulk::VaulkJobPtr>()->id(), 51);
        Vaulk::VaulkItem* row = rows(page).first();
        QVERIFY(row->isActive());
        auto* targets = child<QComboBox>(row, "restore_target");
        QStringList offered;
        for (int i = 0; i < targets->count(); ++i)
            offered << targets->itemText(i);
        // Locked, Gone and Plain SMB are missing, and the order is that of the server's list.
        QCOMPARE(offered, (QStringList{"Sport", "News", "Edit"}));
        QCOMPARE(targets->currentText(), QStringLiteral("News"));
        QCOMPARE(child<QLineEdit>(row, "vaulk_job_name")->text(), first.name);
        QCOMPARE(child<QProgressBar>(row, "jobProgress")->format(), QStringLiteral("In Progress"));
        QVERIFY(!child<QWidget>(row, "start_button")->isEnabled());
        QVERIFY(!child<QWidget>(row, "restore_target")->isEnabled());

        // A job whose target is not offered takes the first offered space.
        QCOMPARE(rows(page).at(1)->job()->restoreTarget(), QStringLiteral("Sport"));

        // Disabled on the server: nothing listed.
        m_restore.vaulk.setEnabled(false);
        // Taken before the page is built, so a question asked as early as its constructor still
        // counts as new.
        const int asked = m_restore.vaulk.callCount(S::MethodEnabled);
        Vaulk::VaulkPage disabled;
        disabled.show();
        // The page asks once it lists the jobs, on the main thread: answered, the listing is over.
        QTRY_VERIFY(m_restore.vaulk.callCount(S::MethodEnabled) > asked);
        QCOMPARE(rows(disabled).size(), 0);
        m_restore.vaulk.setEnabled(true);
    }

    // Jobs added in one run are numbered from 1; each reaches the server once, a second after.
    void addNamesJobs()
    {
        // The page is not shown here; the clicks are delivered to the button directly.
        Vaulk::VaulkPage page;
        QSignalSpy current(&page, &Vaulk::VaulkPage::currentJobChanged);
        auto* add = page.findChild<QPushButton*>(QStringLiteral("add_vaulk_button"));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(rows(page).size(), 3);
        QStringList names;
        for (Vaulk::VaulkItem* row : rows(page))
            names << row->job()->name();
        QCOMPARE(names, (QStringList{"Restore Job 1", "Restore Job 2", "Restore Job 3"}));
        // Every added job becomes current at once, hence three signals for three clicks and the
        // last row active.
        QCOMPARE(current.count(), 3);
        QVERIFY(rows(page).last()->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(m_restore.vaulk.callCount(S::MethodUpdateRestoreJob), 3, 5000);
        // Longer than the one-second delay before a job is sent, so a second, unwanted update
        // would have arrived by the next check.
        QTest::qWait(1200);
        QCOMPARE(m_restore.vaulk.callCount(S::MethodUpdateRestoreJob), 3);
        // The server's list, arriving after the jobs were made here, adds no second row for them.
        QCOMPARE(rows(page).size(), 3);
        QCOMPARE(m_restore.vaulk.updatedJobs().last().name, QStringLiteral("Restore Job 3"));

        // A server that makes no job leaves no row and no message.
        m_restore.vaulk.setNextJobId(-1);
        // No answer is armed for a box. If the page did open one, this click would not return.
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(rows(page).size(), 3);
        m_restore.vaulk.setNextJobId(500);
    }

    void createFromSections_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sections");
        QTest::addColumn<QString>("jobName");
        // Without a name the job is called after the number of clips; with one, the name is quoted
        // and the number left out.
        QTest::newRow("unnamed") << "" << 3 << "Restore of 3 clip(s)";
        QTest::newRow("named") << "Scene 4" << 1 << "Restore 'Scene 4'";
        // With no sections no job is made, so the empty job name is not compared.
        QTest::newRow("nothing") << "Scene 4" << 0 << "";
    }

    void createFromSections()
    {
        QFETCH(QString, name);
        QFETCH(int, sections);
        QFETCH(QString, jobName);
        Vaulk::VaulkPage page;
        QSignalSpy activated(&page, &Vaulk::VaulkPage::activate);
        Vaulk::VaulkRestoreEntryList entries;
        // Null timecodes give the entries no points of their own, so they stand for whole clips.
        for (int i = 0; i < sections; ++i)
            entries.append(
                {pageClip(++m_nextClip, QStringLiteral("clip")), Media::Timecode(), Media::Timecode(), QString()});
        page.createRestoreJob(name, entries);
        // An empty list must neither add a row nor ask for the page to be brought up.
        QCOMPARE(activated.count(), sections > 0 ? 1 : 0);
        QCOMPARE(rows(page).size(), sections > 0 ? 1 : 0);
        if (sections > 0) {
            QCOMPARE(rows(page).first()->job()->name(), jobName);
            QCOMPARE(rows(page).first()->job()->entryCount(), sections);
        }
    }

    // Removing the current row makes its successor current, else the new last row, else none; a
    // running job is removed only when the user agrees; a job the server keeps stays listed.
    void removal()
    {
        Vaulk::VaulkPage page;
        QSignalSpy current(&page, &Vaulk::VaulkPage::currentJobChanged);
        auto* add = page.findChild<QPushButton*>(QStringLiteral("add_vaulk_button"));
        auto* remove = page.findChild<QPushButton*>(QStringLiteral("remove_vaulk_button"));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(add, Qt::LeftButton);
        QList<Vaulk::VaulkItem*> all = rows(page);
        // A click on the header selects the middle row, so that the removal has a successor to
        // move to.
        QTest::mouseClick(child<QWidget>(all.at(1), "header_frame"), Qt::LeftButton);
        QVERIFY(all.at(1)->isActive());
        // Of the rows 1, 2 and 3, row 2 goes first and its successor 3 becomes current. Then 3
        // goes, which was last, and the choice falls back to 1. From then on only entry 0 of the
        // old list is still a row of the page.
        const Vaulk::VaulkJobPtr third = all.at(2)->job();
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(rows(page).size(), 2);
        QCOMPARE(current.last().first().value<Vaulk::VaulkJobPtr>(), third);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(current.last().first().value<Vaulk::VaulkJobPtr>(), all.at(0)->job());

        // Running: Cancel keeps row and job.
        Vaulk::VaulkJobPtr running = rows(page).first()->job();
        // The running state comes from the server's signal, not from a click on Start. It arrives
        // through the event loop, hence the polling on the next line.
        m_restore.vaulk.sendSignal(S::SignalRestoreStarted, S::streamed(qint32(running->id())));
        QTRY_COMPARE(running->state(), JobInProgress);
        QString asked;
        answerNextBox(QMessageBox::Cancel, &asked);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(asked,
                 QStringLiteral("Restore Job '%1' is in progress.\nAre you sure you want to remove it?")
                     .arg(running->name()));
        QCOMPARE(rows(page).size(), 1);
        // The two are the earlier removals: a cancelled question sends nothing to the server.
        QCOMPARE(m_restore.vaulk.callCount(S::MethodRemoveRestoreJob), 2);

        // Refused by the server: a warning, the row stays.
        m_restore.vaulk.failMethod(S::MethodRemoveRestoreJob, QStringLiteral("QRPC::UnknownExceptionException"),
                                   QStringLiteral("busy"));
        QString warned;
        // Two boxes follow one another within the single click below. The first answer looks after
        // 50 ms and confirms the question; the second starts looking at about 450 ms, so that it
        // meets the warning and does not press Ok on the question.
        answerNextBox(QMessageBox::Yes);
        QTimer::singleShot(400, [&] { answerNextBox(QMessageBox::Ok, &warned); });
        QTest::mouseClick(remove, Qt::LeftButton);
        QTRY_VERIFY(!warned.isEmpty());
        QCOMPARE(warned,
                 QStringLiteral("The archive server did not remove the restore job '%1'.").arg(running->name()));
        QCOMPARE(rows(page).size(), 1);
        // An empty exception name lifts the failure again, which the last removal below needs.
        m_restore.vaulk.failMethod(S::MethodRemoveRestoreJob, QString());

        // The only row goes: nothing current.
        m_restore.vaulk.sendSignal(S::SignalRestoreCompleted,
                                   S::streamed(qint32(running->id())) + S::streamed(false)
                                       + S::streamed(QStringList()));
        QTRY_COMPARE(running->state(), JobComplete);
        // The job is no longer running, so no question is expected and no answer is armed.
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(rows(page).size(), 0);
        // The signal is sent even when nothing is left, carrying a null job, so receivers have to
        // test the pointer.
        QVERIFY(!current.last().first().value<Vaulk::VaulkJobPtr>());
    }

    // The location a row stores for what the user chooses and types.
    void locations_data()
    {
        // "choice" is the data value of the combo's entry: 2 is the user's own folder, 1 is Other.
        // An empty "typed" means no edit, "field" is what the text field shows afterwards and
        // "stored" is what the job keeps.
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::newRow("own folder") << "Sport" << 2 << ""
                                    << "Avid MediaFiles/MXF/1"
                                    << "anna_proj/Avid MediaFiles/MXF/1";
        // A path that ends at the MXF folder is completed with "1" in the job, while the field
        // keeps what was typed.
        QTest::newRow("other, completed") << "Sport" << 1 << "Avid MediaFiles/MXF/"
                                          << "Avid MediaFiles/MXF/"
                                          << "anna_proj/Avid MediaFiles/MXF/1";
        QTest::newRow("backslashes") << "Edit" << 1 << "\\clips\\day1"
                                     << "Avid MediaFiles/MXF/clps/day1"
                                     << "Content/Avid MediaFiles/MXF/clps/day1";
        // The double slash is reduced to one in the field as well as in the job. The choice has no
        // effect here, because this target hides the combo.
        QTest::newRow("unmanaged") << "News" << 1 << "a//b"
                                   << "a/b"
                                   << "Content/a/b";
    }

    void locations()
    {
        QFETCH(QString, target);
        QFETCH(int, choice);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        Vaulk::VaulkJobPtr job;
        std::unique_ptr<Vaulk::VaulkItem> row = rowFor(target, QString(), &job);
        row->show();
        auto* combo = child<QComboBox>(row.get(), "restore_location_combo");
        auto* text = child<QLineEdit>(row.get(), "restore_location_text");
        // isHidden() tells whether the row itself hid the combo, whatever the state of its
        // parents.
        QCOMPARE(!combo->isHidden(), target != QLatin1String("News"));
        if (!combo->isHidden()) {
            combo->setCurrentIndex(combo->findData(choice));
            // Qt sends activated() for a user's choice and not for setCurrentIndex(), so the test
            // emits it to have the row react.
            emit combo->activated(combo->currentIndex());
        }
        // The text arrives in one edit, as pasted.
        if (!typed.isEmpty()) {
            // Likewise setText() does not send textEdited(). The row may rewrite the field in
            // answer, which is why the field is compared afterwards and not assumed to equal the
            // typed text.
            text->setText(typed);
            emit text->textEdited(typed);
        }
        QCOMPARE(text->text(), field);
        QCOMPARE(job->restoreLocation(), stored);
    }

    // A stored location without the target's prefix shows as Other with an empty field and is
    // recomputed from it.
    void foreignLocation_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("stored");
        QTest::newRow("avidmxf") << "Sport"
                                 << "anna_proj/Avid MediaFiles/MXF/1";
        QTest::newRow("unmanaged") << "News"
                                   << "Content/";
    }

    void foreignLocation()
    {
        QFETCH(QString, target);
        QFETCH(QString, stored);
        Vaulk::VaulkJobPtr job;
        std::unique_ptr<Vaulk::VaulkItem> row = rowFor(target, QStringLiteral("elsewhere/x"), &job);
        // This holds for News too, where the combo is hidden but still carries the choice.
        QCOMPARE(child<QComboBox>(row.get(), "restore_location_combo")->currentData().toInt(), 1);
        // Giving the row its job is enough to replace the stored location; nothing was shown or
        // edited. For Sport the empty field becomes the prefix, the MXF folder and "1"; for News
        // just "Content/" remains.
        QCOMPARE(job->restoreLocation(), stored);
    }

    // The progress tip counts entries and items and shows the server's messages as plain text.
    void progressTip()
    {
        Vaulk::RestoreJob record;
        record.id = 77;
        record.name = QStringLiteral("tips");
        record.state = JobFailed;
        record.errorMessages = QStringList{QStringLiteral("disk <b>full</b>")};
        // Three complete, one failed and one still being configured: the tip should read 3 of 5
        // restored and 1 failed, with the fifth item counted in the total alone.
        const QList<JobState> states{JobComplete, JobComplete, JobComplete, JobFailed, JobConfiguring};
        for (JobState state : states) {
            Vaulk::RestoreItem item;
            item.id = QUuid::createUuid();
            item.clipId = ++m_nextClip;
            item.state = state;
            record.items << item;
        }
        Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
        // The whole record is loaded into the job directly, so the row needs neither a page nor an
        // answer from the server.
        job->setJobConfig(record);
        Vaulk::VaulkItem row;
        row.setJob(job);
        auto* bar = child<QProgressBar>(&row, "jobProgress");
        QCOMPARE(bar->format(), QStringLiteral("Failed"));
        QCOMPARE(plainToolTip(bar), QStringLiteral("Restored 3 of 5.1 failed.  Error: disk <b>full</b>"));
    }

    // Start asks for something to restore first; a started job shows queued and locks its controls.
    void start()
    {
        Vaulk::VaulkJobPtr job;
        std::unique_ptr<Vaulk::VaulkItem> row = rowFor(QStringLiteral("News"), QStringLiteral("Content/x"), &job);
        auto* startButton = child<QPushButton>(row.get(), "start_button");
        QString warned;
        answerNextBox(QMessageBox::Ok, &warned);
        QTest::mouseClick(startButton, Qt::LeftButton);
        QCOMPARE(warned, QStringLiteral("There are no files that can be restored."));
        // The click was stopped in the client: an empty job does not reach the server.
        QCOMPARE(m_restore.vaulk.callCount(S::MethodStartRestoreJob), 0);

        // A clip with nothing but an id is enough to make the job startable.
        Quarn::ClipData record;
        record.setClipID(++m_nextClip);
        job->addEntry(Quarn::Clip::clipForRecord(record), Media::Timecode(), Media::Timecode(), -1);
        QTest::mouseClick(startButton, Qt::LeftButton);
        QCOMPARE(m_restore.vaulk.callCount(S::MethodStartRestoreJob), 1);
        // Checked without polling, so the state must already be set when the click returns.
        // JobConfigured is what the bar shows as "Queued".
        QCOMPARE(job->state(), JobConfigured);
        QCOMPARE(child<QProgressBar>(row.get(), "jobProgress")->format(), QStringLiteral("Queued"));
        QVERIFY(!startButton->isEnabled());
    }

    // A finished restore stays finished when the focus passes through its name; a name the user typed is
    // sent, as every edit of the job is.
    void finishedRestoreKeepsItsState()
    {
        Vaulk::RestoreJob record;
        // A real id from the server, so that the update sent further down is for a job it knows.
        record.id = m_restore.proxy->createRestoreJob();
        record.name = QStringLiteral("Yesterday's restore");
        record.restoreTarget = QStringLiteral("News");
        record.restoreLocation = QStringLiteral("Content/x");
        record.state = JobComplete;
        Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
        job->setJobConfig(record);
        Vaulk::VaulkItem row;
        row.setJob(job);
        row.show();
        auto* name = child<QLineEdit>(&row, "vaulk_job_name");
        // The later checks compare with this count, so updates sent while the row was being set up
        // do not matter.
        const int updates = m_restore.vaulk.callCount(S::MethodUpdateRestoreJob);
        // Stands for the focus leaving the field with nothing typed. The wait after it outlasts
        // the one-second delay, so an update caused by it would be seen.
        emit name->editingFinished();
        QTest::qWait(1500);
        QCOMPARE(m_restore.vaulk.callCount(S::MethodUpdateRestoreJob), updates);
        QCOMPARE(job->state(), JobComplete);

        // The text is added at the end, because the cursor stands there after the field was
        // filled.
        QTest::keyClicks(name, QStringLiteral(" again"));
        emit name->editingFinished();
        QTRY_COMPARE_WITH_TIMEOUT(m_restore.vaulk.callCount(S::MethodUpdateRestoreJob), updates + 1, 5000);
        QCOMPARE(m_restore.vaulk.updatedJobs().last().name, QStringLiteral("Yesterday's restore again"));
    }

    // A running restore as the page shows it: queued, then in progress with its progress rising,
    // then complete. With RIZIVE_SCREENSHOT_DIR set, the page mid-restore is saved there.
    void runningRestore()
    {
        Testing::TemporaryFolder folder;
        m_restore.vaulk.setMediaSpaceFolder(QStringLiteral("News"), folder.filePath("news"));
        // Slows the copying down so that the polling below can catch "In Progress" before the
        // restore is over. It is set back to 0 at the end of the test.
        m_restore.vaulk.setChunkDelayMs(30);
        Vaulk::VaulkPage page;
        page.resize(520, 360);
        page.show();
        QTest::qWait(200);
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("add_vaulk_button")), Qt::LeftButton);
        Vaulk::VaulkItem* row = rows(page).last();
        const Vaulk::VaulkJobPtr job = row->job();
        auto* targets = child<QComboBox>(row, "restore_target");
        targets->setCurrentIndex(targets->findText(QStringLiteral("News")));
        // Emitted by hand, as in locations(): the index change alone is not a user's choice.
        emit targets->activated(targets->currentIndex());
        for (int i = 0; i < 2; ++i) {
            const int clipId = ++m_nextClip;
            const QString path = folder.filePath(QStringLiteral("clip%1.mov").arg(clipId));
            QString error;
            // Makes a real two-second movie. If that fails, the test stops here and reports the
            // error text it was given.
            QVERIFY2(Testing::FfmpegFixtures::make(path, Testing::FfmpegFixtures::videoInput() + QStringList{"-t", "2"},
                                                   &error),
                     qPrintable(error));
            m_restore.vaulk.setArchivedFile(S::ItemKind::Clip, clipId, path);
            job->addEntry(pageClip(clipId, QStringLiteral("Evening news %1").arg(i + 1)), Media::Timecode(),
                          Media::Timecode(), -1);
        }
        QTest::mouseClick(child<QWidget>(row, "settings_button"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(row, "start_button"), Qt::LeftButton);
        auto* bar = child<QProgressBar>(row, "jobProgress");
        QTRY_COMPARE_WITH_TIMEOUT(bar->format(), QStringLiteral("In Progress"), 10000);
        const QString shots = qEnvironmentVariable("RIZIVE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            // One of the two clips is done at this moment, so the picture shows a job partly
            // restored.
            QTRY_VERIFY_WITH_TIMEOUT(job->completedCount() == 1, 10000);
            page.grab().save(QDir(shots).filePath(QStringLiteral("restore-running.png")));
        }
        QTRY_COMPARE_WITH_TIMEOUT(bar->format(), QStringLiteral("Complete"), 20000);
        QCOMPARE(bar->value(), 100);
        QCOMPARE(plainToolTip(bar), QStringLiteral("Restored 2 of 2."));
        // Unlike a running job, a completed one can be started again.
        QVERIFY(child<QWidget>(row, "start_button")->isEnabled());
        m_restore.vaulk.setChunkDelayMs(0);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
RIZIVE_TEST(VaulkPageTest)

#include "VaulkPageTest.moc"
