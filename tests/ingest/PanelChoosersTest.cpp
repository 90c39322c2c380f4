#include "PanelFixture.h"
#include "core/settings/Settings.h"
#include "ingest/panels/AudioVideoChannels.h"
#include "ingest/panels/CropChooser.h"
#include "ingest/panels/CropItem.h"
#include "ingest/panels/CropSettingsDialog.h"
#include "ingest/panels/DeviceInputChooser.h"
#include "ingest/panels/OutputChooser.h"
#include "ingest/panels/OutputItem.h"
#include "ingest/panels/RouterItem.h"
#include "ingest/panels/SourceChooser.h"
#include "ingest/panels/SourceItem.h"
#include "logentries/undo/QuarnSignals.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "testing/TestRegistry.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

using IngestTesting::PanelFixture;
using IngestTesting::panelSource;

namespace {

// Fixed uuids let a test name the expected source of a row or of a stored list without keeping the
// source object.
const QString chooserSourceA = QStringLiteral("{c4000000-0000-4000-8000-00000000000a}");
const QString chooserSourceB = QStringLiteral("{c4000000-0000-4000-8000-00000000000b}");
const QString chooserSourceC = QStringLiteral("{c4000000-0000-4000-8000-00000000000c}");

// SDI 1 (A, router output 12), SDI 2 (B, 3) and SDI 3 (C, none), all 1080i at 25 fps.
QList<Ingest::Source> chooserSources()
{
    const Media::Encoding hd = Media::Encoding::dv100Pal1080i();
    return {panelSource(chooserSourceA, "SDI", 1, hd, 12), panelSource(chooserSourceB, "SDI", 2, hd, 3),
            panelSource(chooserSourceC, "SDI", 3, hd)};
}

QStringList chooserUuids(const QList<Ingest::Source>& sources)
{
    QStringList uuids;
    for (const Ingest::Source& source : sources)
        uuids.append(source.uuid().toString());
    return uuids;
}

// Picks the combo row whose source has the uuid (the last, "None", for a null one) as a user would.
void chooseSource(Ingest::SourceItem* item, const QString& uuid)
{
    // The last row, None, is the starting value and stays outside the search, so a uuid that no
    // row carries selects None as well. The combo announces a change of index only if the row
    // differs from the current one; choosing the source already shown triggers nothing.
    QComboBox* combo = item->combo();
    int row = combo->count() - 1;
    for (int i = 0; i < combo->count() - 1; ++i)
        if (combo->itemData(i, Qt::UserRole).value<Ingest::Source>().uuid() == QUuid(uuid))
            row = i;
    combo->setCurrentIndex(row);
}

// Answers the next message box the dialog opens, noting its text.
struct MessageCatcher : QObject
{
    QStringList texts;
    QTimer timer;
    MessageCatcher()
    {
        // A modal box holds its caller in a nested event loop, so the test cannot answer it in the
        // statement after the click. A timer still fires inside that loop, provided the catcher
        // exists before the click.
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, [this] {
            // The cast gives null when no modal widget is open or when it is something other than
            // a message box; the timer then simply tries again 10 ms later.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Title and text are joined in the form the data rows expect, such as "Error: Crop
                // width must be an even number". They have to be read before accept() ends the
                // box.
                texts.append(box->windowTitle() + QStringLiteral(": ") + box->text());
                box->accept();
            }
        });
        timer.start();
    }
};

Ingest::Source sizedSource(int width, int height, const Media::FrameRate& rate)
{
    // Takes the frame format of a 1080i source and replaces only size and rate, so the format's
    // other properties stay those of 1080i whatever size is asked for. The uuid is that of source
    // A each time; a test with two such sources has to give one of them another.
    Ingest::Source source = IngestTesting::captureSource(chooserSourceA, QStringLiteral("SDI"), 1);
    Media::FrameFormat format = panelSource(chooserSourceA, "SDI", 1, Media::Encoding::dv100Pal1080i()).format();
    format.setFrameSize(Media::FrameSize(width, height));
    format.setFrameRate(rate);
    source.setFormat(format);
    return source;
}

