#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class RelativeDateTimeEdit;

// A span of hours, minutes or seconds, stored as the time with the count in that place; a count the
// place cannot hold (over 23 hours, over 59 minutes or seconds) gives an invalid time.
class RelativeDateTimeCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit RelativeDateTimeCustomUI(QObject* parent = nullptr);

    QVariant value() const override;
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::QDateTime; }

private:
    RelativeDateTimeEdit* m_edit;
};
