/*
 * Shows a value as text on a label page and swaps in the editor page while the user works on it. A
 * click or focus opens the editor; lost focus or the editor's own signal leads to
 * onValueChanged(), which compares the editor's value with the stored one, returns to the resting
 * page and reports a real difference. The stored value changes only through setValue() and such a
 * commit, while the editor's value at opening is kept apart to tell an edit from a mere default.
 * Types without a label have the editor as their only page.
 */
#include "widgets/metadata/CustomUIStackedWidget.h"

#include "widgets/WidgetsLogging.h"
#include "widgets/metadata/CustomUIWidget.h"
#include "widgets/metadata/UrlLabelText.h"
#include "widgets/metadata/WrappingSearchableEditCustomUI.h"
#include "widgets/text/YetAnotherSearchableTextEdit.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QTime>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace {

const QString stackListSeparator = QStringLiteral(", ");

// Lists are joined by hand because QVariant::toString() gives an empty text for a list of several:
// {a, b} becomes "a, b".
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

class CustomUIStackedWidget::CustomUIStackedWidgetPrivate
{
public:
    Quarn::CustomField field;
    bool readOnly = false;
    // Decided by the field at construction; it outweighs any later setReadOnly(false).
    bool locked = false;
    // Set while Escape hands the focus back to the stack, which must not open the editor again.
    bool closing = false;
    // Weak, because the editor deletes itself after its editing widget is destroyed.
    QPointer<CustomUIWidget> editor;
    // A child of the stack. Null means that the type has no text page, which the methods below
    // test before they switch pages.
    QLabel* label = nullptr;
    QVariant value;
    // The editor's value when it opened: left so, nothing was edited.
    QVariant opened;
    int type = 0;
    // The editor is the page always, not only while it is being edited.
    bool keepOpen = false;
};

// The new stack has no parent, so the caller has to place it in a form or delete it.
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
    : d(std::make_unique<CustomUIStackedWidgetPrivate>())
{
    d->field = field;
    d->locked = CustomUIWidget::isLockedField(field);
    d->editor = editor;
    setUp(field.type());
    setAccessibleName(field.name());
    if (d->editor)
        d->editor->setAccessibleName(field.name());
    // The searchable edit's focus moves between its text and its find bar: only the focus leaving the
    // whole stack commits.
    if (searchable && qobject_cast<WrappingSearchableEditCustomUI*>(editor))
        connect(qApp, &QApplication::focusChanged, this, &CustomUIStackedWidget::onFocusChanged);
    // Comes last because it switches pages, which setUp() must have added by then.
    if (d->locked)
        setReadOnly(true);
}

// Without a field nothing is locked, and field() returns a default-constructed one.
CustomUIStackedWidget::CustomUIStackedWidget(CustomUIWidget* editor, int type)
    : d(std::make_unique<CustomUIStackedWidgetPrivate>())
{
    d->editor = editor;
    setUp(type);
}

CustomUIStackedWidget::~CustomUIStackedWidget() = default;

void CustomUIStackedWidget::setUp(int type)
{
    // Tabbing reaches the stack itself, whose focusInEvent() then opens the editor; clicks come in
    // through mousePressEvent().
    setFocusPolicy(Qt::TabFocus);
    d->type = type;
    if (type != QMetaType::Bool && type != QMetaType::QVariantMap && type != QMetaType::QColor) {
        d->label = new QLabel(this);
        d->label->setWordWrap(true);
        d->label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // An empty value still leaves a strip to click on.
        d->label->setMinimumHeight(25);
        d->label->setTextFormat(Qt::PlainText);
        if (type == QMetaType::QUrl)
            d->label->setOpenExternalLinks(true);
    }
    QWidget* editing = d->editor ? d->editor->widget() : nullptr;
    // The stack becomes the parent of the editing widget, so the widget goes with the stack and
    // the editor follows through its destroyed signal.
    if (editing)
        addWidget(editing);
    if (d->label) {
        addWidget(d->label);
        setCurrentWidget(d->label);
        d->label->setText(QStringLiteral("test"));
        // The filter catches Escape and the loss of focus, which matter only when there is a text
        // page to go back to.
        if (editing)
            editing->installEventFilter(this);
    }
    if (d->editor)
        connect(d->editor, &CustomUIWidget::valueChanged, this, &CustomUIStackedWidget::onValueChanged);
}

const Quarn::CustomField& CustomUIStackedWidget::field() const
{
    return d->field;
}

CustomUIWidget* CustomUIStackedWidget::editor() const
{
    return d->editor.data();
}

void CustomUIStackedWidget::setValue(const QVariant& value)
{
    if (!d->editor)
        return;
    d->value = value;
    // The editor must hold the new value before the label is rebuilt, because a combo's label text
    // is read from the editor.
    showStoredValue();
    updateLabel();
}

QLabel* CustomUIStackedWidget::valueLabel() const
{
    return d->label;
}

QVariant CustomUIStackedWidget::value() const
{
    return d->value;
}

QString CustomUIStackedWidget::text() const
{
    if (d->label)
        return d->label->text();
    return d->editor ? d->editor->value().toString() : QString();
}

void CustomUIStackedWidget::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly || d->locked;
    if (d->editor)
        d->editor->setEnabled(!d->readOnly);
    // For an editor kept open the page follows the flag: the text while read-only, the editor
    // again once that is lifted.
    showTextPage();
}

void CustomUIStackedWidget::keepEditorOpen()
{
    d->keepOpen = true;
    // openEditor() takes this value only when it switches to the editor page, and an editor that
    // is already up gives it no occasion to.
    if (d->editor)
        d->opened = d->editor->value();
    showTextPage();
}