// How many times the column rebuilt its rows on a change of the server's sources in use, then of one
// source, once the channel had named its server twice.
template <typename Column> QList<int> rebuildsOnServerSources(Ingest::CaptureConfiguration* channel)
{
    Column column;
    column.setConfiguration(channel);
    // Naming the server twice shows that a column does not connect to it a second time: with two
    // connections, one change of the sources in use would rebuild the rows twice.
    emit channel->configurationChanged(Channel::Configuration::SERVER);
    emit channel->configurationChanged(Channel::Configuration::SERVER);
    // Created only now, so that rebuilds caused by the two announcements above are not counted.
    QSignalSpy rebuilt(&column, &Column::itemsChanged);
    // The spy is not cleared between the two signals, so the counts are running totals: {1, 3}
    // means one rebuild for the first signal and two for the second.
    QList<int> counts;
    emit channel->server()->sourcesInUseChanged();
    counts.append(rebuilt.size());
    emit channel->server()->sourceChanged(QUuid(chooserSourceA));
    counts.append(rebuilt.size());
    return counts;
}

} // namespace

// The choosers of the settings panel against the stand-in channel: sources, router inputs and
// crosspoints, crops with their dialog, chunking and audio channels, each change read back from the
// configuration, and rebuilding from the configuration without writing back.
class PanelChoosersTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows A, None, C write A and C as the chosen sources; the router output of the pick is reported.
    void sourceRowsWriteBack()
    {
        PanelFixture fixture;
        QVERIFY(fixture.start(chooserSources()));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        channel->setSources({chooserSources().at(0)});
        Ingest::SourceChooser chooser;
        // Watching from before the configuration is set makes the later count of 1 prove that
        // filling the rows reported no pick.
        QSignalSpy picked(&chooser, &Ingest::SourceChooser::sourceItemChanged);
        chooser.setConfiguration(channel);
        QCOMPARE(chooser.items().size(), 1);
        QCOMPARE(chooser.items().first()->source().uuid(), QUuid(chooserSourceA));
        QVERIFY(chooser.items().first()->currentButton()->isChecked());
        QVERIFY(chooser.items().first()->combo()->isEnabled());

        // Emitting the row's signal stands in for a click on its add button. The new rows start
        // without a source.
        emit chooser.items().first()->addClicked();
        emit chooser.items().first()->addClicked();
        QCOMPARE(chooser.items().size(), 3);
        chooseSource(chooser.items().at(2), chooserSourceB);
        // The None row in the middle is left out of the stored list, so row and list positions
        // differ: B sits in row 2 but is entry 1 of the sources.
        QCOMPARE(chooserUuids(channel->sources()), (QStringList{chooserSourceA, chooserSourceB}));
        QCOMPARE(picked.size(), 1);
        // The arguments are the row, 2, and the router output of source B, 3.
        QCOMPARE(picked.first(), (QList<QVariant>{2, 3}));
        // A source without a router output reports nothing.
        chooseSource(chooser.items().at(2), chooserSourceC);
        QCOMPARE(chooserUuids(channel->sources()), (QStringList{chooserSourceA, chooserSourceC}));
        QCOMPARE(picked.size(), 1);
        // The current source follows the checked row, still the first one; picks in another row
        // leave it alone.
        QCOMPARE(channel->source().uuid(), QUuid(chooserSourceA));

        // A fifth row is refused; the last row cannot be removed.
        emit chooser.items().first()->addClicked();
        emit chooser.items().first()->addClicked();
        QCOMPARE(chooser.items().size(), Ingest::SourceChooser::maxItems);
        channel->shutdown();
    }

    // A change of the configuration rebuilds the rows and writes nothing back.
    void sourceRowsFollowConfiguration()
    {
        PanelFixture fixture;
        QVERIFY(fixture.start(chooserSources()));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        channel->setSources({chooserSources().at(0)});
        channel->setSource(chooserSources().at(0));
        Ingest::SourceChooser chooser;
        chooser.setConfiguration(channel);
        QSignalSpy fields(channel, &Channel::Configuration::configurationChanged);
        // The new list drops A, which the only row shows, so the rows have to be built anew. The
        // list decides which rows there are, and the current source decides which of them is
        // checked: C is the second entry, so row 1.
        channel->setSources({chooserSources().at(1), chooserSources().at(2)});
        channel->setSource(chooserSources().at(2));
        const int announced = fields.size();
        QCOMPARE(chooser.items().size(), 2);
        QCOMPARE(chooser.items().at(0)->source().uuid(), QUuid(chooserSourceB));
        QCOMPARE(chooser.items().at(1)->source().uuid(), QUuid(chooserSourceC));
        QVERIFY(chooser.items().at(1)->currentButton()->isChecked());
        QCOMPARE(fields.size(), announced);
        QCOMPARE(chooserUuids(channel->sources()), (QStringList{chooserSourceB, chooserSourceC}));
        channel->shutdown();
    }

    // The source and crop columns follow their channel's server: each change of its sources rebuilds the
    // rows once, however often the server was named; a changed source rebuilds them once more as the
    // channel announces its own sources again.
    void columnsFollowServerSources_data()
    {
        QTest::addColumn<bool>("crops");
        QTest::newRow("sources") << false;
        QTest::newRow("crops") << true;
    }

    void columnsFollowServerSources()
    {
        QFETCH(bool, crops);
        PanelFixture fixture;
        QVERIFY(fixture.start(chooserSources()));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        channel->setSources({chooserSources().at(0)});
        // The helper emits the server's signals through this pointer, so a channel without a
        // server has to stop the test here.
        QVERIFY(channel->server());
        const QList<int> rebuilds = crops ? rebuildsOnServerSources<Ingest::CropChooser>(channel)
                                          : rebuildsOnServerSources<Ingest::SourceChooser>(channel);
        QCOMPARE(rebuilds, (QList<int>{1, 3}));
        channel->shutdown();
    }

    // Sources of other rates cannot be ganged: the row that is not the reference warns.
    void gangedWarning()
    {
        Ingest::SourceItem reference;
        Ingest::SourceItem other;
        const Ingest::Source pal = sizedSource(1920, 1080, Media::FrameRate(25, 1, false));
        // 30000/1001 is the 29.97 fps rate, against 25 for the other source. The new uuid is
        // needed because sizedSource() gives both the same one, and the rows could not tell them
        // apart.
        Ingest::Source ntsc = sizedSource(1920, 1080, Media::FrameRate(30000, 1001, false));
        ntsc.setUuid(QUuid(chooserSourceB));
        for (Ingest::SourceItem* item : {&reference, &other})
            item->setSources({pal, ntsc});
        reference.setSource(pal);
        other.setSource(ntsc);
        // Both rows get the 25 fps source as their reference. The first then compares the source
        // with itself and stays silent, while the second finds another rate.
        reference.setGangReference(pal);
        other.setGangReference(pal);
        QCOMPARE(reference.warningText(), QString());
        QVERIFY(other.warningText().startsWith(QStringLiteral("Source is incompatible.  Ganged capture")));
        QVERIFY(reference.combo()->toolTip().startsWith(QStringLiteral("<qt>HD, ")));
    }

    // An input without a signal says "Not connected" with its warning icon at the combo's end: the
    // source's name, at the start, is drawn as it is without the warning.
    void noSignalWarningLeavesTheNameReadable()
    {
        Ingest::SourceItem item;
        // This is the same call that sizedSource() builds on, but without a format being set
        // afterwards. Uuid, name and number therefore agree with the signalled source used later,
        // and the two pictures can differ only by what the missing signal changes.
        Ingest::Source silent = IngestTesting::captureSource(chooserSourceA, QStringLiteral("SDI"), 1);
        item.setSources({silent});
        item.setSource(silent);
        // One fixed size for both pictures; they are compared pixel by pixel and have to match in
        // width and height.
        item.resize(260, 30);
        item.show();
        QVERIFY(QTest::qWaitForWindowExposed(&item));
        QCOMPARE(item.warningText(), QStringLiteral("Not connected"));
        QComboBox* combo = item.combo();
        const QImage warned = combo->grab().toImage();
        Ingest::Source signalled = sizedSource(1920, 1080, Media::FrameRate(25, 1, false));
        item.setSources({signalled});
        item.setSource(signalled);
        QCOMPARE(item.warningText(), QString());
        const QImage plain = combo->grab().toImage();
        QCOMPARE(warned.size(), plain.size());
        // Differences are counted separately for the two halves of the combo. The halves are split
        // by integer division, so with an odd width the middle column counts as right: of 101
        // columns, 0 to 49 are left and 50 to 100 right.
        int changedLeft = 0;
        int changedRight = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                if (warned.pixel(x, y) != plain.pixel(x, y))
                    ++(x < plain.width() / 2 ? changedLeft : changedRight);
            }
        }
        QCOMPARE(changedLeft, 0);
        // Without this check the test would also pass if no warning were drawn at all.
        QVERIFY(changedRight > 0);
    }

    // The router column: the first usable input is chosen and stored, a click sets the crosspoint on
    // the device-control stand-in, a router input picked on a row is stored in row order.
    void routerCrosspoints()
    {
        PanelFixture fixture;
        // Input 9 has an empty name, so its entry in the combo has to fall back to the number.
        fixture.capture.router.setInputs({{4, QStringLiteral("CAM 4")}, {9, QString()}});
        QVERIFY(fixture.start(chooserSources()));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        channel->setSources({chooserSources().at(0), chooserSources().at(1)});
        // With no stored input the chooser has to pick one itself. It takes the first, 4, and
        // writes it to the configuration, which is why one input is stored further down although
        // the test set none.
        channel->setDeviceInputs({});
        Ingest::DeviceInputChooser chooser;
        chooser.setConfiguration(channel);
        QCOMPARE(chooser.items().size(), 1);
        Ingest::RouterItem* first = chooser.items().first();
        QCOMPARE(first->deviceInput().id, 4);
        QVERIFY(first->currentButton()->isChecked());
        QCOMPARE(channel->deviceInputs().size(), 1);
        // -1 means that nothing is routed: picking an input while the rows are built must not
        // switch the router, only a click may.
        QCOMPARE(fixture.capture.router.routedInput(12), -1);
        QCOMPARE(first->combo()->itemText(1), QStringLiteral("9"));

        // Unchecking sends nothing; checking again routes input 4 onto source A's output 12.
        first->currentButton()->click();
        QCOMPARE(fixture.capture.router.routedInput(12), -1);
        first->currentButton()->click();
        QCOMPARE(fixture.capture.router.routedInput(12), 4);

        QVERIFY(chooser.addItem());
        Ingest::RouterItem* second = chooser.items().at(1);
        // Index 1 is the second input, 9. The change of the combo stores it as the second entry,
        // matching its row.
        second->combo()->setCurrentIndex(1);
        QCOMPARE(channel->deviceInputs().size(), 2);
        QCOMPARE(channel->deviceInputs().at(1).id, 9);
        // Row 1 belongs to the second chosen source, B, so the click routes input 9 to B's output
        // 3 and leaves output 12 alone.
        second->currentButton()->click();
        QCOMPARE(fixture.capture.router.routedInput(3), 9);

        // The router's own route is shown on a row.
        fixture.capture.router.route(12, 9);
        // Row and router output, the same pair that the source chooser reports in
        // sourceItemChanged. The row takes over the route found on output 12 and so changes from
        // input 4 to 9.
        chooser.setItemRouterOutput(0, 12);
        QCOMPARE(first->deviceInput().id, 9);
        chooser.removeItem(1);
        QCOMPARE(chooser.items().size(), 1);
        channel->shutdown();
    }

    // The crop dialog refuses what the capture cannot do and accepts the rest.
    void cropDialog_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QRect>("result");
        // Full width, with the height cut evenly: 140 + 800 + 140 = 1080.
        QTest::newRow("letterbox") << 1920 << 1080 << QRect(0, 140, 1920, 800) << QString() << QRect(0, 140, 1920, 800);
        // 1900 is less than 1920 and 1000 less than 1080, so both directions are cut. Both numbers
        // are even, which leaves the evenness messages out of play.
        QTest::newRow("both directions")
            << 1920 << 1080 << QRect(0, 0, 1900, 1000)
            << "Error: Only horizontal or vertical crop are supported, but not both at the same time" << QRect();
        // The size alone would fit, but 240 + 1280 = 1520 lies beyond the width of 1280.
        QTest::newRow("outside the frame")
            << 1280 << 720 << QRect(240, 0, 1280, 720)
            << "Error: Coordinates must fit inside the the video source resolution (1280 x 720)" << QRect();
        // The height is left whole, so that only the odd width can be refused and not a crop in
        // both directions.
        QTest::newRow("odd width") << 1920 << 1080 << QRect(0, 0, 1919, 1080)
                                   << "Error: Crop width must be an even number" << QRect();
        QTest::newRow("odd height") << 1920 << 1080 << QRect(0, 0, 1920, 1079)
                                    << "Error: Crop height must be an even number" << QRect();
        // A warning, unlike an error, lets the dialog close as accepted; the crop it returns is
        // then null instead of the full frame.
        QTest::newRow("whole frame") << 720 << 576 << QRect(0, 0, 720, 576)
                                     << "Warning: Crop coordinates are equal to resolution, so crop will be disabled"
                                     << QRect();
    }
    void cropDialog()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, typed);
        QFETCH(QString, message);
        QFETCH(QRect, result);
        CropSettingsDialog dialog(QRect(), sizedSource(width, height, Media::FrameRate(25, 1, false)));
        // The dialog was opened with a null crop, so cropping has to be switched on before
        // coordinates are entered.
        dialog.findChild<QCheckBox*>(QStringLiteral("enableCheckBox"))->click();
        dialog.findChild<QSpinBox*>(QStringLiteral("xcoordSpinBox"))->setValue(typed.x());
        dialog.findChild<QSpinBox*>(QStringLiteral("ycoordSpinBox"))->setValue(typed.y());
        dialog.findChild<QSpinBox*>(QStringLiteral("widthSpinBox"))->setValue(typed.width());
        dialog.findChild<QSpinBox*>(QStringLiteral("heightSpinBox"))->setValue(typed.height());
        MessageCatcher catcher;
        // The click returns only after a message box, if one opens, has been answered by the
        // catcher, so its text can be compared right away.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(catcher.texts, message.isEmpty() ? QStringList() : QStringList{message});
        const bool refused = message.startsWith(QStringLiteral("Error"));
        // The dialog is never run with exec(). Its result is Rejected from the start and stays so
        // when an error keeps it from being accepted; the rectangle in the error rows is therefore
        // not compared.
        QCOMPARE(dialog.result(), refused ? int(QDialog::Rejected) : int(QDialog::Accepted));
        if (!refused)
            QCOMPARE(dialog.cropCoordinates(), result);
    }

    // The presets offered for a source.
    void cropPresets_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rateNumerator");
        QTest::addColumn<int>("rateDenominator");
        QTest::addColumn<QStringList>("presets");
        QTest::newRow("1080") << 1920 << 1080 << 25 << 1 << QStringList{"<none>", "Letterbox HD", "Pillarbox HD"};
        QTest::newRow("720p") << 1280 << 720 << 50 << 1 << QStringList{"<none>", "Letterbox HD", "Pillarbox HD"};
        QTest::newRow("576 at 25") << 720 << 576 << 25 << 1 << QStringList{"<none>", "Letterbox SD"};
        QTest::newRow("576 at 29.97") << 720 << 576 << 30000 << 1001 << QStringList{"<none>"};
        QTest::newRow("486") << 720 << 486 << 30000 << 1001 << QStringList{"<none>"};
    }
    void cropPresets()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, rateNumerator);
        QFETCH(int, rateDenominator);
        QFETCH(QStringList, presets);
        // The same crop is passed for each size, even where it is larger than the frame; the
        // expected presets depend on the source alone.
        CropSettingsDialog dialog(QRect(0, 140, 1920, 800),
                                  sizedSource(width, height, Media::FrameRate(rateNumerator, rateDenominator, false)));
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("presetComboBox"));
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names.append(combo->itemText(i));
        QCOMPARE(names, presets);
        QCOMPARE(combo->isEnabled(), presets.size() >= 2);
    }

    // An accepted crop reaches the configuration's settings for its output; stored rectangles of the
    // wrong form read as no crop.
    void cropStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QRect>("shown");
        QTest::newRow("a crop") << "0, 140, 1920, 800" << QRect(0, 140, 1920, 800);
        QTest::newRow("three numbers") << "0, 140, 1920" << QRect();
        QTest::newRow("not numbers") << "x, y, w, h" << QRect();
        // This text does hold four numbers, so splitting and converting succeed; it is the width
        // of -4 that makes it count as no crop.
        QTest::newRow("negative size") << "10, 10, -4, 20" << QRect();
        QTest::newRow("empty") << "" << QRect();
    }
    void cropStored()
    {
        QFETCH(QString, stored);
        QFETCH(QRect, shown);
        PanelFixture fixture;
        QVERIFY(fixture.start(chooserSources()));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        const Key key = registerSettingsKey("ingest/1/output0/cropping-rect");
        // Written before the chooser receives the configuration, because the row shows what is
        // stored at that point. It also replaces the value that the previous data row left under
        // the same key.
        Settings::instance()->setValue(key, stored);
        Ingest::CropChooser chooser;
        chooser.setConfiguration(channel);
        Ingest::CropItem* item = chooser.items().first();
        QCOMPARE(item->crop(), shown);
        QCOMPARE(item->currentButton()->isChecked(), !shown.isNull());
        if (shown.isNull())
            QCOMPARE(item->currentButton()->toolTip(), QStringLiteral("No crop defined<br/>click to define one"));

        item->setCrop(QRect(240, 0, 1440, 1080));
        // Emitted by hand in place of an accepted dialog. The rectangle is a pillarbox at full
        // height: 240 + 1440 + 240 = 1920.
        emit item->cropChanged(item->crop());
        QCOMPARE(channel->cropCoordinates(0), QRect(240, 0, 1440, 1080));
        QCOMPARE(Settings::instance()->value(key).toString(), QStringLiteral("240, 0, 1440, 1080"));
        // The crop belongs to output 0 alone; the next output must still read as uncropped.
        QCOMPARE(channel->cropCoordinates(1), QRect());
        channel->shutdown();
    }

    // Chunking and audio channels of an output row reach the configuration.
    void outputRow()
    {
        PanelFixture fixture;
        QVERIFY(fixture.start(chooserSources()));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        Ingest::OutputChooser chooser;
        // Created before the configuration is set, so the single signal counted is the one for the
        // first filling of the rows.
        QSignalSpy rows(&chooser, &Ingest::OutputChooser::itemsChanged);
        chooser.setConfiguration(channel);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(chooser.items().size(), channel->outputCount());
        auto* check = chooser.items().first()->findChild<QCheckBox*>(QStringLiteral("chunkingCheckBox"));
        auto* spin = chooser.items().first()->findChild<QSpinBox*>(QStringLiteral("chunkingSpinBox"));
        QVERIFY(check->isEnabled());
        check->click();
        QVERIFY(channel->isChunkingEnabled(0));
        QVERIFY(spin->isEnabled());
        spin->setValue(7);
        // The configuration holds 60 times the number in the spin box: 7 becomes 420.
        QCOMPARE(channel->chunkLength(0), 420);

        auto* audio = chooser.items().first()->findChild<Ingest::AudioVideoChannels*>();
        QVERIFY(audio);
        // The buttons' names count from 0, so a_1 is the second channel and a_8 the ninth.
        auto* second = audio->findChild<QAbstractButton*>(QStringLiteral("a_1"));
        auto* third = audio->findChild<QAbstractButton*>(QStringLiteral("a_2"));
        auto* ninth = audio->findChild<QAbstractButton*>(QStringLiteral("a_8"));
        QVERIFY(second->isEnabled());
        QVERIFY(!third->isEnabled());
        // The chooser is never shown, so isVisible() would be false for each button. isVisibleTo()
        // asks whether a button would appear if its parent did, which separates the hidden ninth
        // from the third, visible but disabled.
        QVERIFY(!ninth->isVisibleTo(audio));
        QVERIFY(third->isVisibleTo(audio));
        // The click is judged against the state found here, so the test does not depend on which
        // channels are on by default.
        const bool before = second->isChecked();
        second->click();
        QCOMPARE(channel->outputAudioChannels(0).testBit(1), !before);
        channel->shutdown();
    }

    // The current template's audio-channel filter decides the channels: the toggles show the source's
    // channels the filter names, the user cannot change them, and the output records exactly those
    // (without storing them as the user's choice). Without a filter the user's own choice shows.
    void templateAudioFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<bool>("editable");

        QTest::newRow("no template") << QString() << QList<int>{0, 2} << true;
        // Filters count channels from 1, toggles and bits from 0: "2 4" gives 1 and 3.
        QTest::newRow("channels 2 and 4") << "2 4" << QList<int>{1, 3} << false;
        // Channel 12 would be toggle 11, which a source of eight channels does not have; it is
        // dropped and 2 remains.
        QTest::newRow("channels beyond the source's eight") << "2 12" << QList<int>{1} << false;
        // The filter names just what the user had chosen. The toggles are locked all the same, so
        // it is the filter's presence that locks them and not a difference in channels.
        QTest::newRow("the user's own channels") << "1 3" << QList<int>{0, 2} << false;
    }
    void templateAudioFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, checked);
        QFETCH(bool, editable);

        IngestTesting::TemplateFixture templates;
        PanelFixture fixture;
        Ingest::Source eight = IngestTesting::captureSource(chooserSourceA, QStringLiteral("SDI"), 1, -1, 8);
        eight.setFormat(chooserSources().first().format());
        QVERIFY(fixture.start({eight}));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        // The user's own choice: channels 1 and 3.
        QBitArray own(8);
        own.setBit(0);
        own.setBit(2);
        channel->setOutputAudioChannels(own, 0, true);

        Ingest::AudioVideoChannels toggles(nullptr, Qt::WindowFlags());
        toggles.setConfiguration(channel, 0);
        // The toggles start out editable, so a lock found later comes from the template change.
        QVERIFY(toggles.isEnabled());
        // The spy keeps signal arguments as QVariants, so the type has to be registered before the
        // spy is created.
        qRegisterMetaType<Media::AudioLevels>();
        QSignalSpy levels(&toggles, &Ingest::AudioVideoChannels::audioLevelsChanged);
        // The template has to be in place before the signal below, since that is when the toggles
        // look at its filter.
        templates.useTemplate(filter.isEmpty() ? QVariantMap()
                                               : QVariantMap{{QStringLiteral("audio_channels"), filter}});
        emit QuarnSignals::instance()->signalTemplateChanged(11);

        QList<int> shown;
        // All 24 toggles are read, not just the source's eight, so a filter entry beyond the
        // source would show up here.
        for (int i = 0; i < 24; ++i)
            if (toggles.findChild<QAbstractButton*>(QStringLiteral("a_%1").arg(i))->isChecked())
                shown.append(i);
        QCOMPARE(shown, checked);
        QCOMPARE(toggles.isEnabled(), editable);
        QList<int> recorded;
        const QBitArray stored = channel->outputAudioChannels(0);
        for (int i = 0; i < stored.size(); ++i)
            if (stored.testBit(i))
                recorded.append(i);
        QCOMPARE(recorded, checked);
        QVERIFY(!levels.isEmpty());
        // Only the last signal counts, as earlier ones may carry levels from before the change was
        // complete. A checked channel is sent as 1.0 and each other one, up to the 24th, as 0.0.
        const Media::AudioLevels sent = levels.last().first().value<Media::AudioLevels>();
        for (int i = 0; i < 24; ++i)
            QCOMPARE(sent.value(i), checked.contains(i) ? 1.0 : 0.0);
        channel->shutdown();
    }
};

RIZIVE_TEST(PanelChoosersTest)
#include "PanelChoosersTest.moc"
