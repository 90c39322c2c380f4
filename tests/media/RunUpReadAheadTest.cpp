#include "media/reader/GeneralReader.h"
#include "testing/TestRegistry.h"
#include "testing/media/CountingVideo.h"
#include "testing/media/CountingVideoContainer.h"
#include "testing/media/CountingVideoDecoder.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>
#include <vector>

namespace RunUpReadAheadTests {

using Testing::CountingVideo::Layout;

// What the planning decoder was asked and fed.
struct RunUpRecord
{
    // Per plan asked for, the frames of its packets in the order given and the index of the one
    // sought.
    QList<QList<int>> plannedFrames;
    QList<int> wanted;
    // Per plan asked for, the frames fed whole before it.
    QList<QList<int>> fedBeforePlan;
    // Per packet fed whole, its frame, negative for a stand-in's.
    QList<int> fed;
};

// A stand-in: its packet's header, so that it gives that packet's picture, and this mark.
const QByteArray standInMark = QByteArrayLiteral("stand-in");

// The counting decoder planning each run-up: every P picture before the one sought goes as a
// stand-in, B pictures are disposable. With `halves` it takes each packet in two feeds, the first
// of them consuming half of it.
class PlanningDecoder : public Testing::CountingVideoDecoder
{
public:
    PlanningDecoder(const Media::Encoding& encoding, std::shared_ptr<RunUpRecord> record, bool halves)
        : CountingVideoDecoder(encoding)
        , m_record(std::move(record))
        , m_halves(halves)
    {}

    bool plansRunUps() const override { return true; }

    Media::RunUpPlan planRunUp(const std::vector<Mem::Section>& packets, int wanted) override
    {
        Media::RunUpPlan plan;
        std::vector<Mem::BlockPtr>& standIns = plan.standIns;
        standIns.resize(packets.size());
        QList<int> frames;
        for (size_t i = 0; i < packets.size(); ++i) {
            const QByteArray bytes = packets[i].toByteArray();
            const auto header = Testing::CountingVideo::parsePacket(bytes);
            frames.append(header ? header->frame : -1);
            if (header && header->type == Testing::CountingVideo::Predicted && int(i) < wanted)
                standIns[i] = Mem::Block::create(bytes.left(Testing::CountingVideo::PacketHeaderBytes) + standInMark);
        }
        m_record->plannedFrames.append(frames);
        m_record->wanted.append(wanted);
        m_record->fedBeforePlan.append(m_record->fed);
        return plan;
    }

    bool isDisposable(const Mem::Section& packet) override
    {
        const auto header = Testing::CountingVideo::parsePacket(packet.toByteArray());
        return header && header->type == Testing::CountingVideo::Bidirectional;
    }

    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override
    {
        if (m_halves && m_first.isEmpty() && packet.length() > 1) {
            consumed = packet.length() / 2;
            dropped = 0;
            m_first = packet.left(consumed).toByteArray();
            m_first.detach();
            return DecodeTaken;
        }
        const QByteArray whole = m_first + packet.toByteArray();
        m_first.clear();
        const auto header = Testing::CountingVideo::parsePacket(whole);
        m_record->fed.append(!header ? -1000 : whole.endsWith(standInMark) ? -header->frame : header->frame);
        const int result
            = CountingVideoDecoder::decodeSomeData(Mem::Section(Mem::Block::create(whole)), consumed, dropped);
        consumed = result == DecodeError ? 0 : packet.length();
        return result;
    }

    void notifySeeked() override
    {
        m_first.clear();
        CountingVideoDecoder::notifySeeked();
    }

private:
    std::shared_ptr<RunUpRecord> m_record;
    bool m_halves;
    QByteArray m_first;
};

Layout runUpLayout(int gopLength, int frameCount)
{
    Layout layout;
    layout.gopLength = gopLength;
    layout.frameCount = frameCount;
    layout.bFrames = 2;
    return layout;
}

// The packets a seek to `target` decodes, in decode order: from its group's key packet to its own.
QList<Testing::CountingVideo::PacketEntry> runUpPackets(const Layout& layout, int target)
{
    QList<Testing::CountingVideo::PacketEntry> run;
    for (const Testing::CountingVideo::PacketEntry& packet : Testing::CountingVideo::packets(layout)) {
        if (packet.flags & Testing::CountingVideo::KeyFlag)
            run.clear();
        run.append(packet);
        if (packet.frame == target)
            break;
    }
    return run;
}

// The packets read ahead after the one of `target`: those showing earlier frames, and the first
// showing a later one.
QList<int> framesReadPast(const Layout& layout, int target)
{
    QList<int> frames;
    bool past = false;
    for (const Testing::CountingVideo::PacketEntry& packet : Testing::CountingVideo::packets(layout)) {
        if (past) {
            frames.append(packet.frame);
            if (packet.frame > target)
                break;
        }
        past = past || packet.frame == target;
    }
    return frames;
}

QString framesText(const QList<int>& frames)
{
    QStringList numbers;
    for (const int frame : frames)
        numbers.append(QString::number(frame));
    return numbers.join(QLatin1Char(' '));
}

} // namespace RunUpReadAheadTests

