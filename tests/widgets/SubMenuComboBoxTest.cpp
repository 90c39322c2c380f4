/*
 * Drives a combo box whose popup is a tree of menus over an item model. showPopup() returns only
 * when the menus have closed, so each case first queues a zero timer, whose callback runs inside
 * the menu's event loop and acts on what is open. What the callback noted, the combo box's state
 * and the activated signal are checked once showPopup() is back.
 */
#include "widgets/views/SubMenuComboBox.h"

#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>

namespace SubMenuComboBoxTests {

// Video > MPEG-2 > IMX 30, IMX 50; Video > DV > DV25, DV50; Audio > PCM; Raw.
void fillEncodings(QStandardItemModel& model)
{
    // Each appendRow hands the item to its parent or to the model, so the model frees the whole
    // tree.
    auto* video = new QStandardItem(QStringLiteral("Video"));
    auto* mpeg2 = new QStandardItem(QStringLiteral("MPEG-2"));
    mpeg2->appendRow(new QStandardItem(QStringLiteral("IMX 30")));
    mpeg2->appendRow(new QStandardItem(QStringLiteral("IMX 50")));
    auto* dv = new QStandardItem(QStringLiteral("DV"));
    dv->appendRow(new QStandardItem(QStringLiteral("DV25")));
    dv->appendRow(new QStandardItem(QStringLiteral("DV50")));
    video->appendRow(mpeg2);
    video->appendRow(dv);
    auto* audio = new QStandardItem(QStringLiteral("Audio"));
    audio->appendRow(new QStandardItem(QStringLiteral("PCM")));
    model.appendRow(video);
    model.appendRow(audio);
    model.appendRow(new QStandardItem(QStringLiteral("Raw")));
}

// Matches the exact text and gives null when no entry of this menu has it; sub-menus are not
// searched.
QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Once the menu runs: walks the path by highlighting each entry and pressing Right into a sub-menu or
// Return on the last; "<esc>" presses Escape and "<copy>" the copy keys in the open menu.
void walkMenusSoon(const QStringList& path, QStringList* seen)
{
    // The lambda runs after this function has returned, so it holds a copy of the path. seen is a
    // plain pointer and has to outlive the menus, as a local of the caller does while showPopup()
    // blocks.
    QTimer::singleShot(0, [path, seen] {
        for (const QString& step : path) {
            // Looked up afresh at each step, since Right opens a sub-menu on top and Escape
            // uncovers the menu below.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                seen->append(QStringLiteral("no menu open"));
                return;
            }
            QStringList texts;
            for (QAction* action : menu->actions())
                texts.append(action->menu() ? action->text() + QLatin1Char('>') : action->text());
            // The entries are noted before the key is pressed, so a path of three steps gives
            // three notes; a trailing ">" marks an entry with a sub-menu.
            seen->append(texts.join(QLatin1Char('|')));
            if (step == QLatin1String("<esc>")) {
                QTest::keyClick(menu, Qt::Key_Escape);
                continue;
            }
            if (step == QLatin1String("<copy>")) {
                QTest::keySequence(menu, QKeySequence::Copy);
                continue;
            }
            QAction* action = entry(menu, step);
            if (!action) {
                // The note makes the caller's comparison fail and names the step.
                seen->append(QStringLiteral("missing ") + step);
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            menu->setActiveAction(action);
            QTest::keyClick(menu, action->menu() ? Qt::Key_Right : Qt::Key_Return);
        }
    });
}

// A shown combo box over the encodings.
struct EncodingsCombo
{
    explicit EncodingsCombo(int width = 180)
    {
        fillEncodings(model);
        combo.setModel(&model);
        combo.resize(width, 24);
        combo.show();
    }

