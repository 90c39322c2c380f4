#pragma once

#include "assets/custom/CustomField.h"

#include <QtCore/QVariant>
#include <QtWidgets/QStackedWidget>

#include <memory>

class CustomUIWidget;
class QLabel;

// A custom field's value shown as text until the user clicks or tabs into it; then its editor, which
// commits when the focus leaves it and goes back to the text on Escape. An editor left as it opened
// commits nothing: one that cannot show "no value" (a number field shows 0) does not store its default.
// Booleans, maps and colours have no text page: their editor is always shown. Main thread.
class CustomUIStackedWidget : public QStackedWidget
{
    Q_OBJECT

public:
    // The editor of the field from CustomUIWidget::createForField in a new stack; null when there is
    // none. A field that may not be edited gives a read-only stack.
    static CustomUIStackedWidget* createForField(const Quarn::CustomField& field, bool searchable);
    // The editor of the type code from CustomUIWidget::createFor in a new stack; null when there is none.
    static CustomUIStackedWidget* createFor(int type);

    // The stack takes the editor's editing widget as its page; the editor deletes itself when it goes.
    CustomUIStackedWidget(CustomUIWidget* editor, const Quarn::CustomField& field, bool searchable);
    CustomUIStackedWidget(CustomUIWidget* editor, int type);
    ~CustomUIStackedWidget() override;

    const Quarn::CustomField& field() const;
    CustomUIWidget* editor() const;

    // Stores the value and shows it, without reporting a change.
    void setValue(const QVariant& value);
    // The stored value: the one set or last committed.
    QVariant value() const;
    // The text shown; without a text page, the editor's value as text.
    QString text() const;
    // Read-only shows the text and keeps the editor disabled. A field that may not be edited stays
    // read-only whatever is asked.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    void setAlignment(Qt::Alignment alignment);
    // The page that shows the value as text; null for types without one.
    QLabel* valueLabel() const;
    // Shows the editor from now on instead of the text, for forms where every field is typed into
    // straight away; commits and Escape stay as they are.
    void keepEditorOpen();

signals:
    // A committed value differs from the stored one.
    void valueChanged();

public slots:
    void onValueChanged();
    void onFocusChanged(QWidget* old, QWidget* now);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setUp(int type);
    void updateLabel();
    void showStoredValue();
    void openEditor();
    void showTextPage();

    class CustomUIStackedWidgetPrivate;
    std::unique_ptr<CustomUIStackedWidgetPrivate> d;
};
