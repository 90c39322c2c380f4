/*
 * Turns off Tab navigation in each item view as it is polished, through an event filter on the
 * application.
 */
#include "widgets/general/ViewTabKeys.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractItemView>

namespace {

class ViewTabKeys : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polished before it first shows, whoever made the view and whenever.
        if (event->type() == QEvent::Polish) {
            if (auto* view = qobject_cast<QAbstractItemView*>(watched))
                view->setTabKeyNavigation(false);
        }
        // The event is only watched; the view still has to polish itself.
        return false;
    }
};

} // namespace

namespace Widgets {

void installViewTabKeys()
{
    // Turns null when the application object deletes the filter, its child, so a later application
    // object can get a new one.
    static QPointer<QObject> installed;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || installed)
        return;
    installed = new ViewTabKeys(application);
    application->installEventFilter(installed);
}

} // namespace Widgets
