#pragma once

#include "widgets/metadata/CustomUIWidget.h"

#include <QtCore/QDate>

class QDateEdit;

// A date. Its value is the one set or last shown, so an editor never set nor touched gives an invalid
// date.
class DateCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit DateCustomUI(QObject* parent = nullptr);

    QVariant value() const override;
    // No value starts at today; a value that is no date leaves the value invalid (today is shown).
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::QDate; }

private slots:
    void onDateChanged();

private:
    QDateEdit* m_edit;
    QDate m_date;
};
