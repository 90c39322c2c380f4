/*
 * Checks the shortcut registry, its storage in the settings and the sandbox that edits a copy of
 * it, against a real INI file in a temporary directory. Each test function, and each row of a
 * data-driven one, starts with that file deleted and a new store installed on the shared Settings
 * instance, then builds its own registry. Restarting the settings in the middle of a test stands
 * for a new program start, so a value has to pass through the file to be seen again. Expected
 * warnings are announced with QTest::ignoreMessage right before the call that causes them, since
 * an announced message that never comes fails the test.
 */
#include "playback/shortcuts/ShortCuts.h"

#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "playback/shortcuts/ShortCutToolbar.h"
#include "playback/shortcuts/ShortCutsSandbox.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QMessageLogContext>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtMessageHandler>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QToolBar>

namespace ShortCutsTests {

// The settings picture comes with the browser's resources, which this test program does not carry.
QtMessageHandler passOnMessage = nullptr;
// Swallows messages that begin with the one icon prefix and hands the rest to the handler that was
// installed before. That forwarding matters: QTest's own handler is the one that matches the
// messages announced with ignoreMessage. passOnMessage must be set before a message with another
// text arrives.
void dropMissingIcons(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("Icon: :/icons/cogs")))
        return;
    passOnMessage(type, context, message);
}

using Keys = QList<QKeySequence>;

// Order and length are kept: an empty text becomes an empty sequence in its place, so {"F7", "",
// "Shift+F7"} gives three entries. PortableText makes the result independent of the platform and
// the user's language.
Keys keysOf(const QStringList& texts)
{
    Keys keys;
    for (const QString& text : texts)
        keys.append(QKeySequence::fromString(text, QKeySequence::PortableText));
    return keys;
}

// A real tool bar that shows the registry's actions.
class TestToolbar : public QToolBar, public ShortCutToolbar
{
public:
    // The index picks the stored list the bar stands for: 1 goes with shortcuts/toolbars/1.
    explicit TestToolbar(int index)
        : m_index(index)
    {}
    int index() const override { return m_index; }
    QList<QAction*> shortCutActions() const override { return actions(); }
    // A widget only refers to its actions and does not own them, so the actions must be deleted
    // elsewhere; Qt takes a deleted action off the bar by itself.
    void addShortCutAction(QAction* action) override { addAction(action); }
    void removeShortCutAction(QAction* action) override { removeAction(action); }

private:
    int m_index;
};

// QTest finds the tests among the private slots. A slot whose name ends in _data fills the table
// for the slot of the same name, and init and cleanup run around each row of it.
class ShortCutsTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and takes its files along when it is destroyed.
    QTemporaryDir m_dir;
    // Set by init, so restartSettings must not be called before it.
    QString m_file;

    // The settings as a fresh start of the program finds them in the file.
    void restartSettings()
    {
        // The old store has to go before a new one opens the same file; otherwise the test could
        // read back values from memory and prove nothing about what was written.
        Settings::instance()->shutdown();
        Settings::instance()->installStore(Settings::Level::Local, std::make_unique<Core::IniSettingsStore>(m_file));
        Settings::instance()->setCurrentLevel(Settings::Level::Local);
    }

    // The tests ask for the same name several times, so registering a name again must give an
    // equal key.
    static Key key(const QString& name) { return registerSettingsKey(name); }
    static QVariant stored(const QString& name) { return Settings::instance()->value(key(name)); }

    // Returns the keys the registry lists for an id and, on the way, checks that the entry's
    // action carries the same ones. Tests that use it therefore cover both the entry and the
    // action.
    static Keys keysOfEntry(const ShortCuts& registry, const QString& id)
    {
        for (const ShortCut& entry : registry.shortCuts()) {
            if (entry.id == id) {
                Keys nonEmpty = entry.keys;
                // An entry may hold an empty sequence as a placeholder, which the action does not
                // have. Keys of {empty} must match an action with no shortcuts.
                nonEmpty.removeAll(QKeySequence());
                // On failure QCOMPARE leaves with a plain return, which does not compile in a
                // function that returns a value; the lambda gives it a void function to leave. A
                // mismatch is still recorded as a failure, but the search goes on and returns the
                // keys.
                [&] { QCOMPARE(entry.action->shortcuts(), nonEmpty); }();
                return entry.keys;
            }
        }
        // A list of one differs from Keys(), so an entry that is absent cannot pass for an entry
        // without keys.
        return {QKeySequence(QStringLiteral("missing"))};
    }

    static QStringList ids(const QList<ShortCut>& entries)
    {
        QStringList list;
        for (const ShortCut& entry : entries)
            list.append(entry.id);
        return list;
    }

