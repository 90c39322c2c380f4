/*
 * Works the settings dialog through its controls and checks what they show, what is stored at
 * which level and what the running program takes over. init() gives each test a fresh INI file and
 * a user name of its own and puts the program-wide values back to known ones. The usual path is to
 * store values, restart the stores so that nothing is answered from memory, open the dialog, click
 * or type, press a button, and read the stores after another restart. Controls are looked up by
 * object name, and values are compared as text so that one table can hold keys of different types.
 */
#include "browser/shell/SettingsDialog.h"

#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "database/connection/Connection.h"
#include "database/settings/SettingsStore.h"
#include "interchange/DragSettings.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/NleLabelColours.h"
#include "logentries/markers/MarkerDefaults.h"
#include "media/format/AspectRatio.h"
#include "playback/shortcuts/ShortCuts.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"
#include "widgets/colour/ColorButton.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QMessageLogContext>
#include <QtCore/QPoint>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtMessageHandler>
#include <QtNetwork/QHostAddress>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

namespace SettingsDialogTests {

// The settings picture comes with the search page's resources, which this test may not have loaded.
QtMessageHandler passOnDialogMessage = nullptr;
// A message handler is a plain function without an object, so the handler it replaces is kept in a
// global. Everything but the missing picture goes on to that one, which keeps Qt Test's own
// handling of messages at work.
void dropMissingDialogIcons(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("Icon: :/icons/cogs")))
        return;
    passOnDialogMessage(type, context, message);
}

using Level = Settings::Level;

// A value as text, so that rows compare booleans, numbers and display ratios alike.
QString textOf(const QVariant& value)
{
    // QVariant has no built-in text for a display ratio, so the ratio's own method is used and
    // gives, for instance, 4:3. A ratio that comes back as plain text takes the ordinary path
    // below.
    if (value.userType() == qMetaTypeId<Media::AspectRatio>())
        return value.value<Media::AspectRatio>().toRatioString();
    return value.toString();
}

// The dialog against both stores the program has: the local INI file and the database store in MariaDB,
// the database store being the current level as after a login.
class SettingsDialogTest : public QObject
{
    Q_OBJECT

private:
    // Holds the INI files and removes them together with itself when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_iniFile;
    QString m_user;

    // The user name is set before the stores go in, and the current level last, when the store
    // behind it is in place. The stores are handed over as unique pointers, so Settings owns them
    // and each start needs new ones.
    void startStores()
    {
        Settings* settings = Settings::instance();
        settings->setUserName(m_user);
        settings->installStore(Level::Local, std::make_unique<Core::IniSettingsStore>(m_iniFile));
        settings->installStore(Level::Database, std::make_unique<Quarn::SettingsStore>());
        settings->setCurrentLevel(Level::Database);
    }

    // As the next start of the program finds the values: written out and read again.
    void restartStores()
    {
        // The new stores are opened on the same INI file and the same user name, so a value comes
        // back only if it was really written out.
        Settings::instance()->shutdown();
        startStores();
    }

    static Key key(const QString& name) { return registerSettingsKey(name); }
    static QVariant stored(const QString& name, Level level)
    {
        // The empty default lets a key that was never stored come back as an invalid value, which
        // resetThenOk() relies on. The level is passed on, so the question goes to the level the
        // row names.
        return Settings::instance()->value(key(name), {}, level);
    }

    // Callers use the result without a check of their own, so the name must be one the dialog has;
    // the warning tells which one was not found.
    template <typename Widget> static Widget* child(const SettingsDialog& dialog, const QString& name)
    {
        auto* widget = dialog.findChild<Widget*>(name);
        if (!widget)
            qWarning() << "no control" << name;
        return widget;
    }

