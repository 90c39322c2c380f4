/*
 * Holds the common base of the field editors and the factories that choose one. An editor and its
 * editing widget are separate objects tied both ways: deleting the editor deletes the widget, and
 * a destroyed widget schedules the editor's deletion. createForField() looks at the allowed values
 * first and falls back on createFor(), which goes by the type code, then applies the lock and the
 * tool tip. The setters with empty bodies are optional: an editor without such a feature ignores
 * the call.
 */
#include "widgets/metadata/CustomUIWidget.h"

#include "assets/custom/CustomField.h"
#include "widgets/WidgetsLogging.h"
#include "widgets/metadata/CheckBoxCustomUI.h"
#include "widgets/metadata/CheckListComboBoxCustomUI.h"
#include "widgets/metadata/ColorCustomUI.h"
#include "widgets/metadata/ComboBoxCustomUI.h"
#include "widgets/metadata/DateCustomUI.h"
#include "widgets/metadata/DateTimeCustomUI.h"
#include "widgets/metadata/DoubleSpinBoxCustomUI.h"
#include "widgets/metadata/FileSizeCustomUI.h"
#include "widgets/metadata/LineEditCustomUI.h"
#include "widgets/metadata/MetaDataTableCustomUI.h"
#include "widgets/metadata/RelativeDateCustomUI.h"
#include "widgets/metadata/RelativeDateTimeCustomUI.h"
#include "widgets/metadata/SpinBoxCustomUI.h"
#include "widgets/metadata/TimeCustomUI.h"
#include "widgets/metadata/UserListCustomUI.h"
#include "widgets/metadata/WrappingEditCustomUI.h"
#include "widgets/metadata/WrappingSearchableEditCustomUI.h"

#include <utility>

