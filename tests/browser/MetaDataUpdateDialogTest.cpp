#include "browser/metadata/MetaDataUpdateDialog.h"

#include "MetaDataPanelsFixture.h"
#include "assets/asset/Asset.h"
#include "assets/clip/Clip.h"
#include "assets/custom/CustomUI.h"
#include "assets/file/File.h"
#include "assets/sequence/Sequence.h"
#include "records/asset/AssetData.h"
#include "records/clip/ClipMetaData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "testing/TestRegistry.h"
#include "widgets/metadata/CustomUIStackedWidget.h"
#include "widgets/metadata/CustomUIWidget.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

using Testing::StandInCustomMetadata;

namespace {

// The lookup depends on the layout's object name in the dialog. rowLabels and cellOf use the
// result unchecked, so a renamed layout breaks both.
QGridLayout* rowGrid(const MetaDataUpdateDialog& dialog)
{
    return dialog.findChild<QGridLayout*>(QStringLiteral("fieldsLayout"));
}

// The row labels, in grid order.
QStringList rowLabels(const MetaDataUpdateDialog& dialog)
{
    QGridLayout* grid = rowGrid(dialog);
    QStringList labels;
    // Grid rows without an item in column 1 are passed over. Where there is one it has to be a
    // QLabel, since the cast's result is used directly.
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (QLayoutItem* item = grid->itemAtPosition(row, 1))
            labels.append(qobject_cast<QLabel*>(item->widget())->text());
    }
    return labels;
}

// Finds the first row whose label matches exactly, colon included, and returns its widget in the
// given column. The result is null when no row has the label, when the cell is empty or when the
// widget is not a T, so a test can also use it to ask whether a cell exists.
template <typename T> T* cellOf(const MetaDataUpdateDialog& dialog, const QString& label, int column)
{
    QGridLayout* grid = rowGrid(dialog);
    for (int row = 0; row < grid->rowCount(); ++row) {
        QLayoutItem* name = grid->itemAtPosition(row, 1);
        if (!name || qobject_cast<QLabel*>(name->widget())->text() != label)
            continue;
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item ? qobject_cast<T*>(item->widget()) : nullptr;
    }
    return nullptr;
}

// A row without a mode box gives an empty list, which is how the tests recognise a field type that
// offers no modes.
QStringList modesOf(const MetaDataUpdateDialog& dialog, const QString& label)
{
    QStringList modes;
    if (auto* box = cellOf<QComboBox>(dialog, label, 4)) {
        for (int i = 0; i < box->count(); ++i)
            modes.append(box->itemText(i));
    }
    return modes;
}

// Ticks the row, types the value and picks the mode, as a user would.
void fillRow(const MetaDataUpdateDialog& dialog, const QString& label, const QVariant& value,
             MetaDataUpdateDialog::UpdateMode mode = MetaDataUpdateDialog::Replace)
{
    // The click toggles the box, so a second fillRow on the same row would untick it.
    QTest::mouseClick(cellOf<QCheckBox>(dialog, label, 0), Qt::LeftButton);
    auto* stack = cellOf<CustomUIStackedWidget>(dialog, label, 2);
    // The click on the stack comes first because it opens the editor that the next lines use. The
    // signal is then emitted by hand, standing in for the notice that a user's edit would give.
    QTest::mouseClick(stack, Qt::LeftButton);
    stack->editor()->setValue(value);
    emit stack->editor()->valueChanged();
    // The mode is looked up by the number stored with the entry, not by its text. In a row without
    // a mode box the argument has no effect.
    if (auto* box = cellOf<QComboBox>(dialog, label, 4))
        box->setCurrentIndex(box->findData(int(mode)));
}

// Buttons are found by their standard role because their texts differ from it and change: Ok reads
// "Set", and Cancel reads "Done" after a run.
QPushButton* dialogButton(const MetaDataUpdateDialog& dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox*>(QStringLiteral("dialogButtons"))->button(which);
}

