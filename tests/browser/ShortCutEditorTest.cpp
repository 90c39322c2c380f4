/*
 * Drives the shortcut editor through its real widgets and checks what arrives in the tree, the
 * sandbox, the registry and the tool bar. A fresh settings file, registry, sandbox and editor are
 * built before a test function or data row runs, and taken down in reverse order after it. Tests
 * pick a command in the tree, send key presses and mouse clicks, then compare the widgets with the
 * sandbox's state. Edits stay in the sandbox until it is applied, so the registry is checked
 * separately. Message boxes are answered by a timer that must be started before the click that
 * opens them.
 */
#include "browser/shell/ShortCutEditor.h"

#include "browser/shell/ShortCutLineEdit.h"
#include "browser/shell/ShortCutTreeModel.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "playback/shortcuts/ShortCuts.h"
#include "playback/shortcuts/ShortCutsSandbox.h"
#include "testing/TestRegistry.h"
#include "widgets/toolbar/QuarnToolbar.h"

#include <QtCore/QFile>
#include <QtCore/QMessageLogContext>
#include <QtCore/QModelIndex>
#include <QtCore/QSize>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QtMessageHandler>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

namespace ShortCutEditorTests {

using Keys = QList<QKeySequence>;

// Keeps the order of the texts, and the list comparisons in the tests depend on that order:
// {"Ctrl+K", "K"} does not equal {"K", "Ctrl+K"}. Portable text makes the result independent of
// the platform's own key names.
Keys keysFrom(const QStringList& texts)
{
    Keys keys;
    for (const QString& text : texts)
        keys.append(QKeySequence::fromString(text, QKeySequence::PortableText));
    return keys;
}

// The settings picture comes with the search page's resources, which this test may not have loaded.
QtMessageHandler passOnEditorMessage = nullptr;
// Matches by prefix, so other warnings still reach the handler that was installed before. That
// handler is put in passOnEditorMessage by initTestCase().
void dropMissingEditorIcons(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("Icon: :/icons/cogs")))
        return;
    passOnEditorMessage(type, context, message);
}

// Answers the next message box with the button and records what it said.
struct BoxAnswer
{
    QString title;
    QString text;
    int buttons = 0;
};

// Call this before the click that opens the box. The click does not return while the modal box is
// open, but the box's own event loop still fires timers, so the poll can find the box and press
// its button. The record behind "seen" must live until then.
void answerNextBox(QMessageBox::StandardButton answer, BoxAnswer* seen)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, seen] {
        // No modal widget, or one that is not a message box, gives null here, and the next tick 10
        // ms later tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The texts are read before the click, because the click closes the box.
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->buttons = int(box->standardButtons());
        // The answer has to be one of the box's standard buttons, otherwise button() returns null.
        box->button(answer)->click();
        // The lambda runs inside the timer's own signal and is owned by that connection, so the
        // timer is deleted later and not on the spot.
        poll->deleteLater();
    });
    poll->start();
}