    // Declared before the combo box and so destroyed after it: the combo box never outlives its
    // model.
    QStandardItemModel model;
    SubMenuComboBox combo;
};

class SubMenuComboBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void choosing_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("menus"); // the entries of each menu met on the way
        QTest::addColumn<QStringList>("listed"); // what the closed combo box then lists
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("activated"); // -1: nothing emitted
        // The index counts within the chosen leaf's own menu: DV50 is row 1 of DV25, DV50, and the
        // closed combo box then lists just those two.
        QTest::newRow("a leaf three levels down")
            << QStringList{"Video", "DV", "DV50"} << QStringList{"Video>|Audio>|Raw", "MPEG-2>|DV>", "DV25|DV50"}
            << QStringList{"DV25", "DV50"} << QStringLiteral("DV50") << 1;
        QTest::newRow("a leaf at the top") << QStringList{"Raw"} << QStringList{"Video>|Audio>|Raw"}
                                           << QStringList{"Video", "Audio", "Raw"} << QStringLiteral("Raw") << 2;
        // One Escape leaves the sub-menu and the next the top menu. The combo box stays at its
        // first top entry and emits nothing.
        QTest::newRow("dismissed from a sub-menu")
            << QStringList{"Audio", "<esc>", "<esc>"} << QStringList{"Video>|Audio>|Raw", "PCM", "Video>|Audio>|Raw"}
            << QStringList{"Video", "Audio", "Raw"} << QStringLiteral("Video") << -1;
    }

    void choosing()
    {
        QFETCH(QStringList, path);
        QFETCH(QStringList, menus);
        QFETCH(QStringList, listed);
        QFETCH(QString, current);
        QFETCH(int, activated);
        EncodingsCombo shown;
        SubMenuComboBox& combo = shown.combo;
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        QSignalSpy spy(&combo, QOverload<int>::of(&QComboBox::activated));

        QStringList seen;
        walkMenusSoon(path, &seen);
        combo.showPopup();
        QCOMPARE(seen, menus);
        QVERIFY(!combo.menu());
        QVERIFY(!QApplication::activePopupWidget());

        QStringList items;
        // count() and itemText() work below the root index of the combo box, so the rows show
        // which level of the tree it has moved to.
        for (int row = 0; row < combo.count(); ++row)
            items.append(combo.itemText(row));
        QCOMPARE(items, listed);
        QCOMPARE(combo.currentText(), current);
        QCOMPARE(spy.count(), activated < 0 ? 0 : 1);
        if (activated >= 0)
            QCOMPARE(spy.first().first().toInt(), activated);
    }

    void menuTakesTheComboWidth()
    {
        EncodingsCombo shown(240);
        SubMenuComboBox& combo = shown.combo;
        // 0 would mean the callback did not run and -1 that no menu was open, so a failure tells
        // the two apart.
        int width = 0;
        QTimer::singleShot(0, [&width] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            width = menu ? menu->width() : -1;
            if (menu)
                QTest::keyClick(menu, Qt::Key_Escape);
        });
        combo.showPopup();
        QCOMPARE(width, 240);
    }

    void copyKeysCopyTheHighlightedEntry()
    {
        EncodingsCombo shown;
        SubMenuComboBox& combo = shown.combo;
        // A known text shows that copying with nothing highlighted leaves the clipboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QStringList seen;
        // Copy on a sub-menu's own entry, then inside it on a leaf; the menus stay open until Escape.
        QTimer::singleShot(0, [&seen] {
            auto* top = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(top);
            QTest::keySequence(top, QKeySequence::Copy); // nothing highlighted yet
            seen.append(QGuiApplication::clipboard()->text());
            top->setActiveAction(entry(top, QStringLiteral("Audio")));
            QTest::keySequence(top, QKeySequence::Copy);
            seen.append(QGuiApplication::clipboard()->text());
            QTest::keyClick(top, Qt::Key_Right);
            auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(sub && sub != top);
            sub->setActiveAction(entry(sub, QStringLiteral("PCM")));
            QTest::keySequence(sub, QKeySequence::Copy);
            seen.append(QGuiApplication::clipboard()->text());
            seen.append(QApplication::activePopupWidget() == sub ? QStringLiteral("open") : QStringLiteral("closed"));
            // The inner menu is closed before the outer one; showPopup() returns after the second
            // Escape.
            QTest::keyClick(sub, Qt::Key_Escape);
            QTest::keyClick(top, Qt::Key_Escape);
        });
        QSignalSpy spy(&combo, QOverload<int>::of(&QComboBox::activated));
        combo.showPopup();
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas.
        QCOMPARE(seen, (QStringList{"before", "Audio", "PCM", "open"}));
        QCOMPARE(spy.count(), 0);
    }

    void hidePopupClosesTheMenu()
    {
        EncodingsCombo shown;
        SubMenuComboBox& combo = shown.combo;
        // With &combo as context the callback is dropped if the combo box is gone. hidePopup()
        // runs here while showPopup() is still on the stack, and has to make it return.
        QTimer::singleShot(0, &combo, [&combo] { combo.hidePopup(); });
        QSignalSpy spy(&combo, QOverload<int>::of(&QComboBox::activated));
        combo.showPopup();
        QVERIFY(!combo.menu());
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(spy.count(), 0);
    }
};

} // namespace SubMenuComboBoxTests

using SubMenuComboBoxTests::SubMenuComboBoxTest;
RIZIVE_TEST(SubMenuComboBoxTest)
#include "SubMenuComboBoxTest.moc"
