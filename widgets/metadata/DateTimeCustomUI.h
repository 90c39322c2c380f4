#pragma once

#include "widgets/metadata/CustomUIWidget.h"

#include <QtCore/QDateTime>

class QDateTimeEdit;

// A date and time; invalid until set or touched.
class DateTimeCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit DateTimeCustomUI(QObject* parent = nullptr);

    QVariant value() const override;
    // No value starts at the current date-time; a value that is no date-time leaves the value invalid.
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::QDateTime; }

private slots:
    void onDateTimeChanged();

private:
    QDateTimeEdit* m_edit;
    QDateTime m_dateTime;
};
