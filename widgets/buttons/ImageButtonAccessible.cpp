/*
 * Translates a picture button into what screen readers ask for, and their requests back into
 * clicks. Once install has run, Qt's accessibility framework calls the factory when it needs an
 * interface for an object. The interface keeps no state of its own and reads the button afresh on
 * each query.
 */
#include "widgets/buttons/ImageButtonAccessible.h"

#include "widgets/buttons/ImageButton.h"

#include <QtGui/QKeySequence>

namespace {

QAccessibleInterface* imageButtonFactory(const QString& className, QObject* object)
{
    // Qt tries the class name and then those of its base classes, so a subclass of ImageButton
    // arrives here too; null leaves the object to other factories.
    if (className == QLatin1String("ImageButton") && object && object->isWidgetType())
        return new ImageButtonAccessible(static_cast<ImageButton*>(object));
    return nullptr;
}

// "&Add" is said "Add".
QString withoutMnemonic(QString text)
{
    // Removing shifts the text, and the loop then steps past the character that moved into place,
    // so "A && B" becomes "A & B"; a lone "&" at the end stays.
    for (int i = 0; i < text.size() - 1; ++i) {
        if (text.at(i) == QLatin1Char('&'))
            text.remove(i, 1);
    }
    return text;
}

} // namespace

ImageButtonAccessible::ImageButtonAccessible(ImageButton* button)
    : QAccessibleWidget(button, QAccessible::Button)
{}

const ImageButton* ImageButtonAccessible::button() const
{
    return static_cast<const ImageButton*>(widget());
}

QAccessible::Role ImageButtonAccessible::role() const
{
    const ImageButton* button = this->button();
    if (button->isCheckable())
        return button->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    return QAccessible::Button;
}

QAccessible::State ImageButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const ImageButton* button = this->button();
    state.pressed = button->isDown() || button->isActive();
    if (button->isCheckable()) {
        state.checkable = true;
        state.checked = button->isChecked();
    }
    if (button->isDefault())
        state.defaultButton = true;
    return state;
}

QString ImageButtonAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    const QString name = widget()->accessibleName();
    return name.isEmpty() ? withoutMnemonic(button()->text()) : name;
}

QStringList ImageButtonAccessible::actionNames() const
{
    QStringList names;
    // A disabled button offers no press or toggle, in step with doAction, which ignores requests
    // then.
    if (widget()->isEnabled())
        names << (button()->isCheckable() ? toggleAction() : pressAction());
    return names + QAccessibleWidget::actionNames();
}

void ImageButtonAccessible::doAction(const QString& actionName)
{
    if (!widget()->isEnabled())
        return;
    // Both names are taken whichever one actionNames offers; click() toggles a checkable button
    // and emits the usual signals, as a mouse click does.
    if (actionName == pressAction() || actionName == toggleAction())
        static_cast<ImageButton*>(widget())->click();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList ImageButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    const QKeySequence key = button()->shortcut();
    if ((actionName == pressAction() || actionName == toggleAction()) && !key.isEmpty())
        return {key.toString(QKeySequence::NativeText)};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

void ImageButtonAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(imageButtonFactory);
        return true;
    }();
    (void)installed;
}
