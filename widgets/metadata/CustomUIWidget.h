#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace Quarn {
class CustomField;
}

// The editor of one custom value: owns an editing widget suited to the value's type and converts
// between it and the value. It is no widget itself: the caller places widget() into its own layout,
// stack or delegate, which then owns it. When the editing widget is destroyed the editor deletes itself
// later; an editor destroyed first takes its editing widget with it. Main thread.
class CustomUIWidget : public QObject
{
    Q_OBJECT

public:
    // The items of a choice: each value's text, and the picture shown when the text is empty.
    using Choices = QList<QPair<QString, QImage>>;

    ~CustomUIWidget() override;

    virtual QVariant value() const = 0;
    virtual void setValue(const QVariant& value) = 0;
    // The offered values and their labels; ignored by kinds that offer none.
    virtual void setDefaults(const QStringList& values, const QStringList& labels);
    // The offered colours; ignored by kinds without colours.
    virtual void setColors(const QVariantList& colours);
    virtual QStringList defaults() const;
    // What the editor shows for its value (a choice's texts rather than its values); the value itself
    // by default.
    virtual QVariant displayValue() const;
    // The QVariant type code of the value edited, which is not always the field's (a file size is an
    // int, a relative date-time a time).
    virtual int type() const = 0;
    // Null once the editing widget is gone.
    virtual QWidget* widget() const;
    // Text kinds trim their value unless turned off; others ignore it.
    virtual void setTrimmed(bool trimmed);

    void setEnabled(bool enabled);
    // Names the editing widget for a screen reader (the field's name), and the controls inside it that
    // have no name of their own.
    void setAccessibleName(const QString& name);
    // Gives the editing widget the tool tip, and the controls inside it that have none of their own.
    void setToolTip(const QString& toolTip);

    // The editor of a value type code, with no parent and no values; with variant, the relative date
    // and date-time kinds and the check list for string lists. Null, with a warning, for a code no kind
    // edits.
    static CustomUIWidget* createFor(int type, bool variant);
    // The editor of a field definition, filled with its allowed values, its tool tip the field's name and
    // what goes into it; a searchable text field gets the searchable editor. Fields that may not be edited (see
    // isLockedField) get a disabled editing widget. Null, with a warning, for a type no kind edits.
    static CustomUIWidget* createForField(const Quarn::CustomField& field, bool searchable);
    // Whether a field's attributes keep its editor disabled: read-only for every type; write-once too,
    // except for text fields, whose form decides when the one write has happened.
    static bool isLockedField(const Quarn::CustomField& field);

signals:
    // The user finished an edit.
    void valueChanged();

protected:
    explicit CustomUIWidget(QWidget* editingWidget, QObject* parent = nullptr);

private:
    QPointer<QWidget> m_widget;
};