namespace {

// Type codes of the custom fields beyond Qt's own.
constexpr int fileSizeType = 1025;
constexpr int userListType = 1026;
// Treated like the code above: the same editor and the same tool tip.
constexpr int userListType2 = 1027;

// Compared as a whole number in isLockedField(), not tested as a bit.
constexpr int readOnlyAttribute = 1;

// What goes into a field of each type, said in its editor's tool tip after the field's name.
const std::pair<int, const char*> fieldForms[] = {
    {QMetaType::Bool, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: tick it for yes, clear it for no")},
    {QMetaType::Int, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a whole number")},
    {QMetaType::UInt, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a whole number")},
    {QMetaType::LongLong, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a whole number")},
    {QMetaType::ULongLong, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a whole number")},
    {QMetaType::Double, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a number")},
    {QMetaType::QVariantMap, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a table of names and values")},
    {QMetaType::QString, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: text")},
    {QMetaType::QUrl, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a web address")},
    {QMetaType::QStringList, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: one or more of the field's values")},
    {QMetaType::QDate, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a date")},
    {QMetaType::QTime, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a time of day")},
    {QMetaType::QDateTime, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a date and a time of day")},
    {QMetaType::QColor, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a colour; press to choose one")},
    {fileSizeType, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: a file size")},
    {userListType, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: one of the system's users")},
    {userListType2, QT_TRANSLATE_NOOP("CustomUIWidget", "%1: one of the system's users")},
};

// The field's name and what goes into it; a text field of listed values takes one of them.
QString fieldToolTip(const Quarn::CustomField& field, bool choice)
{
    // Has to come before the table, whose entry for this type only says "text" and would hide that
    // the values are listed.
    if (field.type() == QMetaType::QString && choice) {
        return field.isMultiSelect() ? CustomUIWidget::tr("%1: one or more of the field's values").arg(field.name())
                                     : CustomUIWidget::tr("%1: one of the field's values").arg(field.name());
    }
    // The table's texts are only marked for translation; tr() looks them up here, at each call, in
    // the language then installed.
    for (const auto& [type, form] : fieldForms) {
        if (type == field.type())
            return CustomUIWidget::tr(form).arg(field.name());
    }
    // A type without an entry in the table gets the bare name.
    return field.name();
}

} // namespace

CustomUIWidget::CustomUIWidget(QWidget* editingWidget, QObject* parent)
    : QObject(parent)
    , m_widget(editingWidget)
{
    // Deletion waits for the event loop, so the editor outlives its widget for a while. widget()
    // returns null during that time, which is why the editors test it before they touch their own
    // widget pointers.
    connect(editingWidget, &QObject::destroyed, this, &QObject::deleteLater);
}

CustomUIWidget::~CustomUIWidget()
{
    // Matters for an editor whose widget was never given a parent to delete it. If the widget went
    // first, the pointer is null and nothing happens.
    delete m_widget.data();
}

void CustomUIWidget::setDefaults(const QStringList&, const QStringList&)
{}

void CustomUIWidget::setColors(const QVariantList&)
{}

QStringList CustomUIWidget::defaults() const
{
    return {};
}

QVariant CustomUIWidget::displayValue() const
{
    // Serves editors without separate labels; the combo editors override it to give the items'
    // texts instead of their values.
    return value();
}

QWidget* CustomUIWidget::widget() const
{
    return m_widget.data();
}

void CustomUIWidget::setTrimmed(bool)
{}

void CustomUIWidget::setEnabled(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

void CustomUIWidget::setToolTip(const QString& toolTip)
{
    if (!m_widget)
        return;
    m_widget->setToolTip(toolTip);
    // The search goes through all levels, so the spin box and the combo inside a compound editor
    // get the tool tip too. An inner widget that already has one keeps it, also one from an
    // earlier call.
    for (QWidget* inside : m_widget->findChildren<QWidget*>()) {
        if (inside->focusPolicy() != Qt::NoFocus && inside->toolTip().isEmpty())
            inside->setToolTip(toolTip);
    }
}

void CustomUIWidget::setAccessibleName(const QString& name)
{
    if (!m_widget)
        return;
    m_widget->setAccessibleName(name);
    // Screen readers announce the widget that has the focus, and in a compound editor that is an
    // inner one, so the name is passed on to those that can take it. Names already set stay.
    for (QWidget* inside : m_widget->findChildren<QWidget*>()) {
        if (inside->focusPolicy() != Qt::NoFocus && inside->accessibleName().isEmpty())
            inside->setAccessibleName(name);
    }
}

// The variant flag gives string lists a check list and dates and date-times their relative
// editors; the other types ignore it. The editor comes back without a parent, so it belongs to the
// caller until its widget is placed in a form.
CustomUIWidget* CustomUIWidget::createFor(int type, bool variant)
{
    switch (type) {
    case QMetaType::Bool:
        return new CheckBoxCustomUI;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return new SpinBoxCustomUI;
    case QMetaType::Double:
        return new DoubleSpinBoxCustomUI;
    case QMetaType::QVariantMap:
        return new MetaDataTableCustomUI;
    case QMetaType::QString:
    case QMetaType::QUrl:
        return new LineEditCustomUI;
    // Both editors start without items here, so a caller has to supply them through setDefaults().
    case QMetaType::QStringList:
        if (variant)
            return new CheckListComboBoxCustomUI({}, QMetaType::QStringList);
        return new ComboBoxCustomUI;
    case QMetaType::QDate:
        if (variant)
            return new RelativeDateCustomUI;
        return new DateCustomUI;
    case QMetaType::QTime:
        return new TimeCustomUI;
    case QMetaType::QDateTime:
        if (variant)
            return new RelativeDateTimeCustomUI;
        return new DateTimeCustomUI;
    case QMetaType::QColor:
        return new ColorCustomUI;
    case fileSizeType:
        return new FileSizeCustomUI;
    case userListType:
    case userListType2:
        return new UserListCustomUI;
    default:
        qCWarning(Widgets::lcEditors) << "CustomUIWidget::createFor: failed to create widget for type" << type;
        return nullptr;
    }
}

// A text field is locked by exactly 1, any other type by anything but 0. Attributes of 2 thus
// leave a text field editable and lock a number field.
bool CustomUIWidget::isLockedField(const Quarn::CustomField& field)
{
    const int attributes = field.attributes();
    if (field.type() == QMetaType::QString)
        return attributes == readOnlyAttribute;
    return attributes != 0;
}

CustomUIWidget* CustomUIWidget::createForField(const Quarn::CustomField& field, bool searchable)
{
    const int type = field.type();
    Choices choices;
    // Each allowed value becomes a pair of text and picture; the picture is shown only when the
    // text is empty.
    for (const Quarn::CustomMetaDataFieldValuesDataValue& allowed : field.allowedValues().values())
        choices.append({allowed.value(), allowed.image()});
    CustomUIWidget* editor = nullptr;
    // With allowed values {A, B} a text field gets a check list when several may be chosen, else a
    // combo. Without them it is typed freely, and only then does the searchable flag count.
    if (type == QMetaType::QString) {
        if (choices.isEmpty() && searchable)
            editor = new WrappingSearchableEditCustomUI;
        else if (choices.isEmpty())
            editor = new WrappingEditCustomUI;
        else if (field.isMultiSelect())
            editor = new CheckListComboBoxCustomUI(choices, QMetaType::QString);
        else
            editor = new ComboBoxCustomUI(choices);
    } else if (type == QMetaType::QStringList && !choices.isEmpty()) {
        // A list field with allowed values is chosen from them: without them its editor offers nothing.
        if (field.isMultiSelect())
            editor = new CheckListComboBoxCustomUI(choices, QMetaType::QStringList);
        else
            editor = new ComboBoxCustomUI(choices);
    } else {
        // With the flag false, date fields get the plain editors here and not the relative ones.
        editor = createFor(type, false);
    }
    // createFor() has already logged the unknown type, so null is passed on without a second
    // warning.
    if (!editor)
        return nullptr;
    // Done here as well as in the stack and the form field, so an editor used on its own is locked
    // too.
    if (isLockedField(field))
        editor->setEnabled(false);
    editor->setToolTip(fieldToolTip(field, !choices.isEmpty()));
    return editor;
}
