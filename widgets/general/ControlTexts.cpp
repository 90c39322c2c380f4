#include "widgets/general/ControlTexts.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

namespace Widgets {

void applyControlTexts(QWidget* control, const char* context, const ControlTexts& texts)
{
    if (texts.name)
        control->setAccessibleName(QCoreApplication::translate(context, texts.name));
    if (texts.toolTip)
        control->setToolTip(QCoreApplication::translate(context, texts.toolTip));
}

} // namespace Widgets
