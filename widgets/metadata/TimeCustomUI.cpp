/*
 * Keeps the time in m_time beside the edit, because a QTimeEdit always shows some time and cannot
 * stand for an invalid one. User changes reach m_time at once, while valueChanged goes out when
 * editing finishes.
 */
#include "widgets/metadata/TimeCustomUI.h"

#include "widgets/metadata/DateTimeFormats.h"

#include <QtWidgets/QTimeEdit>

TimeCustomUI::TimeCustomUI(QObject* parent)
    : CustomUIWidget(new QTimeEdit, parent)
    , m_edit(static_cast<QTimeEdit*>(widget()))
{
    m_edit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    connect(m_edit, &QTimeEdit::timeChanged, this, &TimeCustomUI::onTimeChanged);
    connect(m_edit, &QTimeEdit::editingFinished, this, &CustomUIWidget::valueChanged);
}

QVariant TimeCustomUI::value() const
{
    return m_time;
}

void TimeCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    const bool none = Widgets::isNoValue(value);
    QTime time = none ? QTime() : value.toTime();
    if (!time.isValid() && none)
        time = QTime::currentTime();
    m_time = time;
    // Disconnected while the edit is set; otherwise the current time shown in place of an invalid
    // one would be stored as the value.
    disconnect(m_edit, &QTimeEdit::timeChanged, this, &TimeCustomUI::onTimeChanged);
    m_edit->setTime(time.isValid() ? time : QTime::currentTime());
    connect(m_edit, &QTimeEdit::timeChanged, this, &TimeCustomUI::onTimeChanged);
}

void TimeCustomUI::onTimeChanged()
{
    m_time = m_edit->time();
}
