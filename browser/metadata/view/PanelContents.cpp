#include "browser/metadata/view/PanelContents.h"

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
