#include "PanelFixture.h"
#include "ingest/panels/CropChooser.h"
#include "ingest/panels/DeviceInputChooser.h"
#include "ingest/panels/IngestFields.h"
#include "ingest/panels/IngestSettings.h"
#include "ingest/panels/OutputChooser.h"
#include "ingest/panels/SourceChooser.h"
#include "ingest/panels/SourceItem.h"
#include "testing/TestRegistry.h"
#include "widgets/general/Connector.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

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
};

RIZIVE_TEST(PanelSettingsTest)
#include "PanelSettingsTest.moc"
