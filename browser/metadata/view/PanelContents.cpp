#include "browser/metadata/view/PanelContents.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace Browser {

void emptyPanelLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* nested = item->layout()) {
            emptyPanelLayout(nested);
            delete nested;
        } else {
            delete item;
        }
    }
}

QLabel* buildTrayPanelForm(QWidget* panel, const QString& objectName, const QString& heading, QLayout* innerLayout)
{
    if (panel->objectName().isEmpty())
        panel->setObjectName(objectName);
    panel->resize(759, 416);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setObjectName(QStringLiteral("panelLayout"));
    panelLayout->setSizeConstraint(QLayout::SetMinimumSize);
    panelLayout->setContentsMargins(11, 0, 11, 0);
    auto* box = new QVBoxLayout();
    box->setObjectName(QStringLiteral("vBoxLayout_file"));
    box->setSizeConstraint(QLayout::SetMinimumSize);
    auto* label = new QLabel(panel);
    label->setObjectName(QStringLiteral("headingLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setText(heading);
    innerLayout->setObjectName(QStringLiteral("innerLayout"));
    innerLayout->setSizeConstraint(QLayout::SetMinimumSize);
    innerLayout->setSpacing(12);
    box->addWidget(label);
    box->addLayout(innerLayout);
    box->setStretch(1, 1);
    panelLayout->addLayout(box);
    panelLayout->setStretch(0, 10);
    return label;
}

void showPanelWhen(QWidget* panel, bool hasContents, bool* hiddenForNoContents)
{
    if (!hasContents) {
        *hiddenForNoContents = *hiddenForNoContents || !panel->isHidden();
        panel->hide();
    } else if (*hiddenForNoContents) {
        *hiddenForNoContents = false;
        panel->show();
    }
}

} // namespace Browser