private slots:
    // Installing returns the handler in force until now, which is kept both for forwarding and for
    // putting it back in cleanupTestCase.
    void initTestCase() { passOnMessage = qInstallMessageHandler(dropMissingIcons); }
    void cleanupTestCase() { qInstallMessageHandler(passOnMessage); }

    void init()
    {
        // The name is that of the function without the row, so all rows of storedKeys share
        // storedKeys.ini.
        m_file = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
        // Without this a row would start with the values the row before it left in the shared
        // file. It must come before restartSettings, which opens the file. A missing file only
        // makes remove return false, which does not matter here.
        QFile::remove(m_file);
        restartSettings();
    }

    // Runs after a failed test too. The next init shuts down again through restartSettings, so
    // shutting down twice in a row has to be harmless.
    void cleanup() { Settings::instance()->shutdown(); }

    // The whole built-in table, in registration order.
    void builtInEntries_data()
    {
        // The values of a row are streamed in the order of these columns and must have their
        // types; a plain literal is accepted for a QString column.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("editable");
        // The order of the keys counts: the comparison is between lists, and QAction::shortcut()
        // gives the first one, here Ctrl+Space.
        QTest::newRow("playback/toggle_play")
            << "playback/toggle_play"
            << "Toggle play"
            << "Play/pause the playback" << QStringList{"Ctrl+Space", "Space"} << true;
        // A comma also separates the chords of one sequence, but as the last character it means
        // the comma key. Both texts are thus a single chord.
        QTest::newRow("playback/rewind") << "playback/rewind"
                                         << "Rewind"
                                         << "" << QStringList{"Ctrl+,", ","} << true;
        QTest::newRow("playback/ffwd") << "playback/ffwd"
                                       << "Fast forward"
                                       << "" << QStringList{"Ctrl+.", "."} << true;
        QTest::newRow("playback/step_forwd")
            << "playback/step_forwd"
            << "Step forward"
            << "Step forward a single frame" << QStringList{"Right", "Ctrl+Right"} << true;
        QTest::newRow("playback/step_backwd")
            << "playback/step_backwd"
            << "Step backward"
            << "Step backwards a single frame" << QStringList{"Left", "Ctrl+Left"} << true;
        QTest::newRow("playback/step_forwd_x12")
            << "playback/step_forwd_x12"
            << "Step forward(x12)"
            << "Step forwards 12 frames" << QStringList{"Shift+Right", "Ctrl+Shift+Right"} << true;
        QTest::newRow("playback/step_backwd_x12")
            << "playback/step_backwd_x12"
            << "Step backward(x12)"
            << "Step backwards 12 frames" << QStringList{"Shift+Left", "Ctrl+Shift+Left"} << true;
        QTest::newRow("playback/jog_backwd") << "playback/jog_backwd"
                                             << "Jog backward"
                                             << "" << QStringList{"Ctrl+J", "J"} << true;
        QTest::newRow("playback/stop") << "playback/stop"
                                       << "Stop"
                                       << "" << QStringList{"Ctrl+K", "K"} << true;
        // Has a single default key, which storedKeys uses for the case of a one-element list that
        // comes back as a plain string.
        QTest::newRow("playback/jog_forwd") << "playback/jog_forwd"
                                            << "Jog forward"
                                            << "" << QStringList{"L"} << true;
        QTest::newRow("playback/toggle_aspect_ratio")
            << "playback/toggle_aspect_ratio"
            << "Cycle Aspect Ratio"
            << "Cycle between native, 4:3 and 16:9 aspect ratio" << QStringList{"Ctrl+Shift+W"} << true;
        QTest::newRow("logging/next_log_entry") << "logging/next_log_entry"
                                                << "Next Log Entry"
                                                << "" << QStringList{"Ctrl+/", "F11"} << true;
        QTest::newRow("logging/previous_log_entry") << "logging/previous_log_entry"
                                                    << "Previous Log Entry"
                                                    << "" << QStringList{"Shift+F11"} << true;
        QTest::newRow("logging/set_rating_to_1") << "logging/set_rating_to_1"
                                                 << "Set Rating to 1"
                                                 << "" << QStringList{"F1"} << true;
        QTest::newRow("logging/set_rating_to_2") << "logging/set_rating_to_2"
                                                 << "Set Rating to 2"
                                                 << "" << QStringList{"F2"} << true;
        // F3 is the key that sandboxEdits also gives to misc/search to get two entries with the
        // same key.
        QTest::newRow("logging/set_rating_to_3") << "logging/set_rating_to_3"
                                                 << "Set Rating to 3"
                                                 << "" << QStringList{"F3"} << true;
        QTest::newRow("logging/set_rating_to_4") << "logging/set_rating_to_4"
                                                 << "Set Rating to 4"
                                                 << "" << QStringList{"F4"} << true;
        QTest::newRow("logging/set_rating_to_5") << "logging/set_rating_to_5"
                                                 << "Set Rating to 5"
                                                 << "" << QStringList{"F5"} << true;
        QTest::newRow("logging/edit_comment") << "logging/edit_comment"
                                              << "Edit comment"
                                              << "" << QStringList{"Ctrl+E"} << true;
        QTest::newRow("logging/set_poster_frame") << "logging/set_poster_frame"
                                                  << "Set poster frame"
                                                  << "" << QStringList{"T"} << true;
        // One of the three rows that are not editable, together with misc/quit and settings.
        QTest::newRow("misc/toggle_full_screen") << "misc/toggle_full_screen"
                                                 << "Toggle Full Screen"
                                                 << "" << QStringList{"Ctrl+D"} << false;
        QTest::newRow("misc/search") << "misc/search"
                                     << "Search"
                                     << "" << QStringList{"Ctrl+Shift+S"} << true;
        QTest::newRow("misc/undo") << "misc/undo"
                                   << "Undo"
                                   << "Reverts the last action" << QStringList{"Ctrl+Z"} << true;
        QTest::newRow("misc/redo") << "misc/redo"
                                   << "Redo"
                                   << "Repeats last reverted action" << QStringList{"Ctrl+Y"} << true;
        QTest::newRow("misc/quit") << "misc/quit"
                                   << "Quit"
                                   << "" << QStringList{"Ctrl+Q"} << false;
        QTest::newRow("marks/mark_in_point")
            << "marks/mark_in_point"
            << "Mark In Point"
            << "Sets the 'Mark In' point for the current clip" << QStringList{"Ctrl+I", "I"} << true;
        QTest::newRow("marks/clear_mark_in_point") << "marks/clear_mark_in_point"
                                                   << "Clear Mark In Point"
                                                   << "" << QStringList{"Shift+I", "Ctrl+Shift+I"} << true;
        QTest::newRow("marks/goto_mark_in_point") << "marks/goto_mark_in_point"
                                                  << "Go to Mark In Point"
                                                  << "" << QStringList{"Q"} << true;
        QTest::newRow("marks/mark_out_point")
            << "marks/mark_out_point"
            << "Mark Out Point"
            << "Sets the 'Mark Out' point for the current clip" << QStringList{"Ctrl+O", "O"} << true;
        QTest::newRow("marks/clear_mark_out_point") << "marks/clear_mark_out_point"
                                                    << "Clear Mark Out Point"
                                                    << "" << QStringList{"Shift+O", "Ctrl+Shift+O"} << true;
        QTest::newRow("marks/goto_mark_out_point") << "marks/goto_mark_out_point"
                                                   << "Go to Mark Out Point"
                                                   << "" << QStringList{"W"} << true;
        QTest::newRow("logging/set_in_point") << "logging/set_in_point"
                                              << "Set in Point"
                                              << "" << QStringList{"F9"} << true;
        QTest::newRow("logging/create_in_point") << "logging/create_in_point"
                                                 << "Create in Point"
                                                 << "" << QStringList{"Ctrl+F9"} << true;
        QTest::newRow("logging/clear_in_point") << "logging/clear_in_point"
                                                << "Clear in Point"
                                                << "" << QStringList{"Shift+F9"} << true;
        QTest::newRow("logging/set_out_point") << "logging/set_out_point"
                                               << "Set out point"
                                               << "" << QStringList{"F10"} << true;
        QTest::newRow("logging/clear_out_point") << "logging/clear_out_point"
                                                 << "Clear out point"
                                                 << "" << QStringList{"Shift+F10", "Ctrl+Shift+F10"} << true;
        // Id and text speak of different things here. The id is what stored keys and tool bar
        // lists refer to, so changing it would cut users off from their saved values, while the
        // text can change freely.
        QTest::newRow("logging/clear_in_out_points") << "logging/clear_in_out_points"
                                                     << "Remove log entry"
                                                     << "" << QStringList{"Shift+C", "Ctrl+Shift+C"} << true;
        QTest::newRow("markers/set_marker") << "markers/set_marker"
                                            << "Add Marker"
                                            << "" << QStringList{"Ctrl+M", "M"} << true;
        QTest::newRow("markers/clear_marker") << "markers/clear_marker"
                                              << "Clear Marker"
                                              << "" << QStringList{"Shift+M", "Ctrl+Shift+M"} << true;
        QTest::newRow("markers/next_marker") << "markers/next_marker"
                                             << "Next Marker"
                                             << "" << QStringList{"Ctrl+]", "]"} << true;
        QTest::newRow("markers/previous_marker") << "markers/previous_marker"
                                                 << "Previous Marker"
                                                 << "" << QStringList{"Ctrl+[", "["} << true;
        // The one id without a group before a slash, and the one whose picture is not checked in
        // builtInEntries.
        QTest::newRow("settings") << "settings"
                                  << "Settings"
                                  << "" << QStringList{"Ctrl+Shift+K"} << false;
        QTest::newRow("misc/refresh") << "misc/refresh"
                                      << "Refresh"
                                      << "" << QStringList{"Ctrl+R"} << true;
        // The first plus joins the modifier and the second is the key itself.
        QTest::newRow("misc/increase_icon_size") << "misc/increase_icon_size"
                                                 << "Increase Icon Size"
                                                 << "" << QStringList{"Ctrl++"} << true;
        QTest::newRow("misc/decrease_icon_size") << "misc/decrease_icon_size"
                                                 << "Decrease Icon Size"
                                                 << "" << QStringList{"Ctrl+-"} << true;
    }

    void builtInEntries()
    {
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(QString, description);
        QFETCH(QStringList, keys);
        QFETCH(bool, editable);
        // The store is empty at this point, so the registry has to come up with its defaults. That
        // is why the same list is expected below for the action, for keys and for defaultKeys.
        ShortCuts registry;
        QAction* action = registry.action(id);
        // Ends the test on null, as the lines below use the pointer.
        QVERIFY(action);
        QCOMPARE(action->text(), text);
        QCOMPARE(action->shortcuts(), keysOf(keys));
        // The way back from action to entry must lead to the id the action was fetched with.
        const ShortCut entry = registry.shortCutForAction(action);
        QCOMPARE(entry.id, id);
        QCOMPARE(entry.text, text);
        QCOMPARE(entry.description, description);
        QCOMPARE(entry.keys, keysOf(keys));
        QCOMPARE(entry.editable, editable);
        QVERIFY(entry.toolbarAllowed);
        // An entry from the registry does not say where it is placed; the sandbox fills in this
        // flag for its own tool bar.
        QVERIFY(!entry.onToolbar);
        QCOMPARE(entry.defaultKeys, keysOf(keys));
        // Holding a key down repeats the command for all entries but this one, where one press
        // must give one trigger.
        QCOMPARE(action->autoRepeat(), id != QLatin1String("markers/set_marker"));
        QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
        // Every command of this library brings its picture and a distinct one under the pointer.
        if (id != QLatin1String("settings")) {
            const QImage normal = action->icon().pixmap(20, QIcon::Normal).toImage();
            QVERIFY(!normal.isNull());
            // QIcon falls back to the normal picture when none is supplied for the Active mode, so
            // a difference proves that a second picture was loaded.
            QVERIFY(action->icon().pixmap(20, QIcon::Active).toImage() != normal);
        }
    }

    void registrationOrder()
    {
        ShortCuts registry;
        const QStringList all = ids(registry.shortCuts());
        // The number of rows in builtInEntries_data. A new built-in command needs a row there and
        // a new count here, in unknownIds and in sandboxUnchangedWritesNothing.
        QCOMPARE(all.size(), 45);
        QCOMPARE(all.first(), QStringLiteral("playback/toggle_play"));
        // Counted from zero, so this is the eleventh entry, the last of the playback group.
        QCOMPARE(all.at(10), QStringLiteral("playback/toggle_aspect_ratio"));
        QCOMPARE(all.last(), QStringLiteral("misc/decrease_icon_size"));
        QVERIFY(!registry.action(QStringLiteral("markers/set_marker"))->autoRepeat());
    }

    void unknownIds()
    {
        ShortCuts registry;
        // Must stand before the lookup: it accounts for a single message, and the test fails if
        // the lookup stays silent.
        QTest::ignoreMessage(QtWarningMsg, "Could not find a shortcut defined for playback/nothing");
        QVERIFY(!registry.action(QStringLiteral("playback/nothing")));
        // An action the registry did not make. The answer is an invalid entry with an empty id,
        // not a null pointer, so callers have to test isValid() or the id.
        QAction stranger;
        QVERIFY(!registry.shortCutForAction(&stranger).isValid());
        QVERIFY(registry.shortCutForAction(&stranger).id.isEmpty());
        // Changing, removing and placing an unknown id do nothing and store nothing.
        registry.setShortCut(QStringLiteral("playback/nothing"), "x", "", QIcon(), keysOf({"X"}));
        registry.removeShortCut(QStringLiteral("playback/nothing"));
        registry.addToToolbar(0, QStringLiteral("playback/nothing"));
        QVERIFY(!stored(QStringLiteral("shortcuts/toolbars/0")).isValid());
        // The call to setShortCut above must not have created an entry on the quiet; only
        // addShortCut makes new ones.
        QCOMPARE(registry.shortCuts().size(), 45);
    }

    // The user's keys as the local store gives them back when the program starts: it turns a list of
    // one into a plain string and an empty list into a key without a value.
    void storedKeys_data()
    {
        // value is written to the store as it is, keys is what the registry must make of it, and
        // keptInStore tells whether the stored value is still there after the registry was built.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("keptInStore");
        const QString play = QStringLiteral("playback/toggle_play");
        const QStringList defaults{"Ctrl+Space", "Space"};
        // The explicit QVariant is needed because QTest checks the type of each streamed value
        // against its column, and a QVariantList is not a QVariant column's type.
        QTest::newRow("one key of the user's") << play << QVariant(QVariantList{"F12"}) << QStringList{"F12"} << true;
        // The same two keys as the defaults but the other way round. Order makes it a choice of
        // the user's, so it is kept, unlike the next row.
        QTest::newRow("two keys, in the user's order")
            << play << QVariant(QVariantList{"Space", "Ctrl+Space"}) << QStringList{"Space", "Ctrl+Space"} << true;
        // A stored value equal to the defaults carries no information and is removed when the
        // registry is built.
        QTest::newRow("the defaults are cleared")
            << play << QVariant(QVariantList{"Ctrl+Space", "Space"}) << defaults << false;
        // Written as a list of one and read back as the string "L". The comparison with the
        // defaults must work on the parsed keys, or this value would stay.
        QTest::newRow("a one-key default stored as one string is cleared")
            << QStringLiteral("playback/jog_forwd") << QVariant(QVariantList{"L"}) << QStringList{"L"} << false;
        // No keys is a choice too: it must neither fall back to the defaults nor be cleared as if
        // nothing were stored.
        QTest::newRow("an empty list removes every key") << play << QVariant(QVariantList()) << QStringList() << true;
        QTest::newRow("a single string is a list of one")
            << play << QVariant(QStringLiteral("F12")) << QStringList{"F12"} << true;
        QTest::newRow("a string list") << play << QVariant(QStringList{"F12", "Shift+F12"})
                                       << QStringList{"F12", "Shift+F12"} << true;
        // The value is still a list, so the result is no keys and not the defaults.
        QTest::newRow("strings that fail leave no keys")
            << play << QVariant(QVariantList{"Ctrl+Nonsense", "Bogus+"}) << QStringList() << true;
        QTest::newRow("a bad string beside a good one")
            << play << QVariant(QVariantList{"Bogus+", "F12"}) << QStringList{"F12"} << true;
        // A value of the wrong kind is ignored, which leaves the defaults in force, but it is not
        // removed from the store.
        QTest::newRow("a number is not a list") << play << QVariant(7) << defaults << true;
    }

    void storedKeys()
    {
        QFETCH(QString, id);
        QFETCH(QVariant, value);
        QFETCH(QStringList, keys);
        QFETCH(bool, keptInStore);
        const QString name = QStringLiteral("shortcuts/") + id;
        // Written past the registry, so that values it would never store itself can be tried.
        Settings::instance()->setValue(key(name), value);
        restartSettings();
        // Announces one warning for each bad string in the row. A single string or a number
        // converts to an empty list here and announces nothing. QTest accepts announced messages
        // in any order, so the order of the two strings does not matter.
        const auto expectWarnings = [&value] {
            for (const QString& bad : {QStringLiteral("Bogus+"), QStringLiteral("Ctrl+Nonsense")}) {
                if (value.toList().contains(bad))
                    QTest::ignoreMessage(
                        QtWarningMsg,
                        qPrintable(QStringLiteral("failed to construct key sequence from string: \"%1\"").arg(bad)));
            }
        };
        expectWarnings();
        ShortCuts registry;
        QCOMPARE(keysOfEntry(registry, id), keysOf(keys));
        // For playback/toggle_play this looks for the child toggle_play under shortcuts/playback.
        // Listing the children is needed since a removed set of keys is stored as a key without a
        // value, which an isValid() check could not tell from an absent key.
        QCOMPARE(Settings::instance()->keys(key(name.section('/', 0, -2))).contains(key(name.section('/', -1))),
                 keptInStore);
        // A second start finds the same keys.
        restartSettings();
        // Each announcement is used up by one message, and the bad strings are still in the store,
        // so the second registry must warn again.
        expectWarnings();
        ShortCuts again;
        QCOMPARE(keysOfEntry(again, id), keysOf(keys));
    }

    // The user removed every key: after a restart the command still has none.
    void removedKeysSurviveARestart()
    {
        {
            ShortCuts registry;
            // The built-in keys are Ctrl+K and K; neither may return after the restart.
            registry.setShortCut(QStringLiteral("playback/stop"), "Stop", "", QIcon(), Keys());
        }
        restartSettings();
        ShortCuts registry;
        QCOMPARE(keysOfEntry(registry, QStringLiteral("playback/stop")), Keys());
    }

    void changedKeysAreStored()
    {
        const QString id = QStringLiteral("playback/rewind");
        const QString name = QStringLiteral("shortcuts/") + id;
        ShortCuts registry;
        // Counts writes by the signal they send. The Settings instance stays the same across
        // restartSettings, so the spy keeps working.
        QSignalSpy changes(Settings::instance(), &Settings::settingChanged);
        registry.setShortCut(id, "Rewind", "back", QIcon(), keysOf({"F7", "", "Shift+F7"}));
        // Three sequences went in and two are stored: the empty one is dropped.
        QCOMPARE(stored(name).toStringList(), (QStringList{"F7", "Shift+F7"}));
        QCOMPARE(registry.action(id)->text(), QStringLiteral("Rewind"));
        QCOMPARE(registry.shortCutForAction(registry.action(id)).description, QStringLiteral("back"));
        {
            restartSettings();
            ShortCuts again;
            // Read by a second registry from the file, so this does not depend on what the first
            // one holds in memory.
            QCOMPARE(keysOfEntry(again, id), keysOf({"F7", "Shift+F7"}));
        }
        // Drops the signals of the first change and of the restart, so that the count below
        // belongs to the next call alone.
        changes.clear();
        // The same keys once more write nothing.
        registry.setShortCut(id, "Rewind", "", QIcon(), keysOf({"F7", "", "Shift+F7"}));
        // The description passed in differs from the first call, so this also shows that only keys
        // are written to the settings. The empty sequence does not make the lists count as
        // different either.
        QCOMPARE(changes.count(), 0);
        // Back to the defaults: the value goes.
        registry.setShortCut(id, "Rewind", "", QIcon(), keysOf({"Ctrl+,", ","}));
        // Storing the defaults would pin them for this user even if a later built-in table
        // changed; with the value gone the entry follows the table.
        QVERIFY(!stored(name).isValid());
        QCOMPARE(registry.action(id)->shortcuts(), keysOf({"Ctrl+,", ","}));
    }

    void removedEntryKeepsItsStoredKeys()
    {
        const QString id = QStringLiteral("misc/extra");
        ShortCuts registry;
        // An empty default is legal: the entry is added and holds one empty sequence, as the next
        // check shows, while its action has no usable shortcut.
        QVERIFY(registry.addShortCut(id, "Extra", "", QIcon(), QKeySequence()));
        QCOMPARE(keysOfEntry(registry, id), Keys{QKeySequence()});
        QVERIFY(registry.action(id)->shortcuts().isEmpty() || registry.action(id)->shortcut().isEmpty());
        registry.setShortCut(id, "Extra", "", QIcon(), keysOf({"Ctrl+F12"}));
        // Turns null when the action is deleted, which makes the deletion visible without touching
        // a dangling pointer.
        QPointer<QAction> action = registry.action(id);
        // Stands for a menu or tool bar that shows the action at the time it is removed.
        auto* holder = new QWidget;
        holder->addAction(action);
        registry.removeShortCut(id);
        // Checked without returning to the event loop, so the action must be deleted at once.
        // Callers may not use an action pointer after removing its entry.
        QVERIFY(action.isNull());
        QVERIFY(holder->actions().isEmpty());
        delete holder;
        QTest::ignoreMessage(QtWarningMsg, "Could not find a shortcut defined for misc/extra");
        QVERIFY(!registry.action(id));
        QVERIFY(registry.addShortCut(id, "Extra", "", QIcon(), QKeySequence()));
        // The added entry has no default key, so Ctrl+F12 can only come from the settings:
        // removing an entry leaves the stored keys for the next time the id is added.
        QCOMPARE(registry.action(id)->shortcuts(), keysOf({"Ctrl+F12"}));
    }

    void toolbarLists()
    {
        const Key toolbar = key(QStringLiteral("shortcuts/toolbars/3"));
        ShortCuts registry;
        registry.addToToolbar(3, QStringLiteral("playback/stop"));
        registry.addToToolbar(3, QStringLiteral("playback/rewind"));
        registry.addToToolbar(3, QStringLiteral("misc/search"));
        QCOMPARE(ids(registry.toolbarShortCuts(3)), (QStringList{"playback/stop", "playback/rewind", "misc/search"}));
        // A listed id moves to the end.
        registry.addToToolbar(3, QStringLiteral("playback/stop"));
        // The list was stop, rewind, search; adding stop again takes out the old place and appends
        // it, so an id is not listed twice.
        QCOMPARE(Settings::instance()->value(toolbar).toStringList(),
                 (QStringList{"playback/rewind", "misc/search", "playback/stop"}));
        // Each index has a list of its own, and one without a stored value is empty.
        QVERIFY(registry.toolbarShortCuts(2).isEmpty());
        // A stale id is skipped on reading and dropped on the next write.
        Settings::instance()->setValue(toolbar, QStringList{"playback/rewind", "gone/away", "misc/search"});
        QCOMPARE(ids(registry.toolbarShortCuts(3)), (QStringList{"playback/rewind", "misc/search"}));
        registry.removeFromToolbar(3, QStringLiteral("playback/rewind"));
        // From rewind, gone/away, search the call takes out rewind as asked and gone/away because
        // no entry has that id.
        QCOMPARE(Settings::instance()->value(toolbar).toStringList(), QStringList{"misc/search"});
        // A list of one survives the store.
        restartSettings();
        // Asked of the registry made before the restart, so the list has to follow the settings.
        // As with keys, the one-element list may come back as a plain string.
        QCOMPARE(ids(registry.toolbarShortCuts(3)), QStringList{"misc/search"});
        registry.removeFromToolbar(3, QStringLiteral("misc/search"));
        // Taking out the last id removes the value instead of storing an empty list.
        QVERIFY(!Settings::instance()->value(toolbar).isValid());
        // Entries that may not be placed store nothing.
        registry.setToolbarAllowed(QStringLiteral("playback/stop"), false);
        // Has no effect because of the flag set just before; the list was empty, so a stored value
        // could only come from this call.
        registry.addToToolbar(3, QStringLiteral("playback/stop"));
        QVERIFY(!Settings::instance()->value(toolbar).isValid());
        registry.addToToolbar(3, QStringLiteral("misc/undo"));
        registry.clearToolbar(3);
        QVERIFY(registry.toolbarShortCuts(3).isEmpty());
        QVERIFY(!Settings::instance()->value(toolbar).isValid());
    }

    void createIcon()
    {
        // RGB32 has no alpha and the size equals the one asked for below, so the pixel can be
        // compared exactly, without blending or scaling.
        QImage normal(8, 8, QImage::Format_RGB32);
        normal.fill(Qt::red);
        const QString normalPath = m_dir.filePath(QStringLiteral("normal.png"));
        QVERIFY(normal.save(normalPath));
        const QString missing = m_dir.filePath(QStringLiteral("missing.png"));
        // This path does not start with the prefix that dropMissingIcons filters, so the warning
        // reaches QTest.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Icon: %1 not found!").arg(missing)));
        const QIcon icon = ShortCuts::createIcon(missing, normalPath);
        QVERIFY(!icon.isNull());
        // The first path does not exist, so the normal picture must come from the second one. One
        // missing file may not cost the whole icon.
        QCOMPARE(icon.pixmap(8, 8, QIcon::Normal).toImage().pixel(1, 1), QColor(Qt::red).rgb());
    }

    void sandboxUnchangedWritesNothing()
    {
        ShortCuts registry;
        registry.addToToolbar(0, QStringLiteral("playback/stop"));
        TestToolbar toolbar(0);
        // addToToolbar only writes the list, as the registry does not know this bar. The action is
        // put on the bar by hand so that list and bar agree before the sandbox is made.
        toolbar.addShortCutAction(registry.action(QStringLiteral("playback/stop")));
        ShortCutsSandbox sandbox(&registry, &toolbar);
        QVERIFY(sandbox.shortCut(QStringLiteral("playback/stop")).onToolbar);
        QVERIFY(!sandbox.shortCut(QStringLiteral("playback/rewind")).onToolbar);
        // Set up after the tool bar list was written, so only what apply writes is counted.
        QSignalSpy changes(Settings::instance(), &Settings::settingChanged);
        sandbox.apply();
        // apply must compare with the registry and write differences only; rewriting equal values
        // would tell listeners of changes that did not happen.
        QCOMPARE(changes.count(), 0);
        QCOMPARE(toolbar.actions().size(), 1);
        QCOMPARE(registry.shortCuts().size(), 45);
    }

    void sandboxEdits()
    {
        ShortCuts registry;
        registry.addToToolbar(1, QStringLiteral("misc/search"));
        registry.addToToolbar(1, QStringLiteral("playback/stop"));
        TestToolbar toolbar(1);
        toolbar.addShortCutAction(registry.action(QStringLiteral("misc/search")));
        toolbar.addShortCutAction(registry.action(QStringLiteral("playback/stop")));
        // Does two jobs: it stores a value for misc/search, whose survival is checked after apply,
        // and it gives F3 to a second entry.
        registry.setShortCut(QStringLiteral("misc/search"), "Search", "", QIcon(), keysOf({"F3"}));

        ShortCutsSandbox sandbox(&registry, &toolbar);
        QSignalSpy changed(&sandbox, &ShortCutsSandbox::shortCutsChanged);
        // K is the second key of the entry, so the search covers all keys and not just the first.
        QCOMPARE(sandbox.shortCutForKeySequence(QKeySequence(QStringLiteral("K"))).id, QStringLiteral("playback/stop"));
        // Two entries have F3 now. The one expected comes first both in registration order and in
        // order of ids.
        QCOMPARE(sandbox.shortCutForKeySequence(QKeySequence(QStringLiteral("F3"))).id,
                 QStringLiteral("logging/set_rating_to_3"));
        QVERIFY(sandbox.shortCutForKeySequence(QKeySequence(QStringLiteral("Ctrl+F12"))).id.isEmpty());

        QTest::ignoreMessage(QtWarningMsg, "ShortCutsSandbox::addShortCut: tried to add a shortcut without an id");
        sandbox.addShortCut(ShortCut());
        QTest::ignoreMessage(QtWarningMsg,
                             "ShortCutsSandbox::removeShortCut: tried to remove an unknown shortcut no/such");
        sandbox.removeShortCut(QStringLiteral("no/such"));
        // Neither rejected call may report a change.
        QCOMPARE(changed.count(), 0);

        sandbox.removeShortCut(QStringLiteral("misc/search"));
        // shortCut hands out a copy; nothing changes in the sandbox until it is passed to
        // addShortCut, which replaces the entry with the same id.
        ShortCut stop = sandbox.shortCut(QStringLiteral("playback/stop"));
        stop.onToolbar = false;
        stop.keys = keysOf({"Ctrl+K", "K", "F8"});
        sandbox.addShortCut(stop);
        ShortCut undo = sandbox.shortCut(QStringLiteral("misc/undo"));
        undo.onToolbar = true;
        sandbox.addShortCut(undo);
        // An id the registry does not know yet, so apply has to create the entry together with its
        // action.
        ShortCut marker;
        marker.id = QStringLiteral("logging/predefined_markers/marker_0");
        marker.text = QStringLiteral("Predefined marker 0");
        marker.description = QStringLiteral("Goal");
        marker.keys = marker.defaultKeys = keysOf({"Alt+1"});
        marker.editable = false;
        marker.onToolbar = true;
        sandbox.addShortCut(marker);
        ShortCut redo = sandbox.shortCut(QStringLiteral("misc/redo"));
        redo.onToolbar = true;
        sandbox.addShortCut(redo);
        // One signal for each accepted edit: search removed, then stop, undo, the marker and redo
        // set.
        QCOMPARE(changed.count(), 5);

        // apply looks the new id up before adding it, and that lookup gives the usual warning
        // once.
        QTest::ignoreMessage(QtWarningMsg, "Could not find a shortcut defined for logging/predefined_markers/marker_0");
        sandbox.apply();

        // The removed entry lost its action and its place, but its stored keys stay.
        QCOMPARE(ids(registry.shortCuts()).count(QStringLiteral("misc/search")), 0);
        // The F3 stored above. As in removedEntryKeepsItsStoredKeys, removal does not forget the
        // user's keys.
        QVERIFY(stored(QStringLiteral("shortcuts/misc/search")).isValid());
        QCOMPARE(registry.action(QStringLiteral("playback/stop"))->shortcuts(), keysOf({"Ctrl+K", "K", "F8"}));
        const ShortCut added
            = registry.shortCutForAction(registry.action(QStringLiteral("logging/predefined_markers/marker_0")));
        QVERIFY(added.isValid());
        // The flags of a new entry have to be carried over along with its keys.
        QVERIFY(!added.editable);
        QCOMPARE(added.keys, keysOf({"Alt+1"}));
        // Ids put on the tool bar in one apply follow in id order.
        QCOMPARE(ids(registry.toolbarShortCuts(1)),
                 (QStringList{"logging/predefined_markers/marker_0", "misc/redo", "misc/undo"}));
        // The bar had two actions, lost both and gained three, so apply changes the visible bar as
        // well as the stored list.
        QCOMPARE(toolbar.actions().size(), 3);
        QVERIFY(!toolbar.actions().contains(registry.action(QStringLiteral("playback/stop"))));
        // The sandbox itself is unchanged by apply.
        QCOMPARE(sandbox.shortCut(QStringLiteral("misc/undo")).onToolbar, true);
    }
};

} // namespace ShortCutsTests

using ShortCutsTests::ShortCutsTest;
// The moc output has to be included after the class, because a Q_OBJECT class defined in a source
// file is not visible to a separately compiled moc file.
RIZIVE_TEST(ShortCutsTest)
#include "ShortCutsTest.moc"
