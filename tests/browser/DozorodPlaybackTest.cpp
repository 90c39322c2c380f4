#include "browser/shell/DozorodPlayback.h"

#include "DozorodFixture.h"
#include "archive/restore/VaulkJob.h"
#include "archive/restore/VaulkJobTimeline.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/sequences/view/SequenceDozorod.h"
#include "browser/sequences/view/SequenceView.h"
#include "browser/sequences/view/VaulkJobDozorod.h"
#include "browser/sequences/view/VaulkJobView.h"
#include "browser/shell/DozorodModes.h"
#include "browser/shell/DozorodPrivate.h"
#include "browser/shell/DozorodRouting.h"
#include "browser/shell/MediaPlayout.h"
#include "browser/shell/SettingsDialog.h"
#include "browser/shell/Tray.h"
#include "core/settings/Settings.h"
#include "playback/PlaybackSettings.h"
#include "playback/PreviewInterface.h"
#include "playback/shortcuts/ShortCuts.h"
#include "testing/TestRegistry.h"
#include "testing/media/LocalClips.h"
#include "testing/media/MediaFixtures.h"
#include "widgets/containers/CustomTabWidget.h"

#include <QtCore/QSize>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>

#include <memory>

namespace DozorodPlaybackTests {

const Media::FrameRate playbackRate(25, 1, false);

// Frames from 10:00:00:00, where the ffmpeg clips start; -1 for no time.
int framesFromStart(const Media::Timecode& time)
{
    if (time.isNull())
        return -1;
    return int(time.toFrameCount() - Media::Timecode(10, 0, 0, 0, playbackRate).toFrameCount());
}

Media::Timecode atFrame(int frame)
{
    return Media::Timecode::fromFrameCount(Media::Timecode(10, 0, 0, 0, playbackRate).toFrameCount() + frame,
                                           playbackRate);
}

// What the player shows and what the window follows, as one line.
QString playbackObservation(Dozorod::DozorodPrivate* d)
{
    PreviewInterface* preview = d->playout->previewInterface();
    return QStringLiteral("at=%1 sequence=%2 entry=%3 job=%4 jobViews=%5")
        .arg(preview ? framesFromStart(preview->currentTime()) : -1)
        .arg(d->playback->sequence() ? QStringLiteral("yes") : QStringLiteral("no"))
        .arg(d->playback->sequenceEntry().hasValidClip() ? d->playback->sequenceEntry().clip()->clipId() : -1)
        .arg(d->playback->vaulkJob() ? QStringLiteral("yes") : QStringLiteral("no"))
        .arg(d->playback->findChildren<Vaulk::VaulkJobTimeline*>().size());
}

// Makes the row current in the entry table and presses Return there, as a user activates an entry.
void activateRow(QAbstractItemView* view, int row)
{
    view->setCurrentIndex(view->model()->index(row, 2));
    QTest::keyClick(view, Qt::Key_Return);
}

void triggerAction(const QString& id)
{
    QAction* action = ShortCuts::instance()->action(id);
    QVERIFY2(action, qPrintable(id));
    action->trigger();
}

} // namespace DozorodPlaybackTests

using namespace DozorodPlaybackTests;

// The main window playing what the tray's entry panes activate (a stored sequence's entry, a restore
// job's entry), the marking commands on the player, and the settings dialog that reopens on the tab
// it was closed on.
class DozorodPlaybackTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BrowserTest::DozorodFixture> m_fixture;
    QString m_media;

    Quarn::ClipPtr clip(int id) const
    {
        return Testing::LocalClips::localVideoClip(id, QStringLiteral("clip %1").arg(id), m_media, QSize(64, 48), 1000,
                                                   playbackRate);
    }

