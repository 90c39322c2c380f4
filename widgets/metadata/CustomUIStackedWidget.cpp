#include "widgets/metadata/CustomUIStackedWidget.h"

#include "widgets/WidgetsLogging.h"
#include "widgets/metadata/CustomUIWidget.h"
#include "widgets/metadata/UrlLabelText.h"
#include "widgets/metadata/WrappingSearchableEditCustomUI.h"
#include "widgets/text/YetAnotherSearchableTextEdit.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTime>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace {

const QString stackListSeparator = QStringLiteral(", ");

QString listOrText(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(stackListSeparator);
    if (value.userType() == QMetaType::QVariantList) {
        QStringList texts;
        for (const QVariant& element : value.toList())
            texts.append(element.toString());
        return texts.join(stackListSeparator);
    }
    return value.toString();
}

} // namespace

CustomUIStackedWidget* CustomUIStackedWidget::createForField(const Quarn::CustomField& field, bool searchable)
{
    CustomUIWidget* editor = CustomUIWidget::createForField(field, searchable);
    return editor ? new CustomUIStackedWidget(editor, field, searchable) : nullptr;
}

CustomUIStackedWidget* CustomUIStackedWidget::createFor(int type)
{
    CustomUIWidget* editor = CustomUIWidget::createFor(type, false);
    return editor ? new CustomUIStackedWidget(editor, type) : nullptr;
}

CustomUIStackedWidget::CustomUIStackedWidget(CustomUIWidget* editor, const Quarn::CustomField& field, bool searchable)
    : m_field(field)
    , m_locked(CustomUIWidget::isLockedField(field))
    , m_editor(editor)
{
    setUp(field.type());
    setAccessibleName(field.name());
    if (m_editor)
        m_editor->setAccessibleName(field.name());
    // The searchable edit's focus moves between its text and its find bar: only the focus leaving the
    // whole stack commits.
    if (searchable && qobject_cast<WrappingSearchableEditCustomUI*>(editor))
        connect(qApp, &QApplication::focusChanged, this, &CustomUIStackedWidget::onFocusChanged);
    if (m_locked)
        setReadOnly(true);
}

CustomUIStackedWidget::CustomUIStackedWidget(CustomUIWidget* editor, int type)
    : m_editor(editor)
{
    setUp(type);
}

CustomUIStackedWidget::~CustomUIStackedWidget() = default;

void CustomUIStackedWidget::setUp(int type)
{
    setFocusPolicy(Qt::TabFocus);
    m_type = type;
    if (type != QMetaType::Bool && type != QMetaType::QVariantMap && type != QMetaType::QColor) {
        m_label = new QLabel(this);
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_label->setMinimumHeight(25);
        m_label->setTextFormat(Qt::PlainText);
        if (type == QMetaType::QUrl)
            m_label->setOpenExternalLinks(true);
    }
    QWidget* editing = m_editor ? m_editor->widget() : nullptr;
    if (editing)
        addWidget(editing);
    if (m_label) {
        addWidget(m_label);
        setCurrentWidget(m_label);
        m_label->setText(QStringLiteral("test"));
        if (editing)
            editing->installEventFilter(this);
    }
    if (m_editor)
        connect(m_editor, &CustomUIWidget::valueChanged, this, &CustomUIStackedWidget::onValueChanged);
}

const Quarn::CustomField& CustomUIStackedWidget::field() const
{
    return m_field;
}

CustomUIWidget* CustomUIStackedWidget::editor() const
{
    return m_editor.data();
}

void CustomUIStackedWidget::setValue(const QVariant& value)
{
    if (!m_editor)
        return;
    m_value = value;
    showStoredValue();
    updateLabel();
}

QVariant CustomUIStackedWidget::value() const
{
    return m_value;
}

QString CustomUIStackedWidget::text() const
{
    if (m_label)
        return m_label->text();
    return m_editor ? m_editor->value().toString() : QString();
}

void CustomUIStackedWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly || m_locked;
    if (m_label)
        setCurrentWidget(m_label);
    if (m_editor)
        m_editor->setEnabled(!m_readOnly);
}

bool CustomUIStackedWidget::isReadOnly() const
{
    return m_readOnly;
}

