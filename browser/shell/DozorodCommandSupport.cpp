#include "browser/shell/DozorodCommandSupport.h"

#include "browser/BrowserLogging.h"
#include "widgets/general/AbstractRefreshInterface.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

#include <algorithm>

namespace Shell {

namespace {

bool zoomOneStep(AbstractTextZoomInterface* zoom, TextZoom direction)
{
    return direction == TextZoom::In ? zoom->increaseTextSize() : zoom->decreaseTextSize();
}

} // namespace

bool pasteIntoTextWidget(QWidget* focus, const QString& text)
{
    if (!focus)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        clipboard->setText(text);
        line->paste();
        return true;
    }
    if (auto* edit = qobject_cast<QTextEdit*>(focus)) {
        clipboard->setText(text);
        edit->paste();
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        clipboard->setText(text);
        plain->paste();
        return true;
    }
    return false;
}

QString insertedTimecodeText(const Media::Timecode& time)
{
    return time.isNull() ? QString() : time.toString(Media::Timecode::FormatDisplay);
}

bool zoomTextAround(QWidget* focus, TextZoom direction)
{
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        qCDebug(Browser::lcMainWindow) << " - widget:" << widget << widget->objectName();
        auto* zoom = dynamic_cast<AbstractTextZoomInterface*>(widget);
        if (zoom && !zoom->zoomExcluded && zoomOneStep(zoom, direction))
            return true;
    }
    return false;
}

bool refreshAround(QWidget* focus)
{
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        qCDebug(Browser::lcMainWindow) << " - widget:" << widget << widget->objectName();
        auto* pane = qobject_cast<AbstractRefreshInterface*>(widget);
        if (pane && pane->refresh())
            return true;
    }
    return false;
}

void fillTemplateBox(QComboBox* box, QList<CustomMetaDataConfigurationBasicDetails> templates, int currentId)
{
    box->clear();
    if (templates.isEmpty()) {
        box->addItem(QCoreApplication::translate("Dozorod", "None Available"), QString());
    } else {
        box->addItem(QCoreApplication::translate("Dozorod", "None"), QString());
        std::stable_sort(templates.begin(), templates.end(),
                         [](const CustomMetaDataConfigurationBasicDetails& a,
                            const CustomMetaDataConfigurationBasicDetails& b) { return a.name < b.name; });
        for (const CustomMetaDataConfigurationBasicDetails& details : templates)
            box->addItem(details.name, details.id);
    }
    const int index = box->findData(currentId);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

void selectTemplateInBox(QComboBox* box, int id)
{
    const bool wasBlocked = box->blockSignals(true);
    const int index = box->findData(id);
    box->setCurrentIndex(index >= 0 ? index : 0);
    box->blockSignals(wasBlocked);
}

int templateIdInBox(const QComboBox* box)
{
    const QVariant data = box->currentData();
    return data.type() == QVariant::Int ? data.toInt() : 0;
}

QString undoActionText(const char* verb, const QString& stackText)
{
    return QCoreApplication::translate("Dozorod", verb) + QLatin1Char(' ') + stackText;
}

} // namespace Shell
