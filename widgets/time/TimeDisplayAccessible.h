#pragma once

#include <QtWidgets/QAccessibleWidget>

class TimeDisplayWidget;

// The time strip as assistive technologies read it: its times are painted, not held in child widgets,
// so the name says them ("In 10:00:00:00, Duration 00:00:06:00, Out 10:00:05:24, Current
// 10:00:02:03", or the current time alone). Read when asked, nothing per frame.
class TimeDisplayAccessible : public QAccessibleWidget
{
public:
    explicit TimeDisplayAccessible(TimeDisplayWidget* widget);

    QString text(QAccessible::Text t) const override;

    // Installs the factory that gives time strips this interface; once per process.
    static void install();
};
