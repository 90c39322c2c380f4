#include "PanelFixture.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/panels/AudioVideoChannels.h"
#include "ingest/panels/CropChooser.h"
#include "ingest/panels/CropItem.h"
#include "ingest/panels/DeviceInputChooser.h"
#include "ingest/panels/IngestFields.h"
#include "ingest/panels/IngestSettings.h"
#include "ingest/panels/OutputChooser.h"
#include "ingest/panels/OutputItem.h"
#include "ingest/panels/RouterItem.h"
#include "ingest/panels/SourceChooser.h"
#include "ingest/panels/SourceItem.h"
#include "testing/TestRegistry.h"
#include "widgets/general/Connector.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

using IngestTesting::PanelFixture;
using IngestTesting::panelSource;

namespace {

const QString settingsSourceA = QStringLiteral("{5e700000-0000-4000-8000-00000000000a}");
const QString settingsSourceB = QStringLiteral("{5e700000-0000-4000-8000-00000000000b}");

QList<Ingest::Source> settingsSources()
{
    const Media::Encoding hd = Media::Encoding::dv100Pal1080i();
    return {panelSource(settingsSourceA, "SDI", 1, hd, 12), panelSource(settingsSourceB, "SDI", 2, hd, 3)};
}

// Saves the widget's picture into RIZIVE_PANEL_SHOTS, when set, as w65c-<name>.png.
void saveShot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("RIZIVE_PANEL_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(QStringLiteral("w65c-%1.png").arg(name)));
}

// The widgets of the settings panel and the fields panel with which the user changes the channel,
// by a name for failure messages, each with whether the user may use it now.
QList<QPair<QString, bool>> channelControls(const Ingest::Settings& panel, const Ingest::Fields& fields,
                                            Ingest::CaptureConfiguration* channel)
{
    QList<QPair<QString, bool>> controls;
    const auto add = [&controls](const QString& name, const QWidget* widget) {
        controls.append({name, widget && widget->isEnabled()});
    };
    for (Ingest::SourceItem* item : panel.sourceChooser()->items())
        add(QStringLiteral("source combo"), item->combo());
    for (Ingest::RouterItem* item : panel.deviceInputChooser()->items())
        add(QStringLiteral("router combo"), item->combo());
    const QList<Ingest::OutputItem*> outputs = panel.outputChooser()->items();
    for (int i = 0; i < outputs.size(); ++i) {
        // An output the channel does not allow (a second one beside HD), or one without a format, has
        // nothing to lock.
        if (!channel->isOutputAllowed(i) || !channel->outputFormat(i).isValid())
            continue;
        Ingest::OutputItem* item = outputs.at(i);
        for (const char* name : {"codec_combo", "mediaspace_combo", "codec_toolbutton", "chunkingCheckBox"})
            add(QString::fromLatin1(name), item->findChild<QWidget*>(QString::fromLatin1(name)));
        add(QStringLiteral("audio channels"), item->findChild<Ingest::AudioVideoChannels*>());
    }
    for (const char* name : {"projectField", "sceneField", "tapeField", "takeField", "commentField"})
        add(QString::fromLatin1(name), fields.field(QString::fromLatin1(name)));
    return controls;
}

// The names of the controls whose state is not the wanted one.
QStringList controlsNot(const QList<QPair<QString, bool>>& controls, bool enabled)
{
    QStringList names;
    for (const auto& control : controls)
        if (control.second != enabled)
            names.append(control.first);
    return names;
}

} // namespace