// Qt Test finds the private slots by name: a slot ending in _data supplies the rows for the slot
// without that ending, and init() and cleanup() run around each row.
class ShortCutEditorTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The members stand in order of dependency. Destruction runs backwards, so the editor goes
    // before the sandbox and tool bar it was given, and those go before the registry.
    std::unique_ptr<ShortCuts> m_registry;
    std::unique_ptr<QuarnToolbar> m_toolbar;
    std::unique_ptr<ShortCutsSandbox> m_sandbox;
    std::unique_ptr<ShortCutEditor> m_editor;

    // The widgets are looked up by object name on each call and not kept, so these helpers still
    // work after makeEditor() has replaced the editor.
    QTreeView* view() const { return m_editor->findChild<QTreeView*>(QStringLiteral("shortcutTree")); }
    ShortCutTreeModel* model() const { return qobject_cast<ShortCutTreeModel*>(view()->model()); }
    ShortCutLineEdit* keyField() const { return m_editor->findChild<ShortCutLineEdit*>(QStringLiteral("scLineEdit")); }
    QPushButton* button(const char* name) const { return m_editor->findChild<QPushButton*>(QLatin1String(name)); }
    QListWidget* keyList() const { return m_editor->findChild<QListWidget*>(QStringLiteral("keyList")); }
    QCheckBox* toolbarBox() const { return m_editor->findChild<QCheckBox*>(QStringLiteral("addToButton")); }
    QString label(const char* name) const { return m_editor->findChild<QLabel*>(QLatin1String(name))->text(); }

    // Needs m_registry. Changes a test makes to the registry beforehand are therefore in place
    // when the new sandbox is built on it. The old editor and sandbox are dropped first because
    // they hold plain pointers to the tool bar that is replaced next.
    void makeEditor(bool withToolbar)
    {
        m_editor.reset();
        m_sandbox.reset();
        m_toolbar.reset(withToolbar ? new QuarnToolbar(nullptr, 0) : nullptr);
        m_sandbox = std::make_unique<ShortCutsSandbox>(m_registry.get(), m_toolbar.get());
        m_editor = std::make_unique<ShortCutEditor>();
        m_editor->initialize(m_sandbox.get(), m_toolbar.get());
        // isVisible() is true only when the parents are shown too, so the visibility checks need
        // the editor on screen.
        m_editor->show();
    }

    // Selects through the view, as a user would, and then checks that the editor followed by
    // comparing its name label with the sandbox's text for the command.
    void choose(const QString& id)
    {
        const QModelIndex index = model()->indexForId(id);
        QVERIFY(index.isValid());
        view()->setCurrentIndex(index);
        QCOMPARE(label("nameLabel"), m_sandbox->shortCut(id).text);
    }

    // Reads the key sequence stored with each row, not the row's visible text. toString() gives
    // portable text by default, so the result compares directly with strings such as "Ctrl+K".
    QStringList shownKeys() const
    {
        QStringList texts;
        for (int row = 0; row < keyList()->count(); ++row)
            texts.append(keyList()->item(row)->data(Qt::UserRole).value<QKeySequence>().toString());
        return texts;
    }

    // These are the sandbox's pending keys; the registry's are read from its actions.
    Keys keysOf(const QString& id) const { return m_sandbox->shortCut(id).keys; }

