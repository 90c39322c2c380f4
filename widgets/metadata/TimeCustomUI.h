#pragma once

#include "widgets/metadata/CustomUIWidget.h"

#include <QtCore/QTime>

class QTimeEdit;

// A time of day shown as "hh:mm:ss"; invalid until set or touched.
class TimeCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit TimeCustomUI(QObject* parent = nullptr);

    QVariant value() const override;
    // No value starts at the current time; a value that is no time leaves the value invalid.
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::QTime; }

private slots:
    void onTimeChanged();

private:
    QTimeEdit* m_edit;
    QTime m_time;
};