private slots:
    void initTestCase()
    {
        // The fixture's audio system plays to the audio library's silent output.
        qputenv("ALSOFT_DRIVERS", "null");
        m_fixture = std::make_unique<BrowserTest::DozorodFixture>();
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        m_media = Testing::MediaFixtures::path(QStringLiteral("play-transport.mov"));
    }
    void cleanupTestCase() { m_fixture.reset(); }

    // An entry activated in the tray's sequence or restore-job tab (Return on its row of the tab's
    // entry table) reaches the window: in preview mode the player shows the entry's clip at the entry's
    // in point, and the timeline follows the job through one view of it; in device mode a sequence
    // entry changes nothing.
    void entryActivationPlays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sequence entry, preview") << "sequence"
                                                 << "preview"
                                                 << "at=20 sequence=yes entry=912 job=no jobViews=0";
        QTest::newRow("sequence entry, device") << "sequence"
                                                << "device"
                                                << "";
        QTest::newRow("restore entry") << "job"
                                       << "preview"
                                       << "at=30 sequence=no entry=-1 job=yes jobViews=1";
        QTest::newRow("restore entry, a second job") << "job2"
                                                     << "preview"
                                                     << "at=30 sequence=no entry=-1 job=yes jobViews=1";
    }
    void entryActivationPlays()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        BrowserTest::ShownDozorod w(m_fixture.get());
        QVERIFY(w.loggedIn);
        QTabWidget* tabs = w.d->tray->tabWidget();
        if (kind == "sequence") {
            Quarn::SequencePtr sequence(new Quarn::Sequence(QList<Quarn::ClipPtr>(), Quarn::Sequence::StoredSequence));
            sequence->addEntry(clip(911), atFrame(0), atFrame(49), -1);
            sequence->addEntry(clip(912), atFrame(20), atFrame(69), -1);
            QVERIFY(sequence->isValid());
            w.d->routing->onSequenceChosen(sequence);
            auto* page = qobject_cast<SequenceDozorod*>(tabs->currentWidget());
            QVERIFY(page);
            QCOMPARE(page->sequence(), sequence);
            QCOMPARE(page->view()->model()->rowCount(), 2);
            if (mode == "device") {
                QVERIFY(w.d->modes->switchToDeviceMode());
                expected = playbackObservation(w.d);
            }
            activateRow(page->view(), 1);
        } else {
            for (int round = 0; round < (kind == "job2" ? 2 : 1); ++round) {
                Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
                job->addEntry(clip(921 + round), atFrame(30), atFrame(80), -1);
                w.d->routing->onVaulkJobChanged(job);
                auto* page = qobject_cast<VaulkJobDozorod*>(tabs->currentWidget());
                QVERIFY(page);
                QCOMPARE(page->job(), job);
                QCOMPARE(page->view()->model()->rowCount(), 1);
                activateRow(page->view(), 0);
            }
        }
        QTRY_COMPARE(playbackObservation(w.d), expected);
    }

    // The marking commands on what the player shows: the mark in and out points at the player's time,
    // going to them, clearing them; with nothing in the player they do nothing.
    void markCommands_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mark in and out") << QStringList{"seek 10", "marks/mark_in_point", "seek 30",
                                                        "marks/mark_out_point"}
                                         << "in=10 out=30 at=30";
        QTest::newRow("go to the mark in point")
            << QStringList{"seek 10", "marks/mark_in_point", "seek 40", "marks/goto_mark_in_point"}
            << "in=10 out=999 at=10";
        QTest::newRow("go to the mark out point")
            << QStringList{"seek 35", "marks/mark_out_point", "seek 5", "marks/goto_mark_out_point"}
            << "in=0 out=35 at=35";
        // A mark point never set, or cleared, stands at the clip's own first or last frame.
        QTest::newRow("clear the mark in point") << QStringList{"seek 10", "marks/mark_in_point", "seek 30",
                                                                "marks/mark_out_point", "marks/clear_mark_in_point"}
                                                 << "in=0 out=30 at=30";
        QTest::newRow("clear the mark out point") << QStringList{"seek 10", "marks/mark_in_point", "seek 30",
                                                                 "marks/mark_out_point", "marks/clear_mark_out_point"}
                                                  << "in=10 out=999 at=30";
        QTest::newRow("nothing in the player") << QStringList{"clear",
                                                              "marks/mark_in_point",
                                                              "marks/mark_out_point",
                                                              "marks/goto_mark_in_point",
                                                              "markers/set_marker",
                                                              "markers/next_marker",
                                                              "logging/set_in_point"}
                                               << "in=-1 out=-1 at=-1";
    }
    void markCommands()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        BrowserTest::ShownDozorod w(m_fixture.get());
        QVERIFY(w.loggedIn);
        w.d->playback->setPreviewClip(clip(931));
        QTRY_VERIFY(w.d->playout->previewInterface());
        for (const QString& step : qAsConst(steps)) {
            if (step.startsWith(QLatin1String("seek "))) {
                const int frame = step.mid(5).toInt();
                w.d->playout->previewInterface()->seek(atFrame(frame));
                QTRY_COMPARE(framesFromStart(w.d->playout->previewInterface()->currentTime()), frame);
            } else if (step == QLatin1String("clear")) {
                w.d->playback->setPreviewClip(Quarn::ClipPtr());
            } else {
                triggerAction(step);
            }
        }
        PreviewInterface* preview = w.d->playout->previewInterface();
        QTRY_COMPARE(QStringLiteral("in=%1 out=%2 at=%3")
                         .arg(framesFromStart(w.d->playout->inPoint()))
                         .arg(framesFromStart(w.d->playout->outPoint()))
                         .arg(preview && w.d->playback->clip() ? framesFromStart(preview->currentTime()) : -1),
                     expected);
    }

    // The settings dialog opens on the tab it was closed on, within a run of the window.
    void settingsDialogReopensOnItsLastTab()
    {
        BrowserTest::ShownDozorod w(m_fixture.get());
        QVERIFY(w.loggedIn);
        QList<int> opened;
        const auto closeOn = [&opened](int tab) {
            QTimer::singleShot(0, [&opened, tab] {
                auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                opened.append(dialog->currentTab());
                if (tab >= 0)
                    dialog->setCurrentTab(tab);
                dialog->reject();
            });
        };
        closeOn(2);
        triggerAction(QStringLiteral("settings"));
        closeOn(1);
        triggerAction(QStringLiteral("settings"));
        closeOn(-1);
        triggerAction(QStringLiteral("settings"));
        QCOMPARE(opened, (QList<int>{0, 2, 1}));
    }
};

RIZIVE_TEST(DozorodPlaybackTest)
#include "DozorodPlaybackTest.moc"
