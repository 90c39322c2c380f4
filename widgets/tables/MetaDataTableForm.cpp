#include "widgets/tables/MetaDataTableForm.h"

#include "widgets/buttons/ImageButton.h"
#include "widgets/views/DropIndicatorTableView.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace {

ImageButton* addFormButton(QFrame* frame, QHBoxLayout* layout, const char* name, const QString& picture)
{
    auto* button = new ImageButton(frame);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
    button->setProperty("image", QPixmap(picture));
    button->setProperty("hoverImage", QPixmap(picture + QStringLiteral("_hover")));
    button->setProperty("pressedImage", QPixmap(picture + QStringLiteral("_on")));
    layout->addWidget(button);
    return button;
}

} // namespace

namespace Ui {

void MetaDataTable::setupUi(QFrame* frame)
{
    if (frame->objectName().isEmpty())
        frame->setObjectName(QStringLiteral("MetaDataTable"));
    frame->resize(384, 293);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(1);
    policy.setHeightForWidth(frame->sizePolicy().hasHeightForWidth());
    frame->setSizePolicy(policy);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);

    verticalLayout = new QVBoxLayout(frame);
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QStringLiteral("tableLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    tableView = new DropIndicatorTableView(frame);
    tableView->setObjectName(QStringLiteral("metadataTable"));
    verticalLayout->addWidget(tableView);

    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("tableButtonsLayout"));
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    pushButton_up = addFormButton(frame, horizontalLayout, "pushButton_up", QStringLiteral(":/buttons/up"));
    pushButton_down = addFormButton(frame, horizontalLayout, "pushButton_down", QStringLiteral(":/buttons/down"));
    pushButton_add = addFormButton(frame, horizontalLayout, "pushButton_add", QStringLiteral(":/buttons/add"));
    pushButton_remove = addFormButton(frame, horizontalLayout, "pushButton_remove", QStringLiteral(":/buttons/remove"));
    verticalLayout->addLayout(horizontalLayout);

    retranslateUi();
    QMetaObject::connectSlotsByName(frame);
}

void MetaDataTable::retranslateUi()
{
    const struct
    {
        ImageButton* button;
        const char* toolTip;
    } buttons[] = {{pushButton_up, QT_TRANSLATE_NOOP("MetaDataTable", "Up")},
                   {pushButton_down, QT_TRANSLATE_NOOP("MetaDataTable", "Down")},
                   {pushButton_add, QT_TRANSLATE_NOOP("MetaDataTable", "Add")},
                   {pushButton_remove, QT_TRANSLATE_NOOP("MetaDataTable", "Remove")}};
    for (const auto& entry : buttons) {
        if (!entry.button)
            continue;
        entry.button->setToolTip(QCoreApplication::translate("MetaDataTable", entry.toolTip));
        entry.button->setText(QCoreApplication::translate("MetaDataTable", "..."));
    }
}

} // namespace Ui