void CustomUIStackedWidget::setAlignment(Qt::Alignment alignment)
{
    if (m_label)
        m_label->setAlignment(alignment);
}

void CustomUIStackedWidget::showStoredValue()
{
    if (!m_editor || !m_editor->widget())
        return;
    disconnect(m_editor, &CustomUIWidget::valueChanged, this, &CustomUIStackedWidget::onValueChanged);
    m_editor->setValue(m_value);
    connect(m_editor, &CustomUIWidget::valueChanged, this, &CustomUIStackedWidget::onValueChanged);
}

void CustomUIStackedWidget::onValueChanged()
{
    bool notify = !m_label || currentWidget() != m_label;
    if (m_editor && m_editor->widget()) {
        const QVariant now = m_editor->value();
        if (now == m_value) {
            notify = false;
        } else {
            qCDebug(Widgets::lcEditors) << "CustomUIStackedWidget: changed from" << m_value << "to" << now;
            m_value = now;
        }
    }
    if (m_label)
        setCurrentWidget(m_label);
    updateLabel();
    if (notify)
        emit valueChanged();
}

void CustomUIStackedWidget::onFocusChanged(QWidget* old, QWidget* now)
{
    if (old && isAncestorOf(old) && (!now || !isAncestorOf(now)))
        onValueChanged();
}

void CustomUIStackedWidget::updateLabel()
{
    if (!m_label)
        return;
    QWidget* editing = m_editor ? m_editor->widget() : nullptr;
    const QVariant shown = qobject_cast<QComboBox*>(editing) ? m_editor->displayValue() : m_value;
    QString text;
    bool isRichText = false;
    if (shown.isValid() && !shown.isNull()) {
        switch (m_type) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Double:
        case QMetaType::QString:
            text = listOrText(shown);
            break;
        case QMetaType::QStringList:
            text = listOrText(shown);
            break;
        case QMetaType::QDate:
            if (shown.toDate().isValid())
                text = QLocale::system().toString(shown.toDate(), QLocale::LongFormat);
            break;
        case QMetaType::QTime:
            if (shown.toTime().isValid())
                text = QLocale::system().toString(shown.toTime(), QLocale::LongFormat);
            break;
        case QMetaType::QDateTime:
            if (shown.toDateTime().isValid())
                text = QLocale::system().toString(shown.toDateTime().toLocalTime(), QLocale::LongFormat);
            break;
        case QMetaType::QUrl: {
            const Widgets::UrlLabelText url = Widgets::UrlLabelText::forValue(shown.toString());
            text = url.text;
            isRichText = url.isRichText;
            break;
        }
        default:
            break;
        }
    }
    // Stored values are shown as they are: only a checked link becomes rich text.
    m_label->setTextFormat(isRichText ? Qt::RichText : Qt::PlainText);
    m_label->setText(text);
}

void CustomUIStackedWidget::openEditor()
{
    QWidget* editing = m_editor ? m_editor->widget() : nullptr;
    if (!editing)
        return;
    setCurrentWidget(editing);
    editing->setFocus(Qt::MouseFocusReason);
}

bool CustomUIStackedWidget::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* editing = m_editor ? m_editor->widget() : nullptr;
    if (!m_label || !watched->isWidgetType() || watched != editing)
        return QStackedWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            showStoredValue();
            updateLabel();
            setCurrentWidget(m_label);
            m_closing = true;
            editing->parentWidget()->setFocus(Qt::OtherFocusReason);
            m_closing = false;
            return true;
        }
        break;
    case QEvent::Hide:
        if (!editing->isWindow())
            break;
        [[fallthrough]];
    case QEvent::FocusOut:
        if (qobject_cast<YetAnotherSearchableTextEdit*>(editing))
            return true;
        if (!qobject_cast<QComboBox*>(editing))
            onValueChanged();
        break;
    default:
        break;
    }
    return QStackedWidget::eventFilter(watched, event);
}

void CustomUIStackedWidget::focusInEvent(QFocusEvent* event)
{
    event->accept();
    if (m_closing || m_readOnly)
        return;
    openEditor();
}

void CustomUIStackedWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_readOnly)
        openEditor();
}