// The settings panel: which choosers a channel shows, the device inputs kept in step with the source
// rows, the connector's lines; and both panels as a person sees them.
class PanelSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void captureChannelWithRouter()
    {
        PanelFixture fixture;
        fixture.capture.router.setInputs({{4, QStringLiteral("CAM 4")}, {9, QStringLiteral("VT 9")}});
        QVERIFY(fixture.start(settingsSources()));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        channel->setSources({settingsSources().at(0)});
        Ingest::Settings panel;
        panel.resize(1100, 300);
        panel.show();
        panel.setConfiguration(channel);
        QVERIFY(panel.sourceChooser()->isVisible());
        QVERIFY(panel.cropChooser()->isVisible());
        QVERIFY(panel.deviceInputChooser()->isVisible());
        QVERIFY(panel.findChild<QLabel*>(QStringLiteral("label_chunking"))->isVisible());
        QVERIFY(!panel.queueButton()->isVisible());
        QCOMPARE(panel.outputChooser()->items().size(), channel->outputCount());
        // A stub from every source row and to every output row, joined by one upright.
        QTRY_COMPARE(panel.connector()->lines().size(),
                     panel.sourceChooser()->items().size() + panel.outputChooser()->items().size() + 1);

        // A source row added by the user gets its router row.
        emit panel.sourceChooser()->items().first()->addClicked();
        QCOMPARE(panel.deviceInputChooser()->items().size(), 2);
        panel.setConfiguration(channel);
        QCOMPARE(panel.deviceInputChooser()->items().size(), 2);
        QTest::qWait(300);
        saveShot(&panel, QStringLiteral("settings"));

        Ingest::Fields fields;
        fields.resize(734, 260);
        fields.show();
        fields.setConfiguration(channel);
        fields.field(QStringLiteral("projectField"))->setText(QStringLiteral("Evening news"));
        fields.field(QStringLiteral("sceneField"))->setText(QStringLiteral("Studio 2"));
        QTest::qWait(300);
        saveShot(&fields, QStringLiteral("fields"));

        panel.setConfiguration(nullptr);
        fields.setConfiguration(nullptr);
        QVERIFY(fields.field(QStringLiteral("sceneField"))->text().isEmpty());
    }

    // Without router inputs the router column stays hidden and added source rows get no router row.
    void captureChannelWithoutRouter()
    {
        PanelFixture fixture;
        fixture.capture.router.setInputs({});
        QVERIFY(fixture.start(settingsSources()));
        Ingest::Settings panel;
        panel.show();
        panel.setConfiguration(fixture.channel.get());
        QVERIFY(panel.sourceChooser()->isVisible());
        QVERIFY(!panel.deviceInputChooser()->isVisible());
        const int routerRows = panel.deviceInputChooser()->items().size();
        emit panel.sourceChooser()->items().first()->addClicked();
        QCOMPARE(panel.deviceInputChooser()->items().size(), routerRows);
    }

    // From a capture channel with a router to a file channel: only the output side and "Add to Queue"
    // stay, and the capture channel's notices no longer reach the panel; back again, all of it returns.
    void switchToFileChannel()
    {
        PanelFixture fixture;
        fixture.capture.router.setInputs({{4, QStringLiteral("CAM 4")}, {9, QStringLiteral("VT 9")}});
        QVERIFY(fixture.start(settingsSources()));
        Ingest::CaptureConfiguration* capture = fixture.channel.get();
        Ingest::FileConfiguration file(2, 2);
        emit fixture.capture.channel.servers->serversChanged();
        QVERIFY(file.server());
        Ingest::Settings panel;
        panel.resize(1100, 300);
        panel.show();
        panel.setConfiguration(capture);
        const QList<QWidget*> captureSide{panel.findChild<QLabel*>(QStringLiteral("label_router_source")),
                                          panel.deviceInputChooser(),
                                          panel.findChild<QLabel*>(QStringLiteral("label_input_source")),
                                          panel.sourceChooser(),
                                          panel.connector(),
                                          panel.cropChooser(),
                                          panel.findChild<QLabel*>(QStringLiteral("label_chunking"))};
        for (QWidget* widget : captureSide)
            QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
        QVERIFY(!panel.queueButton()->isVisible());

        panel.setConfiguration(&file);
        for (QWidget* widget : captureSide)
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
        QVERIFY(panel.outputChooser()->isVisible());
        QCOMPARE(panel.outputChooser()->items().size(), file.outputCount());
        QVERIFY(panel.queueButton()->isVisible());
        // The capture channel's server notice is not followed any more.
        emit capture->configurationChanged(Channel::Configuration::SERVER);
        QVERIFY(!panel.sourceChooser()->isVisible());
        QVERIFY(!panel.deviceInputChooser()->isVisible());

        panel.setConfiguration(capture);
        for (QWidget* widget : captureSide)
            QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
        QTRY_VERIFY(!panel.queueButton()->isVisible());
        panel.setConfiguration(nullptr);
        file.shutdown();
    }

    // While the channel records, nothing in either panel changes it, crops apart (the channel
    // refuses those itself); after the recording everything is usable again.
    void lockedWhileRecording()
    {
        PanelFixture fixture;
        fixture.capture.router.setInputs({{4, QStringLiteral("CAM 4")}, {9, QStringLiteral("VT 9")}});
        QVERIFY(fixture.start(settingsSources()));
        fixture.capture.ingest().setCurrentTime(Media::Timecode(10, 0, 0, 0, Media::FrameRate(25, 1, false)));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        Ingest::Settings panel;
        panel.resize(1100, 300);
        panel.show();
        panel.setConfiguration(channel);
        Ingest::Fields fields;
        fields.show();
        fields.setConfiguration(channel);
        QVERIFY(!panel.deviceInputChooser()->items().isEmpty());
        // A source row, a router row, output 0's five controls and five fields at least.
        QVERIFY(channelControls(panel, fields, channel).size() >= 12);
        QTRY_COMPARE(controlsNot(channelControls(panel, fields, channel), true).join(QStringLiteral(", ")), QString());

        channel->startRecording();
        QTRY_VERIFY_WITH_TIMEOUT(channel->isRecording(), 30000);
        QTRY_COMPARE(controlsNot(channelControls(panel, fields, channel), false).join(QStringLiteral(", ")), QString());
        for (Ingest::CropItem* item : panel.cropChooser()->items())
            QVERIFY(item->currentButton()->isEnabled());

        channel->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!channel->isRecording(), 30000);
        QTRY_COMPARE(controlsNot(channelControls(panel, fields, channel), true).join(QStringLiteral(", ")), QString());
        panel.setConfiguration(nullptr);
        fields.setConfiguration(nullptr);
    }
};

RIZIVE_TEST(PanelSettingsTest)
#include "PanelSettingsTest.moc"
