/*
 * Runs setupUi on bare frames and compares what it leaves behind with fixed expectations: names,
 * size policy, layout order, button settings and pictures. One frame carries a slot named after
 * the add button, and a click on that button shows whether the two were connected. The other frame
 * is named beforehand to show that its name survives.
 */
#include "widgets/tables/MetaDataTableForm.h"

#include "testing/TestRegistry.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/views/DropIndicatorTableView.h"

#include <QtCore/QMargins>
#include <QtCore/QSize>
#include <QtTest/QTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace MetaDataTableFormTestData {

// A frame with a slot that the form connects by name.
class NamedSlotFrame : public QFrame
{
    Q_OBJECT

public:
    // Counts the slot's calls, so a missing connection (0) and a double one (2) both show.
    int added = 0;

private slots:
    // Qt's connection by name splits this into the object pushButton_add and the signal clicked.
    // Renaming the button or the slot alone breaks the link at run time, not at compile time.
    // Being private does not matter, since the call goes through the meta-object.
    void on_pushButton_add_clicked() { ++added; }
};

} // namespace MetaDataTableFormTestData

using MetaDataTableFormTestData::NamedSlotFrame;

// The children that the key/value table's form builds on a frame.
class MetaDataTableFormTest : public QObject
{
    Q_OBJECT

private slots:
    void builtOnAFrame()
    {
        NamedSlotFrame frame;
        // sizePolicy() returns a copy, so it is changed and set back. The flag is set before
        // setupUi to show that it is carried over while the policies and stretches are replaced.
        QSizePolicy heightForWidth = frame.sizePolicy();
        heightForWidth.setHeightForWidth(true);
        frame.setSizePolicy(heightForWidth);
        Ui::MetaDataTable form;
        form.setupUi(&frame);

        QCOMPARE(frame.objectName(), QStringLiteral("MetaDataTable"));
        QCOMPARE(frame.size(), QSize(384, 293));
        QCOMPARE(frame.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(frame.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(frame.sizePolicy().verticalStretch(), 1);
        QCOMPARE(frame.sizePolicy().horizontalStretch(), 0);
        QVERIFY(frame.sizePolicy().hasHeightForWidth());
        QCOMPARE(frame.frameShape(), QFrame::NoFrame);
        QCOMPARE(frame.frameShadow(), QFrame::Plain);

        QCOMPARE(frame.layout(), form.verticalLayout);
        QCOMPARE(form.verticalLayout->spacing(), 0);
        QCOMPARE(form.verticalLayout->contentsMargins(), QMargins());
        // A layout item answers widget() or layout() according to what it holds, and null for the
        // other. These two lines therefore fix both the order and the kind: table on top, button
        // row below.
        QCOMPARE(form.verticalLayout->itemAt(0)->widget(), form.tableView);
        QCOMPARE(form.verticalLayout->itemAt(1)->layout(), form.horizontalLayout);
        QCOMPARE(form.tableView->objectName(), QStringLiteral("metadataTable"));
        QCOMPARE(form.tableView->parent(), &frame);
        // The spacer first pushes the buttons to the right.
        QCOMPARE(form.horizontalLayout->itemAt(0)->spacerItem(), form.horizontalSpacer);
        QCOMPARE(form.horizontalSpacer->sizeHint(), QSize(40, 20));
        QCOMPARE(form.horizontalSpacer->expandingDirections(), Qt::Horizontal);

        // The pointers are copied out of the form, so this table can only be built after setupUi.
        // Each picture is a base path from which the hover and pressed paths are made:
        // ":/buttons/up" gives ":/buttons/up_hover" and ":/buttons/up_on".
        const struct
        {
            ImageButton* button;
            const char* name;
            const char* toolTip;
            const char* picture;
        } buttons[] = {{form.pushButton_up, "pushButton_up", "Up", ":/buttons/up"},
                       {form.pushButton_down, "pushButton_down", "Down", ":/buttons/down"},
                       {form.pushButton_add, "pushButton_add", "Add", ":/buttons/add"},
                       {form.pushButton_remove, "pushButton_remove", "Remove", ":/buttons/remove"}};
        // Item 0 is the spacer, so the buttons take places 1 to 4.
        int place = 1;
        for (const auto& expected : buttons) {
            ImageButton* button = expected.button;
            QVERIFY2(button, expected.name);
            QCOMPARE(form.horizontalLayout->itemAt(place++)->widget(), button);
            QCOMPARE(button->objectName(), QLatin1String(expected.name));
            QCOMPARE(button->toolTip(), QLatin1String(expected.toolTip));
            QCOMPARE(button->text(), QStringLiteral("..."));
            QVERIFY(!button->isCheckable());
            QVERIFY(!button->isChecked());
            // Exclusivity has an effect only among checkable buttons, so here it is a stored
            // setting and does not change how a click behaves.
            QVERIFY(button->autoExclusive());
            const QString picture = QLatin1String(expected.picture);
            // QPixmap has no comparison by content, hence the conversion to images.
            QCOMPARE(button->image().toImage(), QPixmap(picture).toImage());
            QCOMPARE(button->hoverImage().toImage(), QPixmap(picture + "_hover").toImage());
            QCOMPARE(button->pressedImage().toImage(), QPixmap(picture + "_on").toImage());
            // Two null images compare equal, so a picture missing from the resources would pass
            // the comparison with the base picture without this check.
            QVERIFY(!button->image().isNull());
        }

        // click() emits its signal directly, so the slot has run by the time the counter is read.
        form.pushButton_add->click();
        QCOMPARE(frame.added, 1);
    }

    // The form's own name is given only to a frame without one. This plain QFrame has no matching
    // slot either, and the form still builds its four buttons on it.
    void aNamedFrameKeepsItsName()
    {
        QFrame frame;
        frame.setObjectName(QStringLiteral("pairs"));
        Ui::MetaDataTable form;
        form.setupUi(&frame);
        QCOMPARE(frame.objectName(), QStringLiteral("pairs"));
        QCOMPARE(frame.findChildren<ImageButton*>().size(), 4);
    }
};

RIZIVE_TEST(MetaDataTableFormTest)
#include "MetaDataTableFormTest.moc"
