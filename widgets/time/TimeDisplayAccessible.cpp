/*
 * Composes the accessible name of a time strip from the widget's times at the moment of the
 * request. Once install() has registered the factory, Qt calls it with a class name and object,
 * and a null result leaves the object to other factories.
 */
#include "widgets/time/TimeDisplayAccessible.h"

#include "widgets/time/TimeDisplayWidget.h"

namespace {

QAccessibleInterface* timeDisplayFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TimeDisplayWidget") && object && object->isWidgetType())
        return new TimeDisplayAccessible(static_cast<TimeDisplayWidget*>(object));
    return nullptr;
}

// An invalid time reads as a default Timecode, just as the strip paints it.
QString shown(const Media::Timecode& time)
{
    return (time.isValid() ? time : Media::Timecode()).toString(Media::Timecode::FormatDisplay);
}

} // namespace

TimeDisplayAccessible::TimeDisplayAccessible(TimeDisplayWidget* widget)
    : QAccessibleWidget(widget, QAccessible::StaticText)
{}

QString TimeDisplayAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    const auto* display = static_cast<const TimeDisplayWidget*>(widget());
    const QString current = TimeDisplayWidget::tr("Current %1").arg(shown(display->currentTimecode()));
    if (display->mode() == TimeDisplayWidget::CurrentOnly)
        return current;
    // The arg() with several values fills all places in one pass, so no inserted text is taken for
    // a placeholder.
    return TimeDisplayWidget::tr("In %1, Duration %2, Out %3, %4")
        .arg(shown(display->inTime()), shown(display->duration()), shown(display->outTime()), current);
}

void TimeDisplayAccessible::install()
{
    // The static's initializer runs once, so every widget's constructor may call this.
    static const bool installed = [] {
        QAccessible::installFactory(timeDisplayFactory);
        return true;
    }();
    (void)installed;
}
