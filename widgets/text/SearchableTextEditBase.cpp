#include "widgets/text/SearchableTextEditBase.h"

#include "widgets/general/ControlTexts.h"
#include "widgets/text/CommittingTextEdit.h"
#include "widgets/text/Highlighter.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>

#include <utility>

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
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    // The buttons show only "<", ">" and "x": their names say what they do.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {m_findField,
         {QT_TRANSLATE_NOOP("SearchableTextEditBase", "Find text"),
          QT_TRANSLATE_NOOP("SearchableTextEditBase",
                            "The text to find in the field; every place it stands is marked")}},
        {m_previousButton,
         {QT_TRANSLATE_NOOP("SearchableTextEditBase", "Find previous"),
          QT_TRANSLATE_NOOP("SearchableTextEditBase", "Go to the previous place of the text (Ctrl+Shift+<)")}},
        {m_nextButton,
         {QT_TRANSLATE_NOOP("SearchableTextEditBase", "Find next"),
          QT_TRANSLATE_NOOP("SearchableTextEditBase", "Go to the next place of the text (Ctrl+Shift+>)")}},
        {m_closeButton,
         {QT_TRANSLATE_NOOP("SearchableTextEditBase", "Close find bar"),
          QT_TRANSLATE_NOOP("SearchableTextEditBase", "Hide the find bar")}},
    };
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "SearchableTextEditBase", texts);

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
    const QString folded = needle.toCaseFolded();
    for (const QChar c : folded) {
        if (c.unicode() >= 0x80)
            return haystack.count(needle, Qt::CaseInsensitive);
    }
    // An ASCII needle, the common case, runs on every keystroke over texts of megabytes: a plain scan
    // folding each character is several times faster than Qt's general case-insensitive search.
    // Characters beyond ASCII are folded as Qt folds them, so that the two agree.
    const auto fold = [](ushort c) -> ushort {
        if (c < 0x80)
            return c >= 'A' && c <= 'Z' ? ushort(c + 32) : c;
        return QChar::toCaseFolded(c);
    };
    const ushort* text = haystack.utf16();
    const ushort* pattern = folded.utf16();
    const int last = haystack.size() - folded.size();
    int count = 0;
    for (int i = 0; i <= last; ++i) {
        if (fold(text[i]) != pattern[0])
            continue;
        int j = 1;
        while (j < folded.size() && fold(text[i + j]) == pattern[j])
            ++j;
        if (j == folded.size())
            ++count;
    }
    return count;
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
