#include "ChannelFixture.h"
#include "FileSourceFixtures.h"
#include "PanelFixture.h"
#include "assets/register/AssetRegister.h"
#include "core/settings/Settings.h"
#include "ingest/config/ConversionSettings.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/panels/CodecComboWrapper.h"
#include "ingest/panels/MediaSpaceComboWrapper.h"
#include "ingest/panels/QueueButtonWrapper.h"
#include "ingest/panels/UpdateHelper.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "widgets/general/WarningIcon.h"
#include "widgets/views/SubMenuComboBox.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

using IngestTesting::PanelFixture;
using IngestTesting::panelSource;

namespace {

const QString comboSourceA = QStringLiteral("{c0b00000-0000-4000-8000-00000000000a}");

// Formats of four picture sizes and scans, named by them.
QList<Ingest::OutputFormat> scalingFormats()
{
    const auto make = [](const QString& name, const Media::Encoding& encoding) {
        return IngestTesting::streamedOutputFormat(name, name, Wrapper::MXFOp1a, encoding, false, false);
    };
    return {make(QStringLiteral("576i"), Media::Encoding::dv50Pal()),
            make(QStringLiteral("720p"), Media::Encoding::dv100Pal720p()),
            make(QStringLiteral("1080i"), Media::Encoding::dv100Pal1080i()),
            make(QStringLiteral("1080p"), Media::Encoding::dv100Pal1080p())};
}

Media::FrameFormat scalingSource(const QString& name)
{
    for (const Ingest::OutputFormat& format : scalingFormats())
        if (format.name() == name)
            return format.frameFormat();
    return Media::FrameFormat();
}

QStringList formatNames(const QList<Ingest::OutputFormat>& formats)
{
    QStringList names;
    for (const Ingest::OutputFormat& format : formats)
        names.append(format.name());
    return names;
}

// Every format item of the codec model as "group/format".
QStringList codecItems(QAbstractItemModel* model)
{
    QStringList items;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex group = model->index(row, 0);
        if (model->rowCount(group) == 0)
            items.append(group.data().toString());
        for (int child = 0; child < model->rowCount(group); ++child)
            items.append(group.data().toString() + QLatin1Char('/') + model->index(child, 0, group).data().toString());
    }
    return items;
}

// Answers every message box that opens, noting its text and whether it showed it as plain text.
struct QueueBoxCatcher : QObject
{
    QStringList texts;
    QList<Qt::TextFormat> formats;
    QList<bool> modal;
    QTimer timer;
    QueueBoxCatcher()
    {
        timer.setInterval(10);
        // The box leaves the keyboard to the window: it is found among the windows that show.
        connect(&timer, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible())
                    continue;
                texts.append(box->text());
                formats.append(box->textFormat());
                modal.append(box->isModal());
                box->close();
            }
        });
        timer.start();
    }
};

} // namespace

