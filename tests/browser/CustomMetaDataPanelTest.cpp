#include "browser/metadata/view/CustomMetaDataPanel.h"

#include "MetaDataPanelsFixture.h"
#include "assets/asset/Asset.h"
#include "assets/clip/Clip.h"
#include "assets/custom/CustomUI.h"
#include "assets/sequence/Sequence.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "logentries/undo/QuarnSignals.h"
#include "records/asset/AssetData.h"
#include "testing/TestRegistry.h"
#include "widgets/general/WarningIcon.h"
#include "widgets/metadata/CustomUIStackedWidget.h"
#include "widgets/metadata/CustomUIWidget.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QMutexLocker>
#include <QtCore/QPoint>
#include <QtTest/QTest>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

using Testing::StandInCustomMetadata;

namespace {

// A field definition placed in a UI group.
QVariantMap placedField(int id, const QString& name, const QString& type, int group, int row, int column,
                        bool required = false)
{
    // The key is derived from the id, so field 1 is stored as "cf_1"; the tests use these keys to
    // read and write records and to recognise request bodies.
    QVariantMap field = StandInCustomMetadata::field(id, QStringLiteral("cf_%1").arg(id), name, type, 0);
    field.insert(QStringLiteral("custom_metadata_group_id"), group);
    field.insert(QStringLiteral("custom_metadata_group_ui_group_row"), row);
    field.insert(QStringLiteral("custom_metadata_group_ui_group_column"), column);
    field.insert(QStringLiteral("custom_metadata_group_ui_group_show_label"), true);
    field.insert(QStringLiteral("required_field"), required);
    return field;
}

QVariantMap uiGroup(int id, const QString& name, int row, int column)
{
    return QVariantMap{{QStringLiteral("custom_metadata_group_id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("row"), row},
                       {QStringLiteral("column"), column},
                       {QStringLiteral("row_span"), 1},
                       {QStringLiteral("column_span"), 1}};
}

// Looks through the panel's present editors, so the pointer should be fetched again after a
// template change. Gives nullptr when the template shows no such field, and the tests use the
// result without a check.
CustomUIStackedWidget* editorNamed(const CustomMetaData::Panel& panel, const QString& name)
{
    for (CustomUIStackedWidget* editor : panel.editors()) {
        if (editor->field().name() == name)
            return editor;
    }
    return nullptr;
}

// Where a widget sits: its grid's cell, and the cell of the grid in the panel's grid.
struct Placement
{
    // Points hold the column as x and the row as y. (-1, -1) means the widget or its group was not
    // found, as no real cell has negative numbers.
    QPoint groupCell{-1, -1};
    QPoint cell{-1, -1};
};

Placement placementOf(const CustomMetaData::Panel& panel, QWidget* widget)
{
    Placement placement;
    // The panel nests its layouts: innerLayout holds one box layout per group, and the first item
    // of that box is the grid with the group's editors. The search therefore goes from the widget
    // to its grid, and then from the grid to the box that stands in innerLayout.
    auto* inner = panel.findChild<QGridLayout*>(QStringLiteral("innerLayout"));
    for (QGridLayout* grid : panel.findChildren<QGridLayout*>()) {
        const int index = grid->indexOf(widget);
        // innerLayout is itself among the grids found, and indexOf gives -1 for a grid that does
        // not hold the widget directly.
        if (grid == inner || index < 0)
            continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        placement.cell = QPoint(column, row);
        for (int i = 0; i < inner->count(); ++i) {
            QLayout* box = inner->itemAt(i)->layout();
            // Items of innerLayout that are not layouts, and boxes that are empty, are passed over
            // before the first item is compared with the grid.
            if (!box || !box->itemAt(0) || box->itemAt(0)->layout() != grid)
                continue;
            // row and column are reused here; the cell within the group has already been stored.
            inner->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            placement.groupCell = QPoint(column, row);
        }
    }
    return placement;
}

// As a user would: opens the editor, changes the value and leaves it.
void editValue(CustomUIStackedWidget* stack, const QVariant& value)
{
    // The click comes first, as a user's would, to open the editor. The signal is then emitted by
    // hand so that the panel takes up the new value whether or not setValue announces it.
    QTest::mouseClick(stack, Qt::LeftButton);
    stack->editor()->setValue(value);
    emit stack->editor()->valueChanged();
}

} // namespace

class CustomMetaDataPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>();
        // The fields cover the layout cases: 1 to 3 share group 1, 4 is in group 2, 5 and 8 are in
        // group 0, 6 names group 99, which is not defined, and 7 has no placement at all. Fields 1
        // and 5 are required.
        m_fixture->custom.setFields(
            {placedField(1, QStringLiteral("Location"), QStringLiteral("QString"), 1, 0, 0, true),
             placedField(2, QStringLiteral("Mood"), QStringLiteral("QString"), 1, 0, 1),
             placedField(3, QStringLiteral("Count"), QStringLiteral("int"), 1, 1, 0),
             placedField(4, QStringLiteral("Rights"), QStringLiteral("QString"), 2, 0, 0),
             placedField(5, QStringLiteral("Extra"), QStringLiteral("QVariantMap"), 0, 0, 0, true),
             placedField(6, QStringLiteral("Orphan"), QStringLiteral("QString"), 99, 0, 0),
             StandInCustomMetadata::field(7, "cf_7", "Log only", "QString", 1),
             placedField(8, QStringLiteral("Reel"), QStringLiteral("QString"), 0, 0, 0)});
        // The id lists follow the order of the templates: fields 1 to 7 belong to template 10,
        // field 8 alone to template 11.
        m_fixture->custom.setTemplates({StandInCustomMetadata::summary(10, QStringLiteral("Shots"), true),
                                        StandInCustomMetadata::summary(11, QStringLiteral("Reels"), false)},
                                       {{1, 2, 3, 4, 5, 6, 7}, {8}});
        // Both groups ask for the same cell: the later one stands right of the first.
        m_fixture->custom.setGroups(
            10, {uiGroup(1, QStringLiteral("Shot"), 0, 0), uiGroup(2, QStringLiteral("Legal"), 0, 0)});
        // The other tests count on template 10 being current when they start.
        QCOMPARE(CustomUI::instance()->currentConfiguration().id(), 10);
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void layoutFollowsTheTemplate()
    {
        CustomMetaData::Panel panel;
        panel.setAsset(Quarn::AssetPtr(BrowserTest::metaDataTestClip(++m_nextId).data()));
        QStringList names;
        for (CustomUIStackedWidget* editor : panel.editors())
            names.append(editor->field().name());
        // Fields of no known group are left out; those of group 0 form the unnamed group placed last.
        QCOMPARE(names,
                 (QStringList{QStringLiteral("Location"), QStringLiteral("Mood"), QStringLiteral("Count"),
                              QStringLiteral("Rights"), QStringLiteral("Extra")}));
        // A field at column c and row r is expected at cell (2c + 1, r + 1) of its group's grid.
        // Mood, at column 1 and row 0, is thus at (3, 1), and Count, at column 0 and row 1, at (1,
        // 2).
        QCOMPARE(placementOf(panel, editorNamed(panel, QStringLiteral("Location"))).cell, QPoint(1, 1));
        QCOMPARE(placementOf(panel, editorNamed(panel, QStringLiteral("Mood"))).cell, QPoint(3, 1));
        QCOMPARE(placementOf(panel, editorNamed(panel, QStringLiteral("Count"))).cell, QPoint(1, 2));
        QCOMPARE(placementOf(panel, editorNamed(panel, QStringLiteral("Location"))).groupCell, QPoint(0, 0));
        // Legal asked for cell (0, 0), which Shot already holds, and so is expected one column
        // further on; the unnamed group follows at column 2.
        QCOMPARE(placementOf(panel, editorNamed(panel, QStringLiteral("Rights"))).groupCell, QPoint(1, 0));
        QCOMPARE(placementOf(panel, editorNamed(panel, QStringLiteral("Extra"))).groupCell, QPoint(2, 0));
        QStringList headers;
        for (QLabel* label : panel.findChildren<QLabel*>(QStringLiteral("group_header")))
            headers.append(label->text());
        QCOMPARE(headers, (QStringList{QStringLiteral("Shot"), QStringLiteral("Legal"), QString()}));
        // isHidden() tells an explicitly hidden label from one that is merely not on screen yet.
        // The panel has not been shown at this point, so isVisible() would be false for every
        // child.
        QVERIFY(panel.findChild<QLabel*>(QStringLiteral("headingLabel"))->isHidden());
        panel.resize(760, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        BrowserTest::savePanelShot(&panel, QStringLiteral("custom-metadata-panel"));
    }

    // Values come from the asset's record; an edit goes to the service under the field's key; required
    // fields warn while empty, a map counting as empty while it is "{}".
    void editsAndRequiredFields()
    {
        const Quarn::ClipPtr clip = BrowserTest::metaDataTestClip(++m_nextId);
        {
            // The record is changed under its lock, and the block releases the lock before the
            // panel is given the clip. clearSetFields() comes last, after both values have been
            // put in.
            QMutexLocker locker(clip->recordLock());
            clip->assetData().setCustomValue(QStringLiteral("cf_2"), QStringLiteral("calm"));
            clip->assetData().setCustomValue(QStringLiteral("cf_5"), QStringLiteral("{}"));
            clip->assetData().clearSetFields();
        }
        CustomMetaData::Panel panel;
        panel.setAsset(Quarn::AssetPtr(clip.data()));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        CustomUIStackedWidget* location = editorNamed(panel, QStringLiteral("Location"));
        CustomUIStackedWidget* extra = editorNamed(panel, QStringLiteral("Extra"));
        QCOMPARE(editorNamed(panel, QStringLiteral("Mood"))->value().toString(), QStringLiteral("calm"));
        const QString required = QStringLiteral("Required field has not been completed");
        QCOMPARE(panel.warningIcon(location)->text(), required);
        QCOMPARE(panel.warningIcon(extra)->text(), required);
        // Mood is not required and has no icon at all, whereas a required field keeps its icon and
        // only the text becomes empty, as the check on Location after the edit shows.
        QVERIFY(!panel.warningIcon(editorNamed(panel, QStringLiteral("Mood"))));
        // The map editor has no text page: its widget carries the warning as "attention".
        QCOMPARE(extra->editor()->widget()->property("attention").toBool(), true);

        // Drops earlier requests, so the bodies read below can only come from this edit.
        m_fixture->standIn.service().clearRequests();
        editValue(location, QStringLiteral("Rome"));
        const QString bodies = m_fixture->putBodies().join(QLatin1Char('\n'));
        QVERIFY2(bodies.contains(QStringLiteral("\"cf_1\": \"Rome\"")), qPrintable(bodies));
        QCOMPARE(panel.warningIcon(location)->text(), QString());
        QCOMPARE(location->value().toString(), QStringLiteral("Rome"));

        // A value changed elsewhere is shown at once.
        clip->setCustomValue(QStringLiteral("cf_2"), QStringLiteral("tense"), Quarn::SourceServer);
        QCOMPARE(editorNamed(panel, QStringLiteral("Mood"))->value().toString(), QStringLiteral("tense"));
    }

    void withoutAnAssetEverythingIsReadOnly()
    {
        CustomMetaData::Panel panel;
        panel.setAsset(Quarn::AssetPtr());
        // Editors come from the template, not from the asset, so they exist even with a null
        // asset. They hold invalid values, and the icons of the required fields stay without text
        // although those fields are empty.
        QVERIFY(!panel.editors().isEmpty());
        for (CustomUIStackedWidget* editor : panel.editors()) {
            QVERIFY(editor->isReadOnly());
            QVERIFY(!editor->value().isValid());
            if (WarningIcon* icon = panel.warningIcon(editor))
                QCOMPARE(icon->text(), QString());
        }
        panel.setAsset(Quarn::AssetPtr(BrowserTest::metaDataTestClip(++m_nextId).data()));
        QVERIFY(!editorNamed(panel, QStringLiteral("Mood"))->isReadOnly());
        // Read-only mode set on the panel wins over an asset that can be edited: Mood was editable
        // just before.
        panel.setReadOnly(true);
        for (CustomUIStackedWidget* editor : panel.editors())
            QVERIFY(editor->isReadOnly());
    }

    // A sequence keeps no asset record of its own: its editors are read-only and nothing reaches the shared
    // record, not even an edit signal arriving anyway.
    void sequenceEditsAreNotWritten()
    {
        Quarn::SequencePtr sequence(new Quarn::Sequence(
            QList<Quarn::ClipPtr>{BrowserTest::metaDataTestClip(++m_nextId)}, Quarn::Sequence::CaptureSequence));
        CustomMetaData::Panel panel;
        panel.setAsset(Quarn::AssetPtr(sequence.data()));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        m_fixture->standIn.service().clearRequests();
        CustomUIStackedWidget* mood = editorNamed(panel, QStringLiteral("Mood"));
        QVERIFY(mood->isReadOnly());
        // Goes around the read-only state by setting the inner editor directly and emitting the
        // signal of the stacked widget itself. Neither a request nor a value under "cf_2" in the
        // record may result.
        mood->editor()->setValue(QStringLiteral("sad"));
        emit mood->valueChanged();
        QCOMPARE(m_fixture->putBodies(), QStringList());
        QVERIFY(!sequence->assetData().customValue(QStringLiteral("cf_2")).isValid());
    }

    void templateChangeRebuildsWithTheAssetsValues()
    {
        const Quarn::ClipPtr clip = BrowserTest::metaDataTestClip(++m_nextId);
        {
            QMutexLocker locker(clip->recordLock());
            clip->assetData().setCustomValue(QStringLiteral("cf_8"), QStringLiteral("A001"));
            clip->assetData().clearSetFields();
        }
        CustomMetaData::Panel panel;
        panel.setAsset(Quarn::AssetPtr(clip.data()));
        // Switching takes two steps: the configuration changes first, then the signal tells the
        // panel. By the time the signal is sent, the new configuration must already be current, as
        // the two checks in between confirm.
        CustomUI::instance()->setCurrentTemplate(11);
        QCOMPARE(CustomUI::instance()->currentConfiguration().id(), 11);
        QCOMPARE(CustomUI::instance()->currentConfiguration().fields(0).size(), 1);
        QuarnSignals::instance()->emitTemplateChanged(11);
        QCOMPARE(panel.editors().size(), 1);
        // Reel appears in template 11 only, so its editor did not exist when the asset was set.
        // Its value shows that the rebuild read the clip's record again.
        QCOMPARE(panel.editors().first()->value().toString(), QStringLiteral("A001"));
        // Returns the shared configuration to template 10 for the tests that follow. The count of
        // 5 matches the editors listed in layoutFollowsTheTemplate.
        CustomUI::instance()->setCurrentTemplate(10);
        QuarnSignals::instance()->emitTemplateChanged(10);
        QCOMPARE(panel.editors().size(), 5);
    }

    void rightToLeftPutsTheColonFirst()
    {
        // The setting is on only while the panel is constructed, so the checks below show that it
        // is read at that moment. It is switched off before any check can fail and leave it on for
        // other panels.
        Settings::instance()->setValue(registerSettingsKey("mediabrowser/custom-fields-rtl-tray"), true);
        CustomMetaData::Panel panel;
        Settings::instance()->setValue(registerSettingsKey("mediabrowser/custom-fields-rtl-tray"), false);
        QStringList labels;
        for (QLabel* label : panel.findChildren<QLabel*>()) {
            // Keeps the field labels: headings carry an object name, and labels inside the editors
            // have another parent.
            if (label->objectName().isEmpty() && !label->text().isEmpty() && label->parent() == &panel)
                labels.append(label->text());
        }
        QVERIFY2(labels.contains(QStringLiteral(":Location")), qPrintable(labels.join(QLatin1Char(','))));
        QCOMPARE(panel.layoutDirection(), Qt::RightToLeft);
    }

private:
    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;
    // Raised before each use, so the first clip gets 501 and no two clips in this class share an
    // id.
    int m_nextId = 500;
};

RIZIVE_TEST(CustomMetaDataPanelTest)
#include "CustomMetaDataPanelTest.moc"
