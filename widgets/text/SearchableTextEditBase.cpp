#include "widgets/text/SearchableTextEditBase.h"

#include "widgets/text/CommittingTextEdit.h"
#include "widgets/text/Highlighter.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>

SearchableTextEditBase::SearchableTextEditBase(CommittingTextEdit* field, bool closingClearsMarks, QWidget* parent)
    : QWidget(parent)
    , m_findField(new QLineEdit(this))
    , m_field(field)
    , m_highlighter(new Highlighter(field->document()))
    , m_resultLabel(new QLabel(this))
    , m_previousButton(new QPushButton(QStringLiteral("<"), this))
    , m_nextButton(new QPushButton(QStringLiteral(">"), this))
    , m_closeButton(new QPushButton(QStringLiteral("x"), this))
    , m_closingClearsMarks(closingClearsMarks)
{
    m_findField->setObjectName(QStringLiteral("findField"));
    m_findField->setMaxLength(32);
    m_field->setParent(this);
    m_resultLabel->setObjectName(QStringLiteral("resultLabel"));
    m_previousButton->setObjectName(QStringLiteral("previousButton"));
    m_previousButton->setToolTip(QStringLiteral("Ctrl+Shift+<"));
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setToolTip(QStringLiteral("Ctrl+Shift+>"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setToolTip(QStringLiteral("Close"));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(m_findField);
    bar->addWidget(m_previousButton);
    bar->addWidget(m_nextButton);
    bar->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_field);
    layout->addWidget(m_resultLabel);
    setAutoFillBackground(true);

    connect(m_findField, &QLineEdit::textEdited, this, &SearchableTextEditBase::onFindTextChanged);
    connect(m_field, &QTextEdit::textChanged, this, &SearchableTextEditBase::onTextEditContentChanged);
    connect(m_nextButton, &QPushButton::clicked, this, &SearchableTextEditBase::onFindNext);
    connect(m_previousButton, &QPushButton::clicked, this, &SearchableTextEditBase::onFindPrev);
    connect(m_closeButton, &QPushButton::clicked, this, &SearchableTextEditBase::onClose);

    setFindBarVisible(false);
    adjustSize();
}

SearchableTextEditBase::~SearchableTextEditBase() = default;

void SearchableTextEditBase::setText(const QString& text)
{
    m_field->setText(text);
}

QString SearchableTextEditBase::text() const
{
    return m_field->toPlainText();
}

bool SearchableTextEditBase::isFindBarVisible() const
{
    return !m_findField->isHidden();
}

void SearchableTextEditBase::setFindBarVisible(bool visible)
{
    const QList<QWidget*> parts{m_findField, m_previousButton, m_nextButton, m_closeButton, m_resultLabel};
    for (QWidget* part : parts)
        part->setVisible(visible);
}

int SearchableTextEditBase::countOccurrences(const QString& haystack, const QString& needle)
{
    if (needle.isEmpty())
        return 0;
    return haystack.count(needle, Qt::CaseInsensitive);
}

void SearchableTextEditBase::onFindTextChanged(const QString&)
{
    onHighlightChanged();
}

void SearchableTextEditBase::onHighlightChanged()
{
    // The find text is plain text: escaped, a typed dot or bracket stands for itself, so the marks are
    // the occurrences the label counts.
    m_highlighter->setPattern(isFindBarVisible() ? QRegularExpression::escape(m_findField->text()) : QString());
    onTextEditContentChanged();
}

void SearchableTextEditBase::onTextEditContentChanged()
{
    const QString needle = m_findField->text();
    if (needle.isEmpty()) {
        m_resultLabel->clear();
        return;
    }
    m_resultLabel->setText(QStringLiteral("%1 results found").arg(countOccurrences(m_field->toPlainText(), needle)));
}

void SearchableTextEditBase::find(bool backwards)
{
    m_field->find(m_findField->text(), backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags());
    onHighlightChanged();
}

void SearchableTextEditBase::onFindNext()
{
    find(false);
}

void SearchableTextEditBase::onFindPrev()
{
    find(true);
}

void SearchableTextEditBase::onClose()
{
    const bool show = !isFindBarVisible();
    setFindBarVisible(show);
    if (show)
        m_findField->setFocus(Qt::ShortcutFocusReason);
    if (m_closingClearsMarks)
        onHighlightChanged();
}

void SearchableTextEditBase::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    const bool controlShift = control && (modifiers & Qt::ShiftModifier);
    if (control && event->key() == Qt::Key_F) {
        onClose();
    } else if (controlShift && event->key() == Qt::Key_Greater) {
        onFindNext();
    } else if (controlShift && event->key() == Qt::Key_Less) {
        onFindPrev();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool SearchableTextEditBase::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
