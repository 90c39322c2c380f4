#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class QComboBox;

namespace Widgets {

// Appends one item per choice, its value as data: a choice with a text shows the text, one without
// shows its picture.
void addChoiceItems(QComboBox* combo, const CustomUIWidget::Choices& choices);
// Replaces the items: each value shown by the label of its index when there is one, else by itself.
void replaceChoiceItems(QComboBox* combo, const QStringList& values, const QStringList& labels);

} // namespace Widgets