// Presses Set, answers the confirmation with its Set button and waits for the run to end; false when it
// did not end. Gives the confirmation's informative text.
bool setAndConfirm(MetaDataUpdateDialog& dialog, QString* informativeText = nullptr)
{
    QString informative;
    // The timer has to be set before the click. The confirmation is modal and runs its own event
    // loop inside click(), so code after the click would not run until the box was answered. The
    // timer fires in that inner loop, reads the text and presses the button. If no message box is
    // up by then, it does nothing and the text stays empty.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        informative = box->informativeText();
        box->button(QMessageBox::Ok)->click();
    });
    dialogButton(dialog, QDialogButtonBox::Ok)->click();
    // The dialog signals the end of a run by renaming its Cancel button, so that text is polled
    // for up to 20 s.
    const bool ended = QTest::qWaitFor(
        [&] { return dialogButton(dialog, QDialogButtonBox::Cancel)->text() == QLatin1String("Done"); }, 20000);
    // The text is handed out even when the run did not end, so a failing test can still show it.
    if (informativeText)
        *informativeText = informative;
    return ended;
}

} // namespace

// The slots run in the order they are declared, and each takes new ids from m_nextId, so adding or
// moving a test shifts the ids of those after it. Tests should build their expected names from
// clipId() or name(), not from fixed numbers.
class MetaDataUpdateDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>();
        QVariantMap tags = StandInCustomMetadata::field(2, "cf_2", "Tags", "QString", 0, {"red", "blue", "green"});
        // This entry makes Tags differ from Grade: both have allowed values, but only Tags is
        // expected to offer Append as well.
        tags.insert(QStringLiteral("multi_select"), true);
        QVariantMap grade = StandInCustomMetadata::field(4, "cf_4", "Grade", "QString", 0, {"A", "B"});
        // "Log note" is the one field whose last argument is 1. It belongs to the template too,
        // yet the row test expects no row for it.
        m_fixture->custom.setFields({StandInCustomMetadata::field(1, "cf_1", "Location", "QString", 0), tags,
                                     StandInCustomMetadata::field(3, "cf_3", "Count", "int", 0), grade,
                                     StandInCustomMetadata::field(5, "cf_5", "Log note", "QString", 1)});
        m_fixture->custom.setTemplates({StandInCustomMetadata::summary(10, QStringLiteral("Shots"), true)},
                                       {{1, 2, 3, 4, 5}});
        // The custom rows of the later tests depend on template 10 being current. If it is not,
        // the failure shows here and Qt Test skips the test functions.
        QCOMPARE(CustomUI::instance()->currentConfiguration().id(), 10);
    }
    // Logs out the admin session and restores the metadata client at a fixed point instead of
    // whenever the test object is destroyed.
    void cleanupTestCase() { m_fixture.reset(); }

    // Clip rows only when every asset is a clip; clip name and tape only with "update_all_meta_data".
    void rowsFollowTheAssetsAndRights_data()
    {
        QTest::addColumn<QString>("user");
        // When true, the second asset is a file entry, which makes the selection a mixed one.
        QTest::addColumn<bool>("withImage");
        // Built-in and custom rows are expected in one alphabetical order, so "Count:" stands
        // between "Comment:" and "Grade:".
        QTest::addColumn<QStringList>("labels");
        const QString custom = QStringLiteral("Count:,Grade:,Location:,Tags:");
        QTest::newRow("clips, editor") << "editor" << false
                                       << QStringLiteral("Clip name:,Comment:,Count:,Grade:,Location:,Project:,Scene:,"
                                                         "Tags:,Take:,Tape:")
                                              .split(QLatin1Char(','));
        QTest::newRow("clips, viewer")
            << "viewer" << false
            << QStringLiteral("Comment:,Count:,Grade:,Location:,Project:,Scene:,Tags:,Take:").split(QLatin1Char(','));
        // Even the editor loses the clip rows here: with a file in the selection, "Comment:" is
        // the one built-in row left beside the custom ones.
        QTest::newRow("clip and file") << "editor" << true
                                       << QString(QStringLiteral("Comment:,") + custom).split(QLatin1Char(','));
    }
    void rowsFollowTheAssetsAndRights()
    {
        QFETCH(QString, user);
        QFETCH(bool, withImage);
        QFETCH(QStringList, labels);
        // The login comes before the dialog is built, because the rows depend on the rights of the
        // user logged in.
        QVERIFY(m_fixture->loginAs(user));
        QList<AssetEntry> entries{AssetEntry(BrowserTest::metaDataTestClip(++m_nextId))};
        entries.append(withImage ? BrowserTest::metaDataTestFile(++m_nextId)
                                 : AssetEntry(BrowserTest::metaDataTestClip(++m_nextId)));
        MetaDataUpdateDialog dialog;
        dialog.setAssets(entries);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(rowLabels(dialog), labels);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Metadata Update"));
        QCOMPARE(dialogButton(dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("Set"));
        // Modes: free text all three, allowed values only Replace (and Append when multi-select), other types none.
        QCOMPARE(modesOf(dialog, QStringLiteral("Location:")),
                 (QStringList{QStringLiteral("Replace"), QStringLiteral("Append"), QStringLiteral("Prepend")}));
        QCOMPARE(modesOf(dialog, QStringLiteral("Tags:")),
                 (QStringList{QStringLiteral("Replace"), QStringLiteral("Append")}));
        QCOMPARE(modesOf(dialog, QStringLiteral("Grade:")), QStringList{QStringLiteral("Replace")});
        QCOMPARE(modesOf(dialog, QStringLiteral("Count:")), QStringList());
        // A row starts unticked with its field ready for typing; a click ticks it.
        auto* tick = cellOf<QCheckBox>(dialog, QStringLiteral("Comment:"), 0);
        QVERIFY(!tick->isChecked());
        QVERIFY(cellOf<CustomUIStackedWidget>(dialog, QStringLiteral("Comment:"), 2)->isEnabled());
        QTest::mouseClick(tick, Qt::LeftButton);
        QVERIFY(tick->isChecked());
        QVERIFY(cellOf<CustomUIStackedWidget>(dialog, QStringLiteral("Comment:"), 2)->isEnabled());
    }

    // Each asset gets its running number; append keeps the typed blank; each asset is written once.
    void appendsWithRunningNumbers()
    {
        QVERIFY(m_fixture->loginAs(QStringLiteral("editor")));
        const Quarn::ClipPtr first = BrowserTest::metaDataTestClip(++m_nextId);
        const Quarn::ClipPtr second = BrowserTest::metaDataTestClip(++m_nextId);
        MetaDataUpdateDialog dialog;
        // The first clip is listed twice on purpose. Were it handled twice, its name would get a
        // second number and more than four writes would arrive.
        dialog.setAssets({AssetEntry(first), AssetEntry(second), AssetEntry(first)});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Counting starts one above the second argument, 100. In a full run the three rows of the
        // previous test use up ids 701 to 706, so the first clip is 707 and "clip707" becomes
        // "clip707 101", while "clip708" becomes "clip708 102". The blank before the number comes
        // from the typed text.
        fillRow(dialog, QStringLiteral("Clip name:"), QStringLiteral(" %n(3,100)"), MetaDataUpdateDialog::Append);
        fillRow(dialog, QStringLiteral("Location:"), QStringLiteral("Rome "), MetaDataUpdateDialog::Prepend);
        QCOMPARE(cellOf<QLabel>(dialog, QStringLiteral("Location:"), 3)->text(), QStringLiteral("*"));
        // Cleared just before Set, so the bodies counted below come from this run alone.
        m_fixture->standIn.service().clearRequests();
        QVERIFY(setAndConfirm(dialog));
        QCOMPARE(first->name(), QStringLiteral("clip%1 101").arg(first->clipId()));
        QCOMPARE(second->name(), QStringLiteral("clip%1 102").arg(second->clipId()));
        const QStringList bodies = m_fixture->putBodies();
        QVERIFY2(bodies.join(QLatin1Char('\n'))
                     .contains(QStringLiteral("\"clip_name\": \"clip%1 101\"").arg(first->clipId())),
                 qPrintable(bodies.join(QLatin1Char('\n'))));
        // The clips had no Location, so prepending leaves just the typed text. The trailing blank
        // in the match shows that the value is not trimmed on its way to the service.
        QVERIFY(bodies.join(QLatin1Char('\n')).contains(QStringLiteral("\"cf_1\": \"Rome \"")));
        // Two assets, each with its metadata and its asset record: four writes, none twice.
        QCOMPARE(bodies.size(), 4);
        QVERIFY(dialog.failedAssets().isEmpty());
        QCOMPARE(dialog.resultText(), QStringLiteral("Done"));
    }

    // A sequence's asset record is a shared empty one: comment and custom rows pass it by.
    void sequencesKeepTheSharedRecord()
    {
        Quarn::SequencePtr sequence(new Quarn::Sequence(
            QList<Quarn::ClipPtr>{BrowserTest::metaDataTestClip(++m_nextId)}, Quarn::Sequence::CaptureSequence));
        const AssetEntry file = BrowserTest::metaDataTestFile(++m_nextId);
        MetaDataUpdateDialog dialog;
        dialog.setAssets({AssetEntry(sequence, -1), file});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        fillRow(dialog, QStringLiteral("Comment:"), QStringLiteral("checked"));
        fillRow(dialog, QStringLiteral("Location:"), QStringLiteral("Oslo"));
        m_fixture->standIn.service().clearRequests();
        QVERIFY(setAndConfirm(dialog));
        QCOMPARE(sequence->assetData().comment(), QString());
        // An invalid value means that the key was never set, which is stricter than finding it
        // empty.
        QVERIFY(!sequence->assetData().customValue(QStringLiteral("cf_1")).isValid());
        QCOMPARE(file.file->assetData().comment(), QStringLiteral("checked"));
        const QStringList bodies = m_fixture->putBodies();
        // One PUT in all: the two ticked rows do not cost the file a write each, and neither the
        // sequence nor the clip inside it is written.
        QCOMPARE(bodies.size(), 1);
        QVERIFY2(bodies.first().contains(QStringLiteral("\"comment\": \"checked\"")), qPrintable(bodies.first()));
    }

    // A value still in its open editor counts when Set is pressed without the focus leaving the field (its
    // key, or a screen reader's Press).
    void setTakesTheValueBeingTyped()
    {
        const AssetEntry file = BrowserTest::metaDataTestFile(++m_nextId);
        MetaDataUpdateDialog dialog;
        dialog.setAssets({file});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // fillRow is avoided here because it emits valueChanged and so announces the value. This
        // test only sends keystrokes and leaves the editor open, so the dialog has to fetch the
        // text itself when Set is pressed.
        QTest::mouseClick(cellOf<QCheckBox>(dialog, QStringLiteral("Comment:"), 0), Qt::LeftButton);
        auto* stack = cellOf<CustomUIStackedWidget>(dialog, QStringLiteral("Comment:"), 2);
        QTest::mouseClick(stack, Qt::LeftButton);
        QVERIFY(stack->editor() && stack->editor()->widget());
        QTest::keyClicks(stack->editor()->widget(), QStringLiteral("typed"));
        QString informative;
        QVERIFY(setAndConfirm(dialog, &informative));
        // The confirmation shows a ticked row as its label, a tab and the value. The exact match
        // also proves that unticked rows are left out.
        QCOMPARE(informative, QStringLiteral("Comment:\ttyped"));
        QCOMPARE(file.file->assetData().comment(), QStringLiteral("typed"));
        // The rows left alone stay unmarked.
        for (const QString& untouched : {QStringLiteral("Count:"), QStringLiteral("Location:")}) {
            // A row without a marker label passes as well; where there is one, it has to be empty.
            if (const auto* marker = cellOf<QLabel>(dialog, untouched, 3))
                QCOMPARE(marker->text(), QString());
        }
    }

    // The end names the assets whose writes failed instead of a plain "Done".
    void failedWritesAreNamed()
    {
        const Quarn::ClipPtr good = BrowserTest::metaDataTestClip(++m_nextId);
        const Quarn::ClipPtr refused = BrowserTest::metaDataTestClip(++m_nextId);
        // Only this asset's path is answered with 500. Other PUTs still meet the fixture's
        // catch-all, so the good clip's writes succeed in the same run.
        m_fixture->standIn.answerBytes("PUT", QStringLiteral("/assets/%1").arg(refused->assetData().assetID()), 500,
                                       "{}");
        MetaDataUpdateDialog dialog;
        dialog.setAssets({AssetEntry(good), AssetEntry(refused)});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        fillRow(dialog, QStringLiteral("Comment:"), QStringLiteral("graded"));
        // A refused write must not keep the run from ending, so this is expected to succeed
        // despite the 500.
        QVERIFY(setAndConfirm(dialog));
        // Comparing the whole list shows that the good clip is absent and that the refused one is
        // named once.
        QCOMPARE(dialog.failedAssets(), QStringList{refused->name()});
        QVERIFY2(dialog.resultText().contains(refused->name()), qPrintable(dialog.resultText()));
        QVERIFY(!dialog.resultText().contains(good->name()));
        // After a run Set stays disabled, even when some writes failed.
        QVERIFY(!dialogButton(dialog, QDialogButtonBox::Ok)->isEnabled());
    }

    // Values typed with markup show as typed in the rich-text confirmation.
    void confirmationEscapesValues()
    {
        MetaDataUpdateDialog dialog;
        dialog.setAssets({BrowserTest::metaDataTestFile(++m_nextId)});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        fillRow(dialog, QStringLiteral("Comment:"), QStringLiteral("<b>bold</b> & <img src=x>"));
        QString informative;
        QVERIFY(setAndConfirm(dialog, &informative));
        // Each special character is escaped exactly once: "<b>" turns into "&lt;b&gt;" and the
        // lone "&" into "&amp;". Escaping twice would give "&amp;lt;" and fail the match. The tab
        // after the label stays as it is.
        QCOMPARE(informative, QStringLiteral("Comment:\t&lt;b&gt;bold&lt;/b&gt; &amp; &lt;img src=x&gt;"));
    }

    // Works on an idle dialog with no row ticked and never shows it, so a confirmation box must
    // not appear: nothing here would answer one.
    void cancelClosesOrStops()
    {
        MetaDataUpdateDialog dialog;
        dialog.setAssets({BrowserTest::metaDataTestFile(++m_nextId)});
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        // Set without an applying row does nothing.
        dialogButton(dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(accepted.count(), 0);
        QVERIFY(dialogButton(dialog, QDialogButtonBox::Ok)->isEnabled());
        // Return is tried as well as the click, since a dialog passes that key to its default
        // button. It too must leave the dialog open.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(accepted.count(), 0);
        // Before a run, the Cancel button closes the dialog through accepted, not rejected, so
        // callers cannot tell from that signal whether a value was written.
        dialogButton(dialog, QDialogButtonBox::Cancel)->click();
        QCOMPARE(accepted.count(), 1);
    }

private:
    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;
    // Incremented before use, so the first id is 701. It is never reset, which keeps the assets of
    // one test apart from those of another.
    int m_nextId = 700;
};

RIZIVE_TEST(MetaDataUpdateDialogTest)
#include "MetaDataUpdateDialogTest.moc"