Q_DECLARE_METATYPE(RunUpReadAheadTests::Layout)

using namespace RunUpReadAheadTests;

// A seek's run-up is read ahead for a decoder that plans it: the decoder is asked once, with the
// packets from the group's key picture to the one that shows the frame, and its stand-ins go to it
// in their packets' places, disposable pictures before the frame still left out. The frame and
// those read on are the ones read from the start, the decoder taking packets whole or in parts.
// Where the stream does not say which frame a packet shows, or the run-up is too long to hold,
// nothing is planned and the frames are still right.
class RunUpReadAheadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QLoggingCategory::setFilterRules(QStringLiteral("media.reader.info=false"));
    }
    void cleanupTestCase() { QLoggingCategory::setFilterRules(QString()); }

    void standInsGoInTheirPacketsPlaces_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<QList<int>>("targets");
        QTest::addColumn<bool>("showsFrames");
        QTest::addColumn<bool>("halves");
        QTest::addColumn<bool>("planned");
        const QList<int> twelves{17, 5, 12, 29, 1, 23, 0, 8};
        QTest::newRow("groups of 12") << runUpLayout(12, 30) << twelves << true << false << true;
        QTest::newRow("packets taken in halves") << runUpLayout(12, 30) << twelves << true << true << true;
        // More packets than the stream holds: the held ones are its own copies.
        QTest::newRow("a group of 100") << runUpLayout(100, 120) << QList<int>{95, 50, 99} << true << true << true;
        QTest::newRow("frames not shown") << runUpLayout(12, 30) << twelves << false << false << false;
        QTest::newRow("past the bound") << runUpLayout(1100, 1100) << QList<int>{1090, 1030} << true << false << false;
    }
    void standInsGoInTheirPacketsPlaces()
    {
        QFETCH(Layout, layout);
        QFETCH(QList<int>, targets);
        QFETCH(bool, showsFrames);
        QFETCH(bool, halves);
        QFETCH(bool, planned);
        if (!Testing::CountingVideo::write(m_dir.filePath("run-up.rzcv"), layout))
            QFAIL("the file cannot be written");
        MediaFileSet set;
        set.setPrimary(m_dir.filePath("run-up.rzcv"));
        auto container = std::make_unique<Testing::CountingVideoContainer>(set);
        container->setShowsFrames(showsFrames);
        Media::GeneralReader reader(std::move(container));
        auto record = std::make_shared<RunUpRecord>();
        Media::VideoDecoderChoice choice = Media::VideoDecoderChoice::standard();
        choice.add({Media::Encoding::H264},
                   [record, halves](const Media::Encoding& encoding, Media::Container&, Media::VideoStream&) {
                       return std::make_unique<PlanningDecoder>(encoding, record, halves);
                   });
        reader.setDecoderChoice(choice);
        QVERIFY(reader.initialize());
        for (const int target : targets) {
            *record = RunUpRecord();
            QVERIFY(reader.seek(target));
            const int count = qMin(4, layout.frameCount - target);
            QList<int> frames;
            QList<int> expected;
            for (int frame = target; frame < target + count; ++frame) {
                frames.append(Testing::CountingVideoDecoder::frameOf(reader.getFrame().picture()));
                expected.append(frame);
            }
            const QString seek = QStringLiteral("seek to %1").arg(target);
            QVERIFY2(frames == expected, qPrintable(seek));
            const QList<Testing::CountingVideo::PacketEntry> runUp = runUpPackets(layout, target);
            // A seek onto a key picture has nothing to plan.
            if (!planned || runUp.size() == 1) {
                QVERIFY2(record->plannedFrames.isEmpty(), qPrintable(seek));
                continue;
            }
            QList<int> runUpFrames;
            // Each P picture before the frame goes as its stand-in and the frame as stored, in the
            // run-up's order; the B pictures shown before it are left out.
            QList<int> fed;
            for (const Testing::CountingVideo::PacketEntry& packet : runUp) {
                runUpFrames.append(packet.frame);
                if (packet.frame != target && packet.type == Testing::CountingVideo::Predicted)
                    fed.append(-packet.frame);
                else if (packet.frame == target || packet.type == Testing::CountingVideo::Intra)
                    fed.append(packet.frame);
            }
            QVERIFY2(record->plannedFrames == QList<QList<int>>{runUpFrames + framesReadPast(layout, target)},
                     qPrintable(seek));
            QVERIFY2(record->wanted == QList<int>{int(runUp.size()) - 1}, qPrintable(seek));
            // The key picture is fed first, so that it decodes while the rest is read.
            QVERIFY2(record->fedBeforePlan == QList<QList<int>>{{runUp.first().frame}},
                     qPrintable(seek + QStringLiteral(": fed before the plan ")
                                + framesText(record->fedBeforePlan.value(0))));
            QVERIFY2(record->fed.mid(0, fed.size()) == fed,
                     qPrintable(seek + QStringLiteral(": fed ") + framesText(record->fed)));
        }
    }

private:
    QTemporaryDir m_dir;
};

RIZIVE_TEST(RunUpReadAheadTest)
#include "RunUpReadAheadTest.moc"
