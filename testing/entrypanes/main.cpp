// A window holding the sequence entry pane and the restore-job entry pane over demo clips of an
// in-process stand-in metadata service, for a person to rename, trim, reorder, copy and paste
// entries and to see a restore running before the main window places the panes.
//
//   rizive-entry-panes              opens the window
//   rizive-entry-panes --shot DIR   saves one picture per pane into DIR and quits
#include "archive/restore/VaulkJob.h"
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "browser/sequences/view/SequenceDozorod.h"
#include "browser/sequences/view/SequenceView.h"
#include "browser/sequences/view/VaulkJobDozorod.h"
#include "interchange/DragSettings.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/BackupLocationData.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "records/session/JobState.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/services/StandInMetadataClient.h"
#include "testing/services/StandInStoredSequence.h"
#include "widgets/style/CorvanelStyle.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// The rate of the restore item's in and out points: frames count from 0 to 24 in each second.
const Media::FrameRate demoRate(25, 1, false);

// A picture of a clip: a coloured frame with its name.
QImage demoThumbnail(const QString& name, const QColor& colour)
{
    QImage picture(320, 180, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn on it.
    picture.fill(colour);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(36);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, name);
    return picture;
}

// A clip of the restore job: on the "News" space, archived, with a disk and a tape backup.
Quarn::ClipData archivedClip(int clipId, const QString& name, int lengthFrames)
{
    Quarn::ClipData record = Testing::standInClipRecord(clipId, lengthFrames);
    record.metadata().setClipName(name);
    Quarn::VideoEssenceData video = record.videoEssences().first();
    Quarn::FileLocationData file = video.fileLocation();
    Quarn::LocationData online;
    online.setFileID(file.fileData().fileID());
    online.setMediaSpaceName(QStringLiteral("News"));
    online.setUserPath(QStringLiteral("/news/%1.mov").arg(name));
    file.setLocations({online});
    // Starts as a copy of the online location, so file id, media space and path are the same and
    // only the archive flag differs.
    Quarn::LocationData archive = online;
    archive.setArchive(true);
    file.setArchiveLocations({archive});
    Quarn::BackupLocationData disk;
    // Each clip gets ten ids of its own, so the backups of different clips don't collide: clip 61
    // has 611 for the disk and 612 for the tape, clip 62 has 621 and 622.
    disk.setID(clipId * 10 + 1);
    disk.setBackupType(1);
    disk.setWhen(QDateTime(QDate(2026, 11, 2), QTime(22, 15), Qt::UTC));
    Quarn::BackupLocationData tape;
    tape.setID(clipId * 10 + 2);
    tape.setBackupType(2);
    tape.setTapes({QStringLiteral("LTO-0042")});
    tape.setWhen(QDateTime(QDate(2026, 11, 20), QTime(3, 40), Qt::UTC));
    file.setBackupLocations({disk, tape});
    video.setFileLocation(file);
    record.setVideoEssences({video});
    record.clearSetFields();
    return record;
}