    // What a control shows: a box its state, a spin box its number, a combo its text; "nle" names the
    // checked editing-application button.
    static QString shown(const SettingsDialog& dialog, const QString& name)
    {
        // Goes over the radio buttons of the whole dialog and returns the text of the checked one.
        // With none checked the result is empty, which the row "an application without a button"
        // expects.
        if (name == QLatin1String("nle")) {
            for (const QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
                if (radio->isChecked())
                    return radio->text();
            }
            return QString();
        }
        // qobject_cast gives null for null as well as for another type, so an unknown name falls
        // through to the last line and shows up in the comparison as readable text.
        QWidget* control = dialog.findChild<QWidget*>(name);
        if (auto* box = qobject_cast<QCheckBox*>(control))
            return box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
        if (auto* spin = qobject_cast<QSpinBox*>(control))
            return QString::number(spin->value());
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return combo->currentText();
        if (auto* line = qobject_cast<QLineEdit*>(control))
            return line->text();
        return QStringLiteral("no control ") + name;
    }

    // Presses the real button of the button box, so the dialog's own accept and reject paths run
    // as they do for a user.
    static void press(SettingsDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(child<QDialogButtonBox>(dialog, QStringLiteral("dialogButtons"))->button(which),
                          Qt::LeftButton);
    }

    // On the indicator: a box or radio button takes clicks only over its indicator and text.
    static void click(SettingsDialog& dialog, const QString& name)
    {
        QAbstractButton* button = child<QAbstractButton>(dialog, name);
        // A layout can stretch a box far beyond its text, and a click in the middle would then hit
        // nothing. Boxes and radio buttons are therefore hit 6 pixels from the left at half
        // height, other buttons in their centre.
        const bool indicator = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                          indicator ? QPoint(6, button->height() / 2) : button->rect().center());
    }