// Puts up the resting page: the label, or the editor when it is kept open, may be edited and still
// exists.
void CustomUIStackedWidget::showTextPage()
{
    if (!d->label)
        return;
    QWidget* editing = d->editor ? d->editor->widget() : nullptr;
    setCurrentWidget(d->keepOpen && !d->readOnly && editing ? editing : d->label);
}

bool CustomUIStackedWidget::isReadOnly() const
{
    return d->readOnly;
}

void CustomUIStackedWidget::setAlignment(Qt::Alignment alignment)
{
    if (d->label)
        d->label->setAlignment(alignment);
}

void CustomUIStackedWidget::showStoredValue()
{
    if (!d->editor || !d->editor->widget())
        return;
    // An editor that signals from setValue() would otherwise run a commit, with its page switch,
    // for a value that came from code.
    disconnect(d->editor, &CustomUIWidget::valueChanged, this, &CustomUIStackedWidget::onValueChanged);
    d->editor->setValue(d->value);
    connect(d->editor, &CustomUIWidget::valueChanged, this, &CustomUIStackedWidget::onValueChanged);
    // An open editor shows the stored value: as it stands, it holds no edit.
    if (d->keepOpen)
        d->opened = d->editor->value();
}

// The common commit step. Say no value is stored and a number editor opens at 0: left at 0 it
// equals the opening value, so the stored value stays unset and nothing is reported. With 5 typed
// it differs from both, so 5 is stored and reported.
void CustomUIStackedWidget::onValueChanged()
{
    // Read before showTextPage() changes the page. Losing the focus can commit twice, from the
    // event filter and then from the editor's own signal; the second time the label is already up,
    // so one edit is not reported again.
    bool notify = !d->label || currentWidget() != d->label;
    if (d->editor && d->editor->widget()) {
        const QVariant now = d->editor->value();
        // An editor left as it opened changed nothing, also when it shows a default for no value.
        const bool untouched = d->opened.isValid() && now == d->opened;
        if (now == d->value || untouched) {
            notify = false;
        } else {
            qCDebug(Widgets::lcEditors) << "CustomUIStackedWidget: changed from" << d->value << "to" << now;
            d->value = now;
            // An editor that stays open has no new opening to take this from. After 0 is changed
            // to 5, a return to 0 must count as an edit, which it does once the opening value has
            // moved on to 5.
            if (d->keepOpen)
                d->opened = now;
        }
    }
    showTextPage();
    updateLabel();
    // Sent last, when the stored value, the page and the label agree, so slots see a settled
    // state.
    if (notify)
        emit valueChanged();
}

// Commits when the focus goes from inside the stack to a widget outside it or to none at all. A
// move between two widgets inside does nothing.
void CustomUIStackedWidget::onFocusChanged(QWidget* old, QWidget* now)
{
    if (old && isAncestorOf(old) && (!now || !isAncestorOf(now)))
        onValueChanged();
}

void CustomUIStackedWidget::updateLabel()
{
    if (!d->label)
        return;
    QWidget* editing = d->editor ? d->editor->widget() : nullptr;
    // A combo may show a label that differs from its value, such as "Two" for "2", so its text
    // comes from the current items and not from the stored value.
    const QVariant shown = qobject_cast<QComboBox*>(editing) ? d->editor->displayValue() : d->value;
    QString text;
    bool isRichText = false;
    if (shown.isValid() && !shown.isNull()) {
        switch (d->type) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Double:
        // A multiple-choice text field can hold a list, so text goes through the list-aware
        // conversion too.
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
        // Shown in local time, so the date can differ from the stored one: 23:30 UTC reads 00:30
        // of the next day an hour east.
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
    d->label->setTextFormat(isRichText ? Qt::RichText : Qt::PlainText);
    d->label->setText(text);
}

void CustomUIStackedWidget::openEditor()
{
    QWidget* editing = d->editor ? d->editor->widget() : nullptr;
    if (!editing)
        return;
    // Taken only on the switch from the label. Taken again on a second call with the editor
    // already up, it would make half-finished input count as untouched.
    if (currentWidget() != editing)
        d->opened = d->editor->value();
    setCurrentWidget(editing);
    // The editing widget needs the focus itself, since losing it is what commits.
    editing->setFocus(Qt::MouseFocusReason);
}

bool CustomUIStackedWidget::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* editing = d->editor ? d->editor->widget() : nullptr;
    if (!d->label || !watched->isWidgetType() || watched != editing)
        return QStackedWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    // Qt sends this before the key press; accepting it keeps a shortcut on Escape from taking the
    // key away from the editor.
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            // The stored value goes back in before the page and the focus change, so the FocusOut
            // that follows finds nothing to commit.
            showStoredValue();
            updateLabel();
            showTextPage();
            d->closing = true;
            editing->parentWidget()->setFocus(Qt::OtherFocusReason);
            d->closing = false;
            return true;
        }
        break;
    case QEvent::Hide:
        // An editing widget inside the stack is hidden at every return to the label, which is no
        // reason to commit; only one that is a window of its own goes on to the commit below.
        if (!editing->isWindow())
            break;
        [[fallthrough]];
    case QEvent::FocusOut:
        // This edit commits through onFocusChanged() instead. Returning true also keeps the event
        // from reaching the edit.
        if (qobject_cast<YetAnotherSearchableTextEdit*>(editing))
            return true;
        // A combo loses the focus to its own popup, so committing here would close the editor in
        // mid-choice; its own signal commits.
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
    if (d->closing || d->readOnly)
        return;
    openEditor();
}

// A plain text label does not take mouse presses, so a click on the shown value arrives here.
void CustomUIStackedWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!d->readOnly)
        openEditor();
}
