/*
 * Fills combo boxes with items that carry their value as item data, so that what an item shows can
 * differ from what it stands for.
 */
#include "widgets/metadata/ChoiceItems.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>

namespace Widgets {

void addChoiceItems(QComboBox* combo, const CustomUIWidget::Choices& choices)
{
    for (const QPair<QString, QImage>& choice : choices) {
        if (choice.first.isEmpty())
            combo->addItem(QIcon(QPixmap::fromImage(choice.second)), QString(), choice.first);
        else
            combo->addItem(choice.first, choice.first);
    }
}

void replaceChoiceItems(QComboBox* combo, const QStringList& values, const QStringList& labels)
{
    combo->clear();
    // With values {a, b, c} and labels {One, Two} the third item shows c; labels beyond the last
    // value are ignored.
    for (int index = 0; index < values.size(); ++index)
        combo->addItem(index < labels.size() ? labels.at(index) : values.at(index), values.at(index));
}

} // namespace Widgets