private slots:
    void initTestCase()
    {
        // Installed before anything builds a dialog, so the filter is in force for the first one
        // too; the return value is the handler to pass messages on to.
        passOnDialogMessage = qInstallMessageHandler(dropMissingDialogIcons);
        // Without the database peer every test is skipped (failed under CI).
        const Testing::PeerAddress database = Testing::Peers::mysql();
        if (!database.isValid())
            return;
        // The address and login are set here, before init() builds the first database store.
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("settings"));
        connection->setHost(QHostAddress(database.host));
        connection->setPort(database.port);
        connection->setUser(database.user);
        connection->setPassword(database.password);
        QuarnAPI::setCredentials(QStringLiteral("settings-dialog-test"), QStringLiteral("unused"));
    }

    // Puts back the handler saved at the start, so the filter does not outlive this class when
    // other tests run in the same program.
    void cleanupTestCase() { qInstallMessageHandler(passOnDialogMessage); }

    void init()
    {
        // The name comes from the test function alone, so the rows of a table share one file and
        // what the row before left in it has to be removed first.
        m_iniFile = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
        QFile::remove(m_iniFile);
        // Process id, test and row make up the name, so runs side by side do not meet each other's
        // values. Only the first 20 characters of the row name are used: a new row must differ
        // from the others within those, or it would run as the same user.
        m_user = QStringLiteral("dialog-%1-%2-%3")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QLatin1String(QTest::currentTestFunction()))
                     .arg(QString::fromLatin1(QTest::currentDataTag() ? QTest::currentDataTag() : "").left(20));
        startStores();
        // These values live in the running program and not in the stores, so shutdown() does not
        // clear them; without these lines a test would start with what the one before it had
        // pushed.
        setPreferredNle(0);
        setInterchangeVersion(10);
        setAllowExternalDrags(true);
        setDragGroup(false);
        setFcpDragAnamorphic(true);
        Markers::setDefaultMarkerColour(Qt::green);
        Markers::setDefaultMarkerText(QString());
    }

    // Takes the stores down after each row; init() installs new ones for the next.
    void cleanup() { Settings::instance()->shutdown(); }

    // Each key stored at its level shows in its control; OK without a change writes it back as the
    // program reads it, at the same level.
    void loadAndOkUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("level");
        // What is stored beforehand. The columns "shows" and "written" differ from it where the
        // dialog converts a value or falls back to another one.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("written");
        // Levels travel through the table as int and are cast back in the test, which spares the
        // enum a declaration to the meta-type system.
        const int local = int(Level::Local);
        const int database = int(Level::Database);
        // False is the opposite of the default that resetThenOk() expects for this key, so a box
        // that ignored the store would be noticed.
        QTest::newRow("logging, local") << "logging" << local << QVariant(false) << "checkBox_logging"
                                        << "false"
                                        << "false";
        QTest::newRow("proxy cache, local")
            << "proxy-file-cache/file-cache-enabled" << local << QVariant(false) << "checkBox_proxyFileCache"
            << "false"
            << "false";
        QTest::newRow("FCP version, local") << "fcp-version-nle" << local << QVariant(6) << "comboBox_fcpVersion"
                                            << "6"
                                            << "6";
        // The combo has no item for version 8 and falls back to the one labelled X, which OK then
        // stores as 10: the unknown number does not survive.
        QTest::newRow("FCP version without an item")
            << "fcp-version-nle" << local << QVariant(8) << "comboBox_fcpVersion"
            << "X"
            << "10";
        // Stored in milliseconds and shown in whole seconds: 45500 becomes 45, and OK writes 45
        // times 1000, so the half second is lost even though nobody touched the control.
        QTest::newRow("refresh interval in seconds")
            << "mediabrowser/auto-refresh-interval" << database << QVariant(45500) << "spinBox_refreshInterval"
            << "45"
            << "45000";
        QTest::newRow("auto refresh") << "mediabrowser/auto-refresh-file-list" << database << QVariant(true)
                                      << "checkBox_autoRefresh"
                                      << "true"
                                      << "true";
        QTest::newRow("paged results") << "mediabrowser/paged-search-results" << database << QVariant(true)
                                       << "checkBox_pagedResults"
                                       << "true"
                                       << "true";
        QTest::newRow("results per page")
            << "mediabrowser/paged-search-results-size" << database << QVariant(250) << "spinBox_pageSize"
            << "250"
            << "250";
        QTest::newRow("custom fields first")
            << "mediabrowser/custom-fields-first" << database << QVariant(true) << "checkBox_customFieldsFirst"
            << "true"
            << "true";
        QTest::newRow("custom fields first in tray")
            << "mediabrowser/custom-fields-first-tray" << database << QVariant(true) << "checkBox_customFieldsFirstTray"
            << "true"
            << "true";
        QTest::newRow("custom fields right-to-left")
            << "mediabrowser/custom-fields-rtl-tray" << database << QVariant(true) << "checkBox_customFieldsRtlTray"
            << "true"
            << "true";
        QTest::newRow("search timeout") << "mediabrowser/search-timeout" << database << QVariant(120)
                                        << "spinBox_searchTimeout"
                                        << "120"
                                        << "120";
        QTest::newRow("refresh during ingest")
            << "mediabrowser/auto-refresh-scan-ingest" << database << QVariant(true) << "checkBox_autoRefreshScanIngest"
            << "true"
            << "true";
        QTest::newRow("mixed containers") << "mediabrowser/sequence-allow-mixed-containers" << database
                                          << QVariant(true) << "checkBox_mixedContainers"
                                          << "true"
                                          << "true";
        QTest::newRow("log entries on the timeline")
            << "browser/timeline/show-log-entries" << database << QVariant(false) << "checkBox_showLogEntries"
            << "false"
            << "false";
        QTest::newRow("markers on the timeline")
            << "browser/timeline/show-markers" << database << QVariant(false) << "checkBox_showMarkers"
            << "false"
            << "false";
        // The store holds the tab's name in lower case while the combo shows it capitalised; OK
        // has to write the stored form and not the label.
        QTest::newRow("default tab") << "mediabrowser/tab" << database << QVariant("projects") << "comboBox_defaultTab"
                                     << "Projects"
                                     << "projects";
        // A name without a tab falls back to Media Spaces, and OK replaces the unknown value in
        // the store.
        QTest::newRow("unknown tab") << "mediabrowser/tab" << database << QVariant("nowhere") << "comboBox_defaultTab"
                                     << "Media Spaces"
                                     << "media spaces";
        // Stored as a ratio object here and as plain text in the next row; both must lead to the
        // matching item and come back as the same kind of text.
        QTest::newRow("display ratio") << "playback/display-aspect-ratio" << database
                                       << QVariant::fromValue(Media::AspectRatio(4, 3, true)) << "comboBox_aspectRatio"
                                       << "4:3"
                                       << "4:3";
        QTest::newRow("display ratio as text")
            << "playback/display-aspect-ratio" << database << QVariant("16:9") << "comboBox_aspectRatio"
            << "16:9"
            << "16:9";
        // The number 7 cannot be read as a ratio, so the combo shows Native, which is written as
        // -1:-1.
        QTest::newRow("display ratio that is no ratio")
            << "playback/display-aspect-ratio" << database << QVariant(7) << "comboBox_aspectRatio"
            << "Native"
            << "-1:-1";
        QTest::newRow("unlock on logout")
            << "unlock-sequences-on-logout" << database << QVariant(true) << "checkBox_unlockSequences"
            << "true"
            << "true";
        // The box says the opposite of the key, include against prune: true in the store shows as
        // an unchecked box and must still be written as true. The next row is the same pair turned
        // round.
        QTest::newRow("online assets pruned")
            << "vaulk/prune-online-clips-from-restore" << database << QVariant(true) << "checkBox_includeOnline"
            << "false"
            << "true";
        QTest::newRow("online assets kept")
            << "vaulk/prune-online-clips-from-restore" << database << QVariant(false) << "checkBox_includeOnline"
            << "true"
            << "false";
        QTest::newRow("restore master") << "vaulk/prefer-restore-master" << database << QVariant(true)
                                        << "checkBox_preferRestoreMaster"
                                        << "true"
                                        << "true";
        QTest::newRow("restore whole clips")
            << "vaulk/prefer-restore-whole-clip" << database << QVariant(true) << "checkBox_preferRestoreWholeClip"
            << "true"
            << "true";
        // init() sets this to true in the running program, so an unchecked box proves that the
        // dialog read the store.
        QTest::newRow("external drags") << "allow-external-drags" << database << QVariant(false)
                                        << "checkBox_allowExternalDrags"
                                        << "false"
                                        << "false";
        QTest::newRow("group clips") << "drag-group" << database << QVariant(true) << "checkBox_groupClips"
                                     << "true"
                                     << "true";
        QTest::newRow("anamorphic") << "fcp-drag-anamorphic" << database << QVariant(true) << "checkBox_anamorphic"
                                    << "true"
                                    << "true";
        // The store has the number of the application, the control its label; the name "nle" makes
        // shown() look for the checked radio button.
        QTest::newRow("preferred application") << "preferred-nle" << database << QVariant(2) << "nle"
                                               << "Final Cut Pro"
                                               << "2";
        // With no button for 3 none is checked, and OK must keep the stored number instead of
        // writing "no preference" over it.
        QTest::newRow("an application without a button") << "preferred-nle" << database << QVariant(3) << "nle"
                                                         << ""
                                                         << "3";
        QTest::newRow("upscaling") << "allow-up-scaling" << database << QVariant(true) << "checkBox_allowUpScaling"
                                   << "true"
                                   << "true";
        QTest::newRow("downscaling off") << "allow-down-scaling" << database << QVariant(false)
                                         << "checkBox_allowDownScaling"
                                         << "false"
                                         << "false";
        // The invalid value means that nothing is stored beforehand. The box then shows the
        // default, and OK writes that default out as if it had been chosen.
        QTest::newRow("downscaling not stored")
            << "allow-down-scaling" << database << QVariant() << "checkBox_allowDownScaling"
            << "true"
            << "true";
        QTest::newRow("interlaced conversion")
            << "allow-ip-convert" << database << QVariant(true) << "checkBox_allowIpConvert"
            << "true"
            << "true";
    }

    // Stores the value, opens the dialog as after a fresh start, presses OK without touching
    // anything, and reads the key again from newly opened stores.
    void loadAndOkUnchanged()
    {
        QFETCH(QString, name);
        QFETCH(int, level);
        QFETCH(QVariant, value);
        QFETCH(QString, control);
        QFETCH(QString, shows);
        QFETCH(QString, written);
        // Storing an invalid value would not be the same as having none, so such a row leaves the
        // key alone.
        if (value.isValid())
            Settings::instance()->setValue(key(name), value, Level(level));
        restartStores();
        {
            SettingsDialog dialog(nullptr, nullptr);
            QCOMPARE(dialog.currentTab(), 1);
            // Checked before show(), so the constructor must already have loaded the values.
            QCOMPARE(shown(dialog, control), shows);
            dialog.show();
            press(dialog, QDialogButtonBox::Ok);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // A second restart, so that the comparison sees what OK wrote out and not what Settings
        // still had in memory.
        restartStores();
        QCOMPARE(textOf(stored(name, Level(level))), written);
    }

    // Changes made with the mouse and keyboard reach the stores at their levels and the running program.
    void okWritesAndPushes()
    {
        // Given without a level, so it goes to the current one, the database; the table at the end
        // expects the 40 there.
        Settings::instance()->setValue(key("mediabrowser/paged-search-results-size"), 40);
        restartStores();
        SettingsDialog dialog(nullptr, nullptr);
        dialog.show();
        // The clicks and keys below are meant for a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // The spin boxes follow their boxes; a disabled one keeps its value and stores it.
        auto* pageSize = child<QSpinBox>(dialog, QStringLiteral("spinBox_pageSize"));
        auto* interval = child<QSpinBox>(dialog, QStringLiteral("spinBox_refreshInterval"));
        // Neither of the two boxes has a stored value and both start unchecked, so both spin boxes
        // start disabled. Only the refresh box is clicked below, and the page size stays disabled
        // up to OK.
        QVERIFY(!pageSize->isEnabled());
        QVERIFY(!interval->isEnabled());
        click(dialog, QStringLiteral("checkBox_autoRefresh"));
        QVERIFY(interval->isEnabled());
        // 90 seconds, which the store must hold as 90000.
        interval->setValue(90);

        // Brings up the page with the controls that are clicked next, as a user would have to.
        dialog.setCurrentTab(2);
        // A click turns a box over from what it shows: external drags go off, grouping and
        // anamorphic go on.
        for (const char* name : {"checkBox_allowExternalDrags", "checkBox_groupClips", "checkBox_anamorphic"})
            click(dialog, QLatin1String(name));
        auto* version = child<QComboBox>(dialog, QStringLiteral("comboBox_fcpVersion"));
        version->setCurrentIndex(version->findText(QStringLiteral("7")));
        // Two applications are chosen one after the other. The second must win, both for the
        // stored number and for the colours offered further down.
        click(dialog, QStringLiteral("radioButton_nle4"));
        click(dialog, QStringLiteral("radioButton_nle2"));

        dialog.setCurrentTab(1);
        auto* timeout = child<QSpinBox>(dialog, QStringLiteral("spinBox_searchTimeout"));
        // Moves three steps up from the default, which has to come to the 90 expected below, both
        // in QuarnAPI and in the store.
        timeout->setValue(timeout->value() + 3 * timeout->singleStep());
        auto* text = child<QLineEdit>(dialog, QStringLiteral("lineEdit_markerText"));
        text->clear();
        // Typed with two spaces on either side; "Goal" is expected later, so the dialog has to
        // trim the text before it pushes and stores it.
        QTest::keyClicks(text, QStringLiteral("  Goal  "));
        // The colour grid offers the palette of the application chosen last.
        const QColor colour(Qt::darkMagenta);
        // The check makes sure that the colour tells the palettes apart: it is in the one of
        // application 2 and missing from the one the program uses while OK has not been pressed.
        QVERIFY(nleLabelColoursFor(2).contains(colour) && !nleLabelColours().contains(colour));
        auto* colourButton = child<ColorButton>(dialog, QStringLiteral("colorButton_marker"));
        colourButton->setColor(colour);
        // Read back at once, so a colour the button did not take fails here and not later at the
        // stored value.
        QCOMPARE(colourButton->color(), colour);
        // The box starts checked and the click clears it; the key means the opposite, so true is
        // expected for it in the table.
        click(dialog, QStringLiteral("checkBox_includeOnline"));
        auto* aspect = child<QComboBox>(dialog, QStringLiteral("comboBox_aspectRatio"));
        aspect->setCurrentIndex(aspect->findText(QStringLiteral("16:9")));

        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // Pushed at once.
        QCOMPARE(QuarnAPI::timeout(), 90);
        // Asked of the running program and not of the stores, so these fail if OK only wrote the
        // values and left the new ones to the next start.
        QVERIFY(!allowExternalDrags());
        QVERIFY(dragGroup());
        QVERIFY(fcpDragAnamorphic()); // never stored, so shown unchecked, and clicked
        QCOMPARE(preferredNle(), 2);
        QCOMPARE(interchangeVersion(), 7);
        QCOMPARE(Markers::defaultMarkerText(), QStringLiteral("Goal"));
        QCOMPARE(Markers::defaultMarkerColour(), colour);

        // Stored at their levels, as the next start finds them.
        restartStores();
        // Holds changed keys beside untouched ones: paged results are written as false and logging
        // with its default, since OK stores what the controls show and not just what was edited.
        // Logging and the FCP version belong to the local level, the others to the database.
        const struct
        {
            const char* name;
            Level level;
            QString value;
        } expected[] = {
            {"mediabrowser/auto-refresh-file-list", Level::Database, "true"},
            {"mediabrowser/auto-refresh-interval", Level::Database, "90000"},
            {"mediabrowser/paged-search-results", Level::Database, "false"},
            {"mediabrowser/paged-search-results-size", Level::Database, "40"},
            {"mediabrowser/search-timeout", Level::Database, "90"},
            {"allow-external-drags", Level::Database, "false"},
            {"drag-group", Level::Database, "true"},
            {"fcp-drag-anamorphic", Level::Database, "true"},
            {"fcp-version-nle", Level::Local, "7"},
            {"preferred-nle", Level::Database, "2"},
            {"mediabrowser/marker-text", Level::Database, "Goal"},
            {"mediabrowser/marker-color", Level::Database, colour.name()},
            {"vaulk/prune-online-clips-from-restore", Level::Database, "true"},
            {"playback/display-aspect-ratio", Level::Database, "16:9"},
            {"logging", Level::Local, "true"},
        };
        for (const auto& row : expected)
            QCOMPARE(textOf(stored(QLatin1String(row.name), row.level)), row.value);
    }

    // Cancel writes nothing and leaves the running program as it was, whatever was chosen meanwhile.
    void cancelChangesNothing_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("after edits") << false;
        QTest::newRow("after Reset to Defaults") << true;
    }

    // Makes choices that OK would both store and push, then cancels, with or without a reset in
    // between, and compares the program with the state before.
    void cancelChangesNothing()
    {
        QFETCH(bool, reset);
        const QString stop = QStringLiteral("playback/stop");
        // F8 is not the default for this action, so a reset that reached the program before OK
        // would show in the comparison at the end.
        ShortCuts::instance()->setShortCut(stop, "Stop", "", QIcon(), {QKeySequence(Qt::Key_F8)});
        setPreferredNle(1);
        const QList<QKeySequence> before = ShortCuts::instance()->action(stop)->shortcuts();
        SettingsDialog dialog(nullptr, nullptr);
        dialog.show();
        // Connected after the dialog is built and before the first click, so it counts the writes
        // caused by the choices, the reset and Cancel.
        QSignalSpy writes(Settings::instance(), &Settings::settingChanged);
        dialog.setCurrentTab(2);
        click(dialog, QStringLiteral("radioButton_nle2"));
        click(dialog, QStringLiteral("radioButton_nle4"));
        click(dialog, QStringLiteral("checkBox_groupClips"));
        QCOMPARE(shown(dialog, QStringLiteral("nle")), QStringLiteral("Cutloom"));
        QCOMPARE(shown(dialog, QStringLiteral("checkBox_groupClips")), QStringLiteral("true"));
        // The dialog already shows the other application while the program still has number 1: a
        // choice is held in the dialog until OK.
        QCOMPARE(preferredNle(), 1);
        if (reset)
            click(dialog, QStringLiteral("resetButton"));
        press(dialog, QDialogButtonBox::Cancel);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(writes.count(), 0);
        QCOMPARE(preferredNle(), 1);
        QVERIFY(!dragGroup());
        QCOMPARE(ShortCuts::instance()->action(stop)->shortcuts(), before);
        // Shortcuts belong to the whole program and init() does not touch them, so the default
        // keys are put back here for the tests that follow.
        ShortCuts::instance()->setShortCut(stop, "Stop", "", QIcon(),
                                           {QKeySequence(Qt::CTRL + Qt::Key_K), QKeySequence(Qt::Key_K)});
    }

    // Reset shows each key's default, so OK after it stores the defaults.
    void resetThenOk()
    {
        const QString stop = QStringLiteral("playback/stop");
        ShortCuts::instance()->setShortCut(stop, "Stop", "", QIcon(), {QKeySequence(Qt::Key_F8)});
        // Each value differs from the one expected after the reset, so a key the reset forgot is
        // noticed. The exception is the custom-field key, which has to come through with its true.
        const struct
        {
            const char* name;
            Level level;
            QVariant value;
        } changed[] = {
            {"allow-down-scaling", Level::Database, false},
            {"allow-up-scaling", Level::Database, true},
            {"logging", Level::Local, false},
            {"fcp-version-nle", Level::Local, 5},
            {"preferred-nle", Level::Database, 8},
            {"fcp-drag-anamorphic", Level::Database, true},
            {"mediabrowser/paged-search-results-size", Level::Database, 300},
            {"mediabrowser/auto-refresh-interval", Level::Database, 120000},
            {"mediabrowser/tab", Level::Database, "search"},
            {"playback/display-aspect-ratio", Level::Database, QVariant::fromValue(Media::AspectRatio(4, 3, true))},
            {"mediabrowser/custom-fields-first", Level::Database, true},
        };
        for (const auto& row : changed)
            Settings::instance()->setValue(key(QLatin1String(row.name)), row.value, row.level);
        restartStores();
        {
            SettingsDialog dialog(nullptr, nullptr);
            dialog.show();
            // Proves that the stored value was loaded, so that the reset has something to change.
            QCOMPARE(shown(dialog, QStringLiteral("checkBox_allowDownScaling")), QStringLiteral("false"));
            click(dialog, QStringLiteral("resetButton"));
            QCOMPARE(shown(dialog, QStringLiteral("nle")), QStringLiteral("No preference"));
            // Paged results are off by default, which must disable the page size too; its default
            // of 100 is stored all the same.
            QVERIFY(!child<QSpinBox>(dialog, QStringLiteral("spinBox_pageSize"))->isEnabled());
            press(dialog, QDialogButtonBox::Ok);
        }
        // The running program has the two default keys again after OK, without a restart in
        // between.
        QCOMPARE(ShortCuts::instance()->action(stop)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL + Qt::Key_K), QKeySequence(Qt::Key_K)}));
        QCOMPARE(preferredNle(), 0);
        restartStores();
        // An invalid value means that there is no such key: shortcuts at their default are not
        // stored, unlike the other settings, which are written even when they equal the default.
        QVERIFY(!stored(QStringLiteral("shortcuts/") + stop, Level::Database).isValid());
        // The expected defaults, as OK must have written them. The interval is in milliseconds
        // again, so 30000 is half a minute.
        const struct
        {
            const char* name;
            Level level;
            QString value;
        } expected[] = {
            {"allow-down-scaling", Level::Database, "true"},
            {"allow-up-scaling", Level::Database, "false"},
            {"logging", Level::Local, "true"},
            {"fcp-version-nle", Level::Local, "10"},
            {"preferred-nle", Level::Database, "0"},
            {"fcp-drag-anamorphic", Level::Database, "false"},
            {"mediabrowser/paged-search-results-size", Level::Database, "100"},
            {"mediabrowser/auto-refresh-interval", Level::Database, "30000"},
            {"mediabrowser/tab", Level::Database, "media spaces"},
            {"playback/display-aspect-ratio", Level::Database, "-1:-1"},
            // Reset leaves the custom-field layout alone.
            {"mediabrowser/custom-fields-first", Level::Database, "true"},
        };
        for (const auto& row : expected)
            QCOMPARE(textOf(stored(QLatin1String(row.name), row.level)), row.value);
    }
};

} // namespace SettingsDialogTests

using SettingsDialogTests::SettingsDialogTest;
// The using declaration above lets the macro take the plain class name although the class lives in
// a namespace.
RIZIVE_TEST(SettingsDialogTest)
#include "SettingsDialogTest.moc"
