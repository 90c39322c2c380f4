#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class RelativeDateEdit;

// A span of days, months or years, stored as the date that many units after 1900-01-01.
class RelativeDateCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit RelativeDateCustomUI(QObject* parent = nullptr);

    QVariant value() const override;
    // Decodes the span from the date; a date that holds none leaves the edit as it was.
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::QDate; }

private:
    RelativeDateEdit* m_edit;
};