private slots:
    void initTestCase() { passOnEditorMessage = qInstallMessageHandler(dropMissingEditorIcons); }
    void cleanupTestCase() { qInstallMessageHandler(passOnEditorMessage); }

    void init()
    {
        const QString file = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
        // The rows of one test function share its file name, so what an earlier row stored must go
        // before the next one starts.
        QFile::remove(file);
        // The store is installed before the registry is created, so the registry starts on the
        // empty file.
        Settings::instance()->installStore(Settings::Level::Local, std::make_unique<Core::IniSettingsStore>(file));
        Settings::instance()->setCurrentLevel(Settings::Level::Local);
        m_registry = std::make_unique<ShortCuts>();
        makeEditor(false);
    }

    void cleanup()
    {
        // Takes things down in the reverse order of init(), with the settings last so that they
        // outlive the registry.
        m_editor.reset();
        m_sandbox.reset();
        m_toolbar.reset();
        m_registry.reset();
        Settings::instance()->shutdown();
    }

    void treeOfCommands()
    {
        // Stays connected to the model until the function ends, so the rows added and removed
        // further down are checked for consistent model signals as well.
        QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex group = model()->indexForId(QStringLiteral("playback"));
        QVERIFY(group.isValid());
        QCOMPARE(group.data().toString(), QStringLiteral("playback"));
        // Without the enabled flag the view refuses a group as its current index, which the last
        // check of this function relies on.
        QCOMPARE(model()->flags(group), Qt::NoItemFlags);
        QVERIFY(!group.data(Qt::DecorationRole).isValid());
        const QModelIndex leaf = model()->indexForId(QStringLiteral("playback/stop"));
        QCOMPARE(leaf.parent(), group);
        QCOMPARE(leaf.data().toString(), QStringLiteral("Stop"));
        QCOMPARE(leaf.data(Qt::UserRole).toString(), QStringLiteral("playback/stop"));
        QCOMPARE(model()->flags(leaf), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // Leaves show their command's picture at the size of the blank one a leaf without a picture gets,
        // so their texts line up.
        const QIcon picture = leaf.data(Qt::DecorationRole).value<QIcon>();
        // value(0) gives an invalid size when the icon has no sizes, so a missing picture fails
        // the comparison instead of reading past the list.
        QCOMPARE(picture.availableSizes().value(0), QSize(20, 20));
        // A visible pixel in the middle tells a real picture from the blank one, which has the
        // same size.
        QVERIFY(picture.pixmap(20, 20).toImage().pixelColor(10, 10).alpha() > 0);
        // "settings" has no group; the groups come in the order their first command came.
        const QModelIndex settings = model()->indexForId(QStringLiteral("settings"));
        QVERIFY(settings.isValid() && !settings.parent().isValid());
        QCOMPARE(model()->index(0, 0).data().toString(), QStringLiteral("logging"));
        QVERIFY(!model()->indexForId(QStringLiteral("playback/none")).isValid());
        // The editor starts on the first command of the first group.
        QCOMPARE(view()->currentIndex(), model()->index(0, 0, model()->index(0, 0)));

        // A group made by a nested id, then gone again; the editor keeps its command chosen.
        choose(QStringLiteral("playback/rewind"));
        ShortCut marker;
        // The group is everything before the last slash: this id gives the group
        // "logging/predefined_markers", shown under its whole path, with marker_0 as its leaf.
        marker.id = QStringLiteral("logging/predefined_markers/marker_0");
        marker.text = QStringLiteral("Predefined marker 0");
        marker.description = QStringLiteral("Goal");
        marker.editable = false;
        marker.keys = marker.defaultKeys = keysFrom({"Alt+1"});
        m_sandbox->addShortCut(marker);
        // Looked up after the insertion, since indexes from before a model reset are no longer
        // valid.
        const QModelIndex nested = model()->indexForId(QStringLiteral("logging/predefined_markers"));
        QCOMPARE(nested.data().toString(), QStringLiteral("logging/predefined_markers"));
        QCOMPARE(model()->index(0, 0, nested).data().toString(), QStringLiteral("Predefined marker 0"));
        // Compared by id, because the reset could have moved the command to another row.
        QCOMPARE(view()->currentIndex(), model()->indexForId(QStringLiteral("playback/rewind")));
        QCOMPARE(label("nameLabel"), QStringLiteral("Rewind"));
        m_sandbox->removeShortCut(marker.id);
        // Removing the last command of a group removes the group with it.
        QVERIFY(!model()->indexForId(QStringLiteral("logging/predefined_markers")).isValid());
        // A group cannot be made current (asked for afresh: the model was reset twice since).
        view()->setCurrentIndex(model()->indexForId(QStringLiteral("playback")));
        QCOMPARE(view()->currentIndex(), model()->indexForId(QStringLiteral("playback/rewind")));
    }

    void recordingKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown");
        // A modifier key's own press carries the modifiers held before it, as the window system sends it.
        QTest::newRow("shift alone") << int(Qt::Key_Shift) << 0 << "Shift+";
        // The field has to add the pressed modifier itself: Control arrives with modifiers 0 and
        // must still show "Ctrl+". In the next row Alt arrives with Control held, and both are
        // shown.
        QTest::newRow("control alone") << int(Qt::Key_Control) << 0 << "Ctrl+";
        QTest::newRow("alt with control held") << int(Qt::Key_Alt) << int(Qt::ControlModifier) << "Ctrl+Alt+";
        QTest::newRow("control and K") << int(Qt::Key_K) << int(Qt::ControlModifier) << "Ctrl+K";
        QTest::newRow("a plain key") << int(Qt::Key_F12) << 0 << "F12";
        QTest::newRow("the keypad modifier is dropped")
            << int(Qt::Key_5) << int(Qt::KeypadModifier | Qt::ShiftModifier) << "Shift+5";
    }

    void recordingKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, shown);
        choose(QStringLiteral("playback/stop"));
        // Text already in the field shows that a key press replaces it: after Ctrl+K the field
        // holds "Ctrl+K" and nothing of "typed".
        keyField()->setText(QStringLiteral("typed"));
        QTest::keyPress(keyField(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(keyField()->text(), shown);
        // Typing never inserts text.
        QTest::keyClicks(keyField(), QStringLiteral("ab"));
        // Each letter is taken as a new combination: "a" gives "A", then "b" replaces it with "B".
        QCOMPARE(keyField()->text(), QStringLiteral("B"));
    }

    // "Add" with a combination: the three boxes settle clashes.
    void assigning_data()
    {
        QTest::addColumn<QString>("typed"); // portable text; empty for an empty field
        // The button to press, or 0 when no box is expected. A row that expects a box needs a
        // button here, as nothing else closes the box.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("title"); // empty: no box
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("stopKeys");
        QTest::addColumn<QStringList>("jogKeys");
        // The keys both commands start with. Rows in which nothing may change pass these lists on
        // as the expected result.
        const QStringList stop{"Ctrl+K", "K"};
        const QStringList jog{"Ctrl+J", "J"};
        QTest::newRow("an empty field does nothing") << "" << 0 << ""
                                                     << "" << stop << jog;
        QTest::newRow("a free key is added at the end") << "F12" << 0 << ""
                                                        << "" << QStringList{"Ctrl+K", "K", "F12"} << jog;
        QTest::newRow("reserved") << "Ctrl+Q" << int(QMessageBox::Ok) << "Reserved"
                                  << "Ctrl+Q is a reserved shortcut key. It cannot be used" << stop << jog;
        QTest::newRow("the same command has it") << "K" << int(QMessageBox::Ok) << "In use"
                                                 << "K is already used by \"Stop\"" << stop << jog;
        // The question ends in a space, and the comparison is exact, so the space belongs to the
        // expected text.
        QTest::newRow("another command's, answered No")
            << "J" << int(QMessageBox::No) << "In use"
            << "J is currently assigned to \"Jog backward\".\nDo you want to replace it? " << stop << jog;
        // The key moves: J is added at the end of Stop's keys, and Jog backward keeps just Ctrl+J.
        QTest::newRow("another command's, answered Yes")
            << "J" << int(QMessageBox::Yes) << "In use"
            << "J is currently assigned to \"Jog backward\".\nDo you want to replace it? "
            << QStringList{"Ctrl+K", "K", "J"} << QStringList{"Ctrl+J"};
    }

    void assigning()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QStringList, stopKeys);
        QFETCH(QStringList, jogKeys);
        choose(QStringLiteral("playback/stop"));
        keyField()->clear();
        if (!typed.isEmpty()) {
            const QKeySequence sequence = QKeySequence::fromString(typed, QKeySequence::PortableText);
            // A sequence entry holds key and modifiers in one number, while keyPress() takes them
            // apart. Ctrl+Q is 0x04000051: masking gives the key 0x51 and the modifier 0x04000000.
            QTest::keyPress(keyField(), Qt::Key(sequence[0] & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(sequence[0] & Qt::KeyboardModifierMask));
        }
        // Stays empty when no box is answered, which matches the empty title and text of those
        // rows.
        BoxAnswer seen;
        if (answer)
            answerNextBox(QMessageBox::StandardButton(answer), &seen);
        // Returns after the box has been answered, so the record and the sandbox can be checked
        // right away.
        QTest::mouseClick(button("assignButton"), Qt::LeftButton);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, text);
        QCOMPARE(keysOf(QStringLiteral("playback/stop")), keysFrom(stopKeys));
        QCOMPARE(keysOf(QStringLiteral("playback/jog_backwd")), keysFrom(jogKeys));
        // The selector shows the command's keys as the sandbox now has them.
        QCOMPARE(shownKeys(), stopKeys);
        QCOMPARE(label("nameLabel"), QStringLiteral("Stop"));
        // Nothing reaches the registry before the sandbox is applied.
        QCOMPARE(m_registry->action(QStringLiteral("playback/stop"))->shortcuts(), keysFrom({"Ctrl+K", "K"}));
    }

    void removingAndReserved()
    {
        choose(QStringLiteral("playback/jog_forwd"));
        QCOMPARE(shownKeys(), QStringList{"L"});
        QVERIFY(button("removeButton")->isVisible());
        // Gives the remove button a current row to work on.
        keyList()->setCurrentRow(0);
        QTest::mouseClick(button("removeButton"), Qt::LeftButton);
        QCOMPARE(keysOf(QStringLiteral("playback/jog_forwd")), Keys());
        QCOMPARE(keyList()->count(), 0);
        // The button is hidden once the command has no keys left to remove.
        QVERIFY(!button("removeButton")->isVisible());

        // A reserved command is shown but cannot be changed.
        choose(QStringLiteral("misc/quit"));
        QCOMPARE(shownKeys(), QStringList{"Ctrl+Q"});
        QVERIFY(!keyField()->isEnabled());
        QVERIFY(!button("assignButton")->isEnabled());
        QVERIFY(!keyList()->isEnabled());
        // Going on to an ordinary command shows that the fields are enabled again and do not stay
        // locked after the reserved one.
        choose(QStringLiteral("misc/undo"));
        QVERIFY(keyField()->isEnabled());
        QCOMPARE(label("descLabel"), QStringLiteral("Reverts the last action"));
        // Without a tool bar the box is hidden.
        QVERIFY(!toolbarBox()->isVisible());
    }

    // Reset, then apply: every default back, no stored keys, an empty tool bar.
    void resetThenApply()
    {
        // Gives Stop a key other than its defaults, so the reset has something to undo.
        m_registry->setShortCut(QStringLiteral("playback/stop"), "Stop", "", QIcon(), keysFrom({"F8"}));
        m_registry->addToToolbar(0, QStringLiteral("misc/search"));
        makeEditor(true);
        // makeEditor() has just built an empty tool bar, so the action is put on it by hand to
        // match what the registry holds.
        m_toolbar->addShortCutAction(m_registry->action(QStringLiteral("misc/search")));

        choose(QStringLiteral("misc/undo"));
        QVERIFY(toolbarBox()->isVisible());
        QVERIFY(!toolbarBox()->isChecked());
        QTest::mouseClick(toolbarBox(), Qt::LeftButton);
        // The click changes the sandbox at once, while the tool bar still holds the search action
        // alone.
        QVERIFY(m_sandbox->shortCut(QStringLiteral("misc/undo")).onToolbar);
        QCOMPARE(m_toolbar->userActions().size(), 1); // only on apply

        // The spy is made after the click on the box, so it counts signals from the reset alone.
        QSignalSpy changed(m_sandbox.get(), &ShortCutsSandbox::shortCutsChanged);
        m_editor->reset();
        QCOMPARE(changed.count(), 0);
        // F8 is gone from the sandbox, but the registry gets the defaults only with the apply()
        // below.
        QCOMPARE(keysOf(QStringLiteral("playback/stop")), keysFrom({"Ctrl+K", "K"}));
        QVERIFY(!m_sandbox->shortCut(QStringLiteral("misc/undo")).onToolbar);
        // The editor stays on its command.
        QCOMPARE(label("nameLabel"), QStringLiteral("Undo"));
        QVERIFY(!toolbarBox()->isChecked());

        m_sandbox->apply();
        QCOMPARE(m_registry->action(QStringLiteral("playback/stop"))->shortcuts(), keysFrom({"Ctrl+K", "K"}));
        // An invalid value means that nothing is stored: a command back on its defaults leaves no
        // entry in the settings.
        QVERIFY(!Settings::instance()->value(registerSettingsKey("shortcuts/playback/stop")).isValid());
        QVERIFY(m_toolbar->userActions().isEmpty());
        QVERIFY(m_registry->toolbarShortCuts(0).isEmpty());
    }
};

} // namespace ShortCutEditorTests

using ShortCutEditorTests::ShortCutEditorTest;
// The using declaration lets the macro take the plain class name. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
RIZIVE_TEST(ShortCutEditorTest)
#include "ShortCutEditorTest.moc"
