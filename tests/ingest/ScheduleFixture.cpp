#include "ScheduleFixture.h"

#include "assets/user/CurrentUser.h"
#include "ingest/schedule/ImportResultsDialog.h"
#include "records/mediaspace/MountPoint.h"
#include "rpc/storage/StorageServer.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <algorithm>

namespace IngestTesting {

namespace {

const QString scheduleDeckUuid = QStringLiteral("{5c000000-0000-4000-8000-00000000000a}");
const QString scheduleLiveUuid = QStringLiteral("{5c000000-0000-4000-8000-00000000000b}");
const QString scheduleOffUuid = QStringLiteral("{5c000000-0000-4000-8000-00000000000c}");

// The deck flag ends up as VTR control, which start() compares with its own argument to pick the
// channel's source.
Ingest::Source scheduleSource(const QString& uuid, int number, bool deck)
{
    Ingest::Source source = captureSource(uuid, QStringLiteral("SDI"), number, -1, 8);
    source.setVtrControl(deck);
    // 1080i at 25 fps.
    source.setFormat(Media::FrameFormat::standardFormat(2));
    source.setTimecodeSource(Ingest::TimecodeVitc);
    return source;
}

} // namespace

const Media::FrameRate ScheduleFixture::rate(25, 1, false);

ScheduleFixture::~ScheduleFixture()
{
    // The control was given a bare pointer to the channel, so it goes first. The channel is null
    // when start() gave up early.
    control.reset();
    if (channel)
        channel->shutdown();
    // The streamer is declared after the capture fixture and so destroyed before it; the server
    // must let go of the pointer while both still exist.
    capture.ingest().setPreviewStreamer(nullptr);
}

// False means a step failed and the fixture is only partly built: channel and control may be null,
// so callers check the result before using them.
bool ScheduleFixture::start(bool deck)
{
    // Tests calculate with the constant while the sources carry standard format 2, so a difference
    // between the two would make every expected timecode wrong.
    if (Media::FrameFormat::standardFormat(2).frameRate() != rate)
        return false;
    if (!streamer.start(Testing::StandInPreviewStreamer::Mode::Greeting))
        return false;
    capture.ingest().setPreviewStreamer(&streamer);
    if (!capture.start())
        return false;
    if (!allowChannelCodecs(capture.channel.admin, 1, {{Wrapper::MXFOp1a, codecName()}}))
        return false;
    const Ingest::OutputFormat xdcam = streamedOutputFormat(codecName(), codecName(), Wrapper::MXFOp1a,
                                                            Media::Encoding::dv100Ntsc1080i(), false, false);
    // A third source the user may use has no signal: no frame format.
    const QList<Ingest::Source> sources{scheduleSource(scheduleDeckUuid, 1, true),
                                        scheduleSource(scheduleLiveUuid, 2, false),
                                        captureSource(scheduleOffUuid, QStringLiteral("SDI"), 3, -1, 8)};
    capture.ingest().setSources(sources);
    for (const Ingest::Source& source : sources)
        capture.ingest().setSuitableFormats(source.uuid(), {xdcam});
    // Kind and number repeat those given to the sources above: 1 is the deck, 2 the live camera, 3
    // the source without a signal.
    capture.channel.admin.setUserInputs(1,
                                        {{QUuid(), QStringLiteral("SDI"), 1, deckName()},
                                         {QUuid(), QStringLiteral("SDI"), 2, liveName()},
                                         {QUuid(), QStringLiteral("SDI"), 3, QStringLiteral("Cam Off")}});
    service().setLoggedInUser(Testing::StandInAdminServer::demoUserName());
    Assets::CurrentUser::setCredentials(Testing::StandInAdminServer::demoUserName(),
                                        Testing::StandInAdminServer::demoPassword());

    news = smbSpace(QStringLiteral("News"));
    capture.channel.admin.setMediaSpaces({news.toJSON(0)});
    Storage::Server::instance().refresh();
    // By uuid: an earlier fixture's "News" may still be the listed one until the fetch ends.
    const QUuid made = news.uuid();
    // Keeps the event loop running for up to 30 seconds, so the refreshed list can arrive during
    // the wait.
    if (!QTest::qWaitFor(
            [made] {
                const QList<Quarn::MediaSpaceData> spaces = Storage::Server::instance().mediaSpaces();
                // The size is tested first because first() must not be called on an empty list.
                return spaces.size() == 1 && spaces.first().uuid() == made;
            },
            waitMs))
        return false;

    channel = capture.boundChannel();
    if (!channel)
        return false;
    capture.channel.admin.setMountPoint(news.uuid().toString(QUuid::WithoutBraces), mountPointFor(news));
    // The 1ull keeps the shift in 64 bits; shifting a plain int by 40 would be undefined.
    capture.ingest().setDiskInfo(mountName(news), DiskInfo(1ull << 40, 1ull << 30));
    channel->setOutputDirectory(news, QStringLiteral("live"), 0);
    QList<Ingest::Source> available = channel->availableSources();
    // Removes sources without a valid frame format, so the loop below cannot choose one that has
    // no signal.
    available.erase(std::remove_if(available.begin(), available.end(),
                                   [](const Ingest::Source& source) { return !source.format().isValid(); }),
                    available.end());
    channel->setSources(available);
    for (const Ingest::Source& source : available) {
        if (source.vtrControl() == deck)
            channel->setSource(source);
    }
    channel->setActive(true);
    channel->setMediaSpace(news, 0);
    channel->setOutputFormat(xdcam, 0);
    if (!channel->outputFormat(0).isValid())
        return false;
    // The clip name is always required.
    channel->setClipName(QStringLiteral("Evening"), {});
    control = std::make_unique<Ingest::Control>(nullptr, nullptr);
    control->setConfiguration(channel.get());
    return true;
}

ModalAnswerer::ModalAnswerer(bool accept)
    : accept(accept)
{
    // Modal windows run an event loop of their own, in which this timer still fires, so the window
    // is answered although the code that opened it is blocked. The timer is a member, so the
    // connection ends with the struct whose pointer the lambda holds.
    QObject::connect(&timer, &QTimer::timeout, [this] {
        // Null while no modal window is open; both casts then give null and the tick does nothing.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Any format other than Qt::PlainText is noted as "rich", including Qt::AutoText, a
            // message box's default.
            seen.append(
                QStringLiteral("%1|%2|%3")
                    .arg(box->windowTitle(), box->text(),
                         box->textFormat() == Qt::PlainText ? QStringLiteral("plain") : QStringLiteral("rich")));
            // Inside the lambda the bare name would mean the constructor's parameter, which is not
            // captured; this-> reaches the member.
            if (this->accept)
                box->accept();
            else
                box->reject();
        } else if (auto* results = qobject_cast<Ingest::ImportResultsDialog*>(modal)) {
            seen.append(
                QStringLiteral("%1|%2|%3|%4")
                    .arg(results->windowTitle(), results->filePath(), results->message(), results->resultsText()));
            if (this->accept)
                results->accept();
            else
                results->reject();
        }
    });
    timer.start(20);
}

QList<QVariantMap> ScheduleFixture::storedJobs()
{
    QList<QVariantMap> jobs;
    for (const QUuid& id : service().jobIds())
        jobs.append(service().job(id));
    return jobs;
}

QStringList ScheduleFixture::storedClipNames()
{
    QStringList names;
    for (const QVariantMap& job : storedJobs()) {
        // value(0) on an empty list gives an invalid QVariant, which turns into an empty map and
        // finally an empty name. A job without outputs therefore still adds one entry, and the
        // list is as long as the number of jobs.
        const QVariantMap channel = job.value(QStringLiteral("channels")).toList().value(0).toMap();
        const QVariantMap source = channel.value(QStringLiteral("sources")).toList().value(0).toMap();
        const QVariantMap output = source.value(QStringLiteral("outputs")).toList().value(0).toMap();
        names.append(output.value(QStringLiteral("clipname")).toString());
    }
    // Sorted so that expected lists do not depend on the store's order; equal names are kept.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace IngestTesting