// The output combos against the stand-in channel: the coalescing refresh, the codec choice under the
// scaling and scan-conversion settings, the codec and media-space combos bound to an output, and the
// warnings about the chosen space.
class PanelCombosTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // File-ingest jobs find their clips by id among the live ones.
        Quarn::AssetRegister::create();
    }
    void cleanupTestCase() { Quarn::AssetRegister::destroy(); }

    // A burst of notices is one refresh, after the last of them.
    void updateHelperCoalesces()
    {
        Ingest::UpdateHelper helper;
        QSignalSpy refreshes(&helper, &Ingest::UpdateHelper::refresh);
        // Notices while the timer runs restart it; no sleep here, so a loaded machine cannot let it run
        // out between them.
        helper.update();
        QCoreApplication::processEvents();
        helper.update();
        QCoreApplication::processEvents();
        helper.update();
        QVERIFY(refreshes.isEmpty());
        QVERIFY(helper.isPending());
        QTRY_COMPARE(refreshes.size(), 1);
        QTest::qWait(3 * Ingest::UpdateHelper::delayMs);
        QCOMPARE(refreshes.size(), 1);
    }

    // The formats offered for the sources under "allow-down-scaling", "allow-up-scaling" and
    // "allow-ip-convert".
    void codecFilters_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("ipConvert");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("1080i, defaults: no up-scaling, interlaced only")
            << QStringList{"1080i"} << true << false << false << QStringList{"576i", "1080i"};
        QTest::newRow("1080i, no down-scaling")
            << QStringList{"1080i"} << false << false << false << QStringList{"1080i"};
        QTest::newRow("1080p, no down-scaling, scan converted")
            << QStringList{"1080p"} << false << false << true << QStringList{"1080i", "1080p"};
        QTest::newRow("720p, neither scaling") << QStringList{"720p"} << false << false << true << QStringList{"720p"};
        QTest::newRow("576i, no up-scaling") << QStringList{"576i"} << true << false << true << QStringList{"576i"};
        QTest::newRow("576i, all allowed")
            << QStringList{"576i"} << true << true << true << QStringList{"576i", "720p", "1080i", "1080p"};
        QTest::newRow("576i with 1080i: no scaling filter")
            << QStringList{"576i", "1080i"} << false << false << false << QStringList{"576i", "1080i"};
        QTest::newRow("progressive then interlaced: both scans")
            << QStringList{"720p", "1080i"} << true << true << false << QStringList{"576i", "720p", "1080i", "1080p"};
        QTest::newRow("interlaced then progressive: both scans")
            << QStringList{"1080i", "1080p"} << true << true << false << QStringList{"576i", "720p", "1080i", "1080p"};
        QTest::newRow("no sources: all") << QStringList() << false << false << false
                                         << QStringList{"576i", "720p", "1080i", "1080p"};
    }
    void codecFilters()
    {
        QFETCH(QStringList, sources);
        QFETCH(bool, down);
        QFETCH(bool, up);
        QFETCH(bool, ipConvert);
        QFETCH(QStringList, offered);
        Testing::TemporarySettings settings;
        Settings::instance()->setValue(Ingest::ConversionSettings::allowDownScaling(), down);
        Settings::instance()->setValue(Ingest::ConversionSettings::allowUpScaling(), up);
        Settings::instance()->setValue(Ingest::ConversionSettings::allowIpConvert(), ipConvert);
        QList<Media::FrameFormat> frames;
        for (const QString& name : sources)
            frames.append(scalingSource(name));
        QCOMPARE(formatNames(Ingest::CodecComboWrapper::filterFormats(scalingFormats(), frames)), offered);
    }

    // Formats grouped by wrapper, each once; a name under two wrappers is found under its own.
    void codecModel()
    {
        const auto make = [](const QString& name, const QString& codec, Wrapper wrapper) {
            return IngestTesting::streamedOutputFormat(name, codec, wrapper, Media::Encoding::dv100Pal1080i(), false,
                                                       false);
        };
        QList<Ingest::OutputFormat> list{make("ProRes 422", "ProRes 422", Wrapper::QuickTime),
                                         make("XDCAM HD 50", "XDCAM HD 50", Wrapper::MXFOp1a),
                                         make("XDCAM HD 50 MOV", "XDCAM HD 50", Wrapper::QuickTime)};
        list[2].setDisplayName(QStringLiteral("XDCAM HD 50"));
        list.append(list.first());
        SubMenuComboBox combo;
        combo.setModel(Ingest::CodecComboWrapper::makeCodecModel(list, true, &combo));
        QCOMPARE(codecItems(combo.model()),
                 (QStringList{"MXF Op1a/XDCAM HD 50", "QuickTime/ProRes 422", "QuickTime/XDCAM HD 50", "None"}));
        const QModelIndex mov = Ingest::CodecComboWrapper::findFormatIndex(&combo, "XDCAM HD 50", Wrapper::QuickTime);
        QCOMPARE(mov.parent().data().toString(), QStringLiteral("QuickTime"));
        QCOMPARE(mov.data(Qt::UserRole).value<Ingest::OutputFormat>().name(), QStringLiteral("XDCAM HD 50 MOV"));
        combo.setModel(Ingest::CodecComboWrapper::makeCodecModel({}, true, &combo));
        QCOMPARE(codecItems(combo.model()), QStringList{"None available"});
    }

    // Bound to output 0 of the channel: the server's formats are offered, the channel's own selected,
    // and a choice reaches the configuration; output 1 also offers "None".
    void codecComboBound()
    {
        PanelFixture fixture;
        QVERIFY(fixture.start({panelSource(comboSourceA, "SDI", 1, Media::Encoding::dv100Pal1080i())}));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        SubMenuComboBox combo;
        Ingest::CodecComboWrapper wrapper(nullptr, &combo);
        wrapper.setOutputIndex(0);
        wrapper.setConfiguration(channel);
        QTRY_VERIFY(combo.model()->rowCount() >= 2);
        // Within a wrapper, in the channel's order of formats.
        QCOMPARE(codecItems(combo.model()),
                 (QStringList{"MXF Op1a/XDCAM HD 50", "QuickTime/XDCAM HD 50", "QuickTime/ProRes 422"}));
        QVERIFY(combo.isEnabled());
        QCOMPARE(combo.rootModelIndex().data().toString(), QStringLiteral("MXF Op1a"));
        QCOMPARE(combo.currentText(), QStringLiteral("XDCAM HD 50"));

        // The user picks ProRes: stored as the output's format.
        const QModelIndex prores = Ingest::CodecComboWrapper::findFormatIndex(&combo, "ProRes 422", Wrapper::QuickTime);
        QVERIFY(prores.isValid());
        combo.setRootModelIndex(prores.parent());
        combo.setCurrentIndex(prores.row());
        emit combo.activated(prores.row());
        QCOMPARE(channel->outputFormat(0).name(), QStringLiteral("ProRes 422"));
        // Its own notice finds the wrapper refreshing, not writing back.
        QTRY_VERIFY(!wrapper.refreshTimer()->isPending());
        QCOMPARE(channel->outputFormat(0).name(), QStringLiteral("ProRes 422"));
        QCOMPARE(combo.currentText(), QStringLiteral("ProRes 422"));

        Ingest::CodecComboWrapper second(nullptr, new SubMenuComboBox(&combo));
        second.setNoneAllowed(true);
        second.setOutputIndex(1);
        second.setConfiguration(channel);
        QTRY_VERIFY(second.combo()->model()->rowCount() >= 2);
        QVERIFY(codecItems(second.combo()->model()).endsWith(QStringLiteral("None")));

        // While recording the combo is locked at once.
        wrapper.setConfiguration(nullptr);
        wrapper.updateCombo();
        QVERIFY(!combo.isEnabled());
        QCOMPARE(codecItems(combo.model()), QStringList{"None available"});
    }

    // The chosen space's warnings as the ingest server reports its disk; names shown as plain text.
    void mediaSpaceWarnings_data()
    {
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("used");
        QTest::addColumn<int>("structure");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("space");
        QTest::addColumn<QString>("browseTip");
        const int none = Quarn::MediaSpaceData::StructureInvalid;
        QTest::newRow("plenty") << (1ull << 40) << (1ull << 30) << none << QString()
                                << QStringLiteral("Capacity: 1.00 TB") << "News"
                                << "<qt>News/live</qt>";
        QTest::newRow("1 GiB less one byte free")
            << (100ull << 30) << ((99ull << 30) + 1) << none << QStringLiteral("Less than 1.00 GB of available space.")
            << QString() << "News"
            << "<qt>News/live</qt>";
        QTest::newRow("exactly 1 GiB free, 99 % used")
            << (100ull << 30) << (99ull << 30) << none << QStringLiteral("Media Space usage exceeds 98%.") << QString()
            << "News"
            << "<qt>News/live</qt>";
        // The space's name comes from the server: never markup.
        QTest::newRow("markup in the space's name")
            << (1ull << 40) << (1ull << 30) << none << QString() << QStringLiteral("Capacity: 1.00 TB") << "<b>News</b>"
            << "<qt>&lt;b&gt;News&lt;/b&gt;/live</qt>";
        // MXF Op1a belongs under "Avid MediaFiles/UME/", where this structure's only folder is not.
        QTest::newRow("Op1a on an Avid MXF space")
            << (1ull << 40) << (1ull << 30) << int(Quarn::MediaSpaceData::StructureAvidMxf)
            << QStringLiteral("The output directory 'Avid MediaFiles/MXF/1' is not valid for this type of media space")
            << QStringLiteral("Capacity: 1.00 TB") << "News"
            << "<qt>News/Avid MediaFiles/MXF/1</qt>";
    }
    void mediaSpaceWarnings()
    {
        QFETCH(quint64, total);
        QFETCH(quint64, used);
        QFETCH(int, structure);
        QFETCH(QString, warning);
        QFETCH(QString, info);
        QFETCH(QString, space);
        QFETCH(QString, browseTip);
        PanelFixture fixture;
        fixture.spaceName = space;
        fixture.spaceStructure = structure;
        QVERIFY(fixture.start({panelSource(comboSourceA, "SDI", 1, Media::Encoding::dv100Pal1080i())},
                              DiskInfo(total, used)));
        QComboBox combo;
        QPushButton browse;
        Ingest::MediaSpaceComboWrapper wrapper(nullptr, &combo, &browse);
        wrapper.setOutputIndex(0);
        wrapper.setConfiguration(fixture.channel.get());
        QTRY_COMPARE(combo.currentText(), space);
        QVERIFY(combo.isEnabled());
        QCOMPARE(fixture.channel->mediaSpace(0).uuid(), fixture.news.uuid());
        if (warning.isEmpty())
            QCOMPARE(wrapper.warningIcon()->text(), QString());
        else
            QVERIFY2(wrapper.warningIcon()->text().contains(warning), qPrintable(wrapper.warningIcon()->text()));
        // Without figures to give the combo says what it is.
        if (info.isEmpty())
            QCOMPARE(combo.toolTip(), QStringLiteral("The media space the recording goes to"));
        else
            QVERIFY2(combo.toolTip().contains(info), qPrintable(combo.toolTip()));
        QCOMPARE(browse.toolTip(), browseTip);
    }

    // A channel on a space the server no longer lists, with a listed space of the same name, takes the
    // listed one: the space the combo shows is the one it records to.
    void mediaSpaceOfTheSameName()
    {
        PanelFixture fixture;
        QVERIFY(fixture.start({panelSource(comboSourceA, "SDI", 1, Media::Encoding::dv100Pal1080i())}));
        const Quarn::MediaSpaceData gone = IngestTesting::smbSpace(QStringLiteral("NEWS"));
        fixture.channel->setMediaSpace(gone, 0);
        QCOMPARE(fixture.channel->mediaSpace(0).uuid(), gone.uuid());
        QComboBox combo;
        QPushButton browse;
        Ingest::MediaSpaceComboWrapper wrapper(nullptr, &combo, &browse);
        wrapper.setOutputIndex(0);
        wrapper.setConfiguration(fixture.channel.get());
        QTRY_COMPARE(combo.currentText(), QStringLiteral("News"));
        QCOMPARE(fixture.channel->mediaSpace(0).uuid(), fixture.news.uuid());
    }

    // "Add to Queue" belongs to file channels without jobs: shown and usable only then, it queues the
    // channel's clip on the server, shows a refusal as the server worded it, and goes grey when the
    // server goes away.
    void queueButtonOnFileChannel()
    {
        IngestTesting::ChannelFixture fixture;
        QVERIFY(fixture.start());
        Ingest::Server* server = fixture.boundServer();
        QVERIFY(server);
        Ingest::FileConfiguration file(1, 1);
        emit fixture.servers->serversChanged();
        QCOMPARE(file.server(), server);
        file.setOutputFormat(IngestTesting::outputFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a), 0);
        QPushButton button;
        Ingest::QueueButtonWrapper wrapper(nullptr, &button);

        // Any other kind of channel: no button.
        IngestTesting::TestConfiguration other(2, {});
        wrapper.setConfiguration(&other);
        QVERIFY(button.isHidden());
        QVERIFY(!button.isEnabled());
        // A file channel not taken yet: shown, not usable.
        wrapper.setConfiguration(&file);
        QVERIFY(!button.isHidden());
        QVERIFY(!button.isEnabled());
        file.setActive(true);
        QTRY_VERIFY(button.isEnabled());

        FileSourceFixtures::ClipSpec spec
            = FileSourceFixtures::onlineSpec(71, 250, FileSourceFixtures::rate25(10, 0, 0, 0));
        spec.name = QStringLiteral("Harbour");
        file.setDeviceFile(FileSourceFixtures::makeClip(spec));
        const QList<QUuid> beforeIds = fixture.ingest.service().jobIds();
        const int before = beforeIds.size();
        {
            QueueBoxCatcher boxes;
            fixture.ingest.service().failNext(1, 400, R"({"message":"bad job","details":"<b>channel 1</b> is busy"})");
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed to create job:"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QueueButtonWrapper::onButtonClicked:"));
            button.click();
            QTRY_COMPARE(
                boxes.texts,
                QStringList{"Harbour could not be added to the queue: <b>channel 1</b> is busy. Mend that, then add "
                            "it again."});
            QCOMPARE(boxes.formats, QList<Qt::TextFormat>{Qt::PlainText});
            QCOMPARE(boxes.modal, QList<bool>{false});
        }
        QCOMPARE(fixture.ingest.service().jobIds().size(), before);

        QueueBoxCatcher quiet;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("missing thumbnail"));
        QTRY_VERIFY(button.isEnabled());
        button.click();
        QTRY_COMPARE(fixture.ingest.service().jobIds().size(), before + 1);
        QTest::qWait(100);
        QVERIFY(quiet.texts.isEmpty());
        QList<QUuid> queued = fixture.ingest.service().jobIds();
        for (const QUuid& id : beforeIds)
            queued.removeAll(id);
        QCOMPARE(queued.size(), 1);
        // Once the queue links the channel to its job, the button goes until the queue lets go again.
        file.setConfigurationJobs({fixture.ingest.syncedJob(queued.first())});
        QTRY_VERIFY(button.isHidden());
        file.setConfigurationJobs({});
        QTRY_VERIFY(!button.isHidden());
        QTRY_VERIFY(button.isEnabled());

        fixture.ingest.ingest.kill();
        QTRY_VERIFY_WITH_TIMEOUT(!server->isConnected(), 10000);
        QTRY_VERIFY(!button.isEnabled());
        QVERIFY(!button.isHidden());
        wrapper.setConfiguration(nullptr);
        QVERIFY(button.isHidden());
        file.shutdown();
        other.shutdown();
    }
};

RIZIVE_TEST(PanelCombosTest)
#include "PanelCombosTest.moc"
