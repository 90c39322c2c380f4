#pragma once

#include <QtWidgets/QAccessibleWidget>

class ImageButton;

// A picture button as assistive technologies read it: a button (a check box when checkable, a radio
// button when also auto-exclusive, as Qt reads its own push buttons) named by its accessible name or
// its text, pressed while it is down or while its owner marks it active (the lit play button while a
// clip plays, the record button while recording), so that what its picture shows is also a state.
class ImageButtonAccessible : public QAccessibleWidget
{
public:
    explicit ImageButtonAccessible(ImageButton* button);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // Installs the factory that gives picture buttons this interface; once per process.
    static void install();

private:
    const ImageButton* button() const;
};
