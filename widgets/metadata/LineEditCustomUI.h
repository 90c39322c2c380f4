#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class QLineEdit;

// A one-line text, trimmed unless turned off; also the editor of URLs.
class LineEditCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit LineEditCustomUI(QObject* parent = nullptr);

    QVariant value() const override;
    void setValue(const QVariant& value) override;
    // Offers the values as completions (the labels are not used).
    void setDefaults(const QStringList& values, const QStringList& labels) override;
    int type() const override { return QMetaType::QString; }
    void setTrimmed(bool trimmed) override;

private:
    QLineEdit* m_edit;
    bool m_trimmed = true;
};
