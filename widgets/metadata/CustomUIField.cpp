/*
 * Pairs a field with its editor and filters the editor's signals: one counts as a change only when
 * the editor's value differs from the remembered one. Editor and caption are held by weak
 * pointers, as either may be deleted elsewhere first.
 */
#include "widgets/metadata/CustomUIField.h"

#include "widgets/WidgetsLogging.h"
#include "widgets/metadata/CustomUIWidget.h"

CustomUIField::CustomUIField(const Quarn::CustomField& field, CustomUIWidget* editor, QWidget* label, QObject* parent)
    : QObject(parent)
    , m_field(field)
    , m_editor(editor)
    , m_label(label)
{
    if (editor)
        connect(editor, &CustomUIWidget::valueChanged, this, &CustomUIField::onValueChanged);
}

CustomUIField::~CustomUIField()
{
    // The editor's destructor takes its editing widget along.
    delete m_editor.data();
    delete m_label.data();
}

const Quarn::CustomField& CustomUIField::field() const
{
    return m_field;
}

QString CustomUIField::dbKey() const
{
    return m_field.dbKey();
}

void CustomUIField::setValue(const QVariant& value)
{
    // Stored before the editor is checked, so the value is remembered even when nothing can show
    // it.
    m_value = value;
    if (!m_editor || !m_editor->widget())
        return;
    // Some editors signal from setValue() as well, and one that alters the value on the way in
    // would then look edited.
    disconnect(m_editor, &CustomUIWidget::valueChanged, this, &CustomUIField::onValueChanged);
    m_editor->setValue(value);
    connect(m_editor, &CustomUIWidget::valueChanged, this, &CustomUIField::onValueChanged);
}

QVariant CustomUIField::value() const
{
    return m_editor && m_editor->widget() ? m_editor->value() : QVariant();
}

QWidget* CustomUIField::widget() const
{
    return m_editor ? m_editor->widget() : nullptr;
}

void CustomUIField::setEnabled(bool enabled)
{
    if (m_editor)
        m_editor->setEnabled(enabled && !CustomUIWidget::isLockedField(m_field));
}

void CustomUIField::onValueChanged()
{
    if (!m_editor || !m_editor->widget())
        return;
    const QVariant now = m_editor->value();
    if (now == m_value)
        return;
    qCDebug(Widgets::lcEditors) << "CustomUIField: changed from" << m_value << "to" << now;
    // Updated before the signal goes out, so a slot that leads back here finds no difference and
    // the change is reported once.
    m_value = now;
    emit valueChanged();
}