// Puts a bold heading above the content. The layout makes the box the content's parent; the box
// itself has none yet and belongs to the caller until it is placed in another widget.
QWidget* titled(const QString& title, QWidget* content)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    // The label shows rich text because of the bold tags, so the title is escaped: the quotes in
    // Sequence "cut", or a "<" in a job's name, come out as typed.
    layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped())));
    // The stretch of 1 gives spare height to the content, not the heading.
    layout->addWidget(content, 1);
    return box;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption shot(QStringLiteral("shot"), QStringLiteral("Save the panes as pictures into the folder."),
                            QStringLiteral("folder"));
    parser.addOption(shot);
    // Prints the help or an error and ends the program by itself for --help or an unknown option,
    // before any service or window is made.
    parser.process(app);
    CorvanelStyle::installOnApplication();

    Testing::TemporarySettings settings;
    Testing::StandInMetadataClient client;
    // Sequence edits are taken as they come.
    client.standIn.service().routePrefix("PUT", QStringLiteral("/sequences")).reply(200, "{}", "application/json");
    client.standIn.service()
        .routePrefix("PUT", QStringLiteral("/sequence_entries"))
        .reply(200, "{}", "application/json");
    // Drags here carry the entry lists only; no interchange service stands by.
    setAllowExternalDrags(false);
    // The same user name is passed to serveStoredSequence() below; change both together.
    Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    // Comes before the first clip or sequence is asked for.
    Quarn::AssetRegister::create();

    // The sequence: five entries of the demo clips, each from 10:00:00:00 for its length.
    const QList<QColor> colours{QColor(40, 70, 110), QColor(120, 60, 40), QColor(50, 110, 60), QColor(100, 50, 120),
                                QColor(110, 100, 40)};
    // The loop below takes one colour for each record, so a sixth length in the list needs a sixth
    // colour too.
    QList<Quarn::ClipPtr> clips;
    // The lengths are in frames: together 705, or 28.2 seconds at 25 frames a second.
    const QList<Quarn::ClipData> records
        = Testing::serveStoredSequence(client.standIn, 7, 101, {250, 120, 75, 200, 60}, QStringLiteral("ann"), 25);
    // Pictures as the server would give them (source 2), so that none is sent back.
    for (int i = 0; i < records.size(); ++i) {
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(records.at(i));
        clip->setThumbnail(demoThumbnail(QStringLiteral("Demo clip %1").arg(i + 1), colours.at(i)),
                           Quarn::SourceServer);
        // Keeps a pointer to each clip, with the picture just set, until main() ends.
        clips << clip;
    }
    // The 7 has to be the id served above. The sequence is fetched only after its clips have their
    // pictures.
    const Quarn::SequencePtr sequence = Quarn::Sequence::sequenceForId(7, 1);
    const QStringList entryNames{QStringLiteral("Opening wide"), QStringLiteral("Interview & cutaway"),
                                 QStringLiteral("Crowd"), QStringLiteral("Harbour at dusk"), QStringLiteral("Closing")};
    // The loop stops at the shorter of the two lists, so a sequence with fewer entries than names
    // is no problem here. The comment below it does need a second entry, the one named "Interview
    // & cutaway".
    for (int i = 0; i < sequence->entryCount() && i < entryNames.size(); ++i)
        sequence->setEntryName(sequence->entryAt(i), entryNames.at(i));
    sequence->setEntryComment(sequence->entryAt(1), QStringLiteral("Keep the question off-mic"));

    // The restore job, as the archive server reports it while it runs: one clip done, one at 40 %,
    // one waiting and one that failed.
    QList<Quarn::ClipPtr> archived;
    const QStringList archivedNames{QStringLiteral("Election night 1998"), QStringLiteral("Flood report"),
                                    QStringLiteral("Stadium opening"), QStringLiteral("Studio B rehearsal")};
    // The clips get the ids 61 to 64, apart from those of the sequence, and 500 frames each, which
    // is 20 seconds at 25 frames a second.
    for (int i = 0; i < archivedNames.size(); ++i) {
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(archivedClip(61 + i, archivedNames.at(i), 500));
        // Takes the colours from the end, so the first clip gets the fifth colour. With five
        // colours there is room for five names at most, as a sixth would ask for index -1.
        clip->setThumbnail(demoThumbnail(archivedNames.at(i), colours.at(4 - i)), Quarn::SourceServer);
        archived << clip;
    }
    Vaulk::RestoreJob running;
    running.id = 12;
    running.name = QStringLiteral("News archive pull");
    running.state = JobInProgress;
    // Matched to the archived clips by position: each further name needs a further state here, or
    // at(i) runs past the end.
    const QList<QPair<JobState, int>> states{
        {JobComplete, 100}, {JobInProgress, 40}, {JobConfigured, 0}, {JobFailed, 0}};
    for (int i = 0; i < archived.size(); ++i) {
        Vaulk::RestoreItem item;
        // A fresh id on each run, so nothing may rely on its value; the clip id is what ties the
        // item to its clip.
        item.id = QUuid::createUuid();
        item.clipId = archived.at(i)->clipId();
        item.state = states.at(i).first;
        item.progress = states.at(i).second;
        // Only "Flood report", the running item, is restored in part: from 10:00:04:00 to
        // 10:00:12:12 is 8 seconds and 12 frames, or 8 * 25 + 12 = 212 frames. The other items
        // keep their default points.
        if (i == 1) {
            item.inPoint = Media::Timecode(10, 0, 4, 0, demoRate);
            item.outPoint = Media::Timecode(10, 0, 12, 12, demoRate);
        }
        running.items << item;
    }
    Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
    // Comes after the last item is added and before the pane and its heading read the job.
    job->setJobConfig(running);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Rizive entry panes"));
    // Splitter and panes start without a parent. titled(), addWidget() and setCentralWidget() hand
    // them up to the window, which deletes them.
    auto* splitter = new QSplitter(Qt::Vertical);
    auto* sequencePane = new SequenceDozorod;
    sequencePane->setSequence(sequence);
    auto* jobPane = new VaulkJobDozorod;
    jobPane->setJob(job);
    splitter->addWidget(titled(QStringLiteral("Sequence \"cut\""), sequencePane));
    splitter->addWidget(titled(QStringLiteral("Restore job \"%1\"").arg(job->name()), jobPane));
    window.setCentralWidget(splitter);
    // Shared by both panes. It blocks in the box until the user closes it, while events go on
    // being handled. The connections below name the window as context, so they end with it and the
    // captured reference stays valid for as long as they can fire.
    const auto report = [&window](const QString& text) {
        // Names from the server are shown as they are, never as markup.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Rizive"), text, QMessageBox::Ok, &window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    QObject::connect(sequencePane, &SequenceDozorod::error, &window, report);
    QObject::connect(jobPane, &VaulkJobDozorod::error, &window, report);
    QObject::connect(sequencePane, &SequenceDozorod::sequenceEntryActivated, &window,
                     [&window](Quarn::SequencePtr, Quarn::SequenceEntry entry) {
                         window.statusBar()->showMessage(QStringLiteral("Entry: %1").arg(entry.name()));
                     });
    QObject::connect(sequencePane, &SequenceDozorod::clipActivated, &window, [&window](Quarn::ClipPtr clip) {
        // The pane may pass a null clip, which shows as "Clip: " with nothing after it.
        window.statusBar()->showMessage(QStringLiteral("Clip: %1").arg(clip ? clip->displayName() : QString()));
    });
    QObject::connect(jobPane, &VaulkJobDozorod::vaulkJobEntryActivated, &window,
                     [&window](Vaulk::VaulkJobPtr, Vaulk::VaulkJobEntry entry) {
                         window.statusBar()->showMessage(QStringLiteral("Restore entry: %1").arg(entry.name()));
                     });
    window.resize(1400, 760);
    window.show();

    // Has to be set up before exec(), since the timer fires only once the event loop runs.
    if (parser.isSet(shot)) {
        const QDir folder(parser.value(shot));
        // The second gives the panes time to load and paint. The folder is captured by copy
        // because it goes out of scope at the end of this block; the rest are locals of main()
        // that last until exec() returns.
        QTimer::singleShot(1000, [&, folder] {
            sequencePane->view()->selectRow(1);
            // Paints the selection just made in the second row before the pictures are taken.
            app.processEvents();
            // The folder must already exist, because save() does not create it.
            window.grab().save(folder.filePath(QStringLiteral("window.png")));
            sequencePane->grab().save(folder.filePath(QStringLiteral("sequence.png")));
            jobPane->grab().save(folder.filePath(QStringLiteral("restore.png")));
            app.quit();
        });
    }
    return app.exec();
}
