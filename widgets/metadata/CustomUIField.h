#pragma once

#include "assets/custom/CustomField.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class CustomUIWidget;

// A custom field with its always-shown editor and caption, for forms that show every editor at once.
// It remembers the last value so that it reports only real changes. Destroying it deletes the editor
// and the caption when they still exist. Main thread.
class CustomUIField : public QObject
{
    Q_OBJECT

public:
    CustomUIField(const Quarn::CustomField& field, CustomUIWidget* editor, QWidget* label, QObject* parent = nullptr);
    ~CustomUIField() override;

    const Quarn::CustomField& field() const;
    QString dbKey() const;
    // Remembers the value and shows it, without reporting a change.
    void setValue(const QVariant& value);
    // The editor's current value; invalid once the editor is gone.
    QVariant value() const;
    // The editing widget; null once it is gone.
    QWidget* widget() const;
    // A field that may not be edited stays disabled.
    void setEnabled(bool enabled);

signals:
    void valueChanged();

public slots:
    void onValueChanged();

private:
    Quarn::CustomField m_field;
    QPointer<CustomUIWidget> m_editor;
    QPointer<QWidget> m_label;
    QVariant m_value;
};
