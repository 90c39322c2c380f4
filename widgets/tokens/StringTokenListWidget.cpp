/*
 * Keeps no list of its own: the tokens live in the editors on the drag area, and reading the row
 * collects them from there in the area's order. An edit climbs from an editor's valueChanged to
 * onDragAreaValueChanged, which reads the whole row again and emits the joined clip name.
 * Selection and layout signals of the drag area are passed on as the list's own.
 */
#include "widgets/tokens/StringTokenListWidget.h"

#include "widgets/WidgetsLogging.h"
#include "widgets/general/DragArea.h"
#include "widgets/tokens/StringTokenWidget.h"

#include <QtWidgets/QHBoxLayout>

StringTokenListWidget::StringTokenListWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_dragArea = new DragArea(this);
    layout->addWidget(m_dragArea);
    connect(m_dragArea, &DragArea::selectionChanged, this, &StringTokenListWidget::onDragAreaSelectionChanged);
    connect(m_dragArea, &DragArea::layoutChanged, this, &StringTokenListWidget::onDragAreaLayoutChanged);
}

void StringTokenListWidget::setTokens(const QList<StringToken>& tokens)
{
    m_dragArea->clear();
    for (const StringToken& token : tokens)
        addToken(token);
}

void StringTokenListWidget::addToken(const StringToken& token)
{
    auto* widget = new StringTokenWidget;
    // A default token skips setToken, so its widget stays without an editor (kind 0) until it is
    // given another token.
    if (token != StringToken())
        widget->setToken(token);
    // Connected after the editor is built: building it reports nothing.
    connect(widget, &StringTokenWidget::valueChanged, this, &StringTokenListWidget::onDragAreaValueChanged);
    m_dragArea->addWidget(widget);
    updateTrailingSpace();
}

QList<StringToken> StringTokenListWidget::tokens() const
{
    QList<StringToken> result;
    for (QWidget* widget : m_dragArea->widgets()) {
        if (auto* tokenWidget = qobject_cast<StringTokenWidget*>(widget))
            result.append(tokenWidget->token());
    }
    return result;
}

QString StringTokenListWidget::text() const
{
    return clipNameFromTokens(tokens());
}

void StringTokenListWidget::setText(const QString& text, const QStringList& values)
{
    qCDebug(Widgets::lcViews).noquote() << "setText:" << text
                                        << QStringLiteral("(%1)").arg(values.join(QStringLiteral(", ")));
    QList<StringToken> current = tokens();
    // Tested before the counts, so a lone free-text token takes the whole text even when exactly
    // one value came along.
    if (current.size() == 1 && current.first().type() == StringToken::FreeText) {
        current.first().setValue(text);
        replaceToken(0, current.first());
        return;
    }
    if (current.size() == values.size()) {
        for (int i = 0; i < current.size(); ++i)
            current[i].setValue(values.at(i));
        // Rebuilds the row instead of changing the editors in place; addToken connects after
        // building, so the new values are not reported as edits.
        setTokens(current);
        return;
    }
    for (QWidget* widget : m_dragArea->widgets()) {
        if (auto* tokenWidget = qobject_cast<StringTokenWidget*>(widget))
            tokenWidget->clearValue();
    }
}

void StringTokenListWidget::replaceToken(int index, const StringToken& token)
{
    // The cast gives null for no widget and for a widget that is not a token editor; both are left
    // alone.
    auto* widget = qobject_cast<StringTokenWidget*>(m_dragArea->widgetAt(index));
    if (!widget)
        return;
    // An equal token leaves the editor untouched.
    if (widget->token() != token)
        widget->setToken(token);
    updateTrailingSpace();
}

void StringTokenListWidget::setSelectionEnabled(bool enabled)
{
    m_dragArea->setSelectionEnabled(enabled);
}

void StringTokenListWidget::setDragEnabled(bool enabled)
{
    m_dragArea->setDragEnabled(enabled);
}

void StringTokenListWidget::setIndicatorsVisible(bool visible)
{
    m_dragArea->setIndicatorsVisible(visible);
}

void StringTokenListWidget::onDragAreaSelectionChanged(QWidget*)
{
    // Asks the area for its present selection rather than using the argument. No selected token
    // editor is reported as a default token.
    auto* widget = qobject_cast<StringTokenWidget*>(m_dragArea->selectedWidget());
    emit selectionChanged(widget ? widget->token() : StringToken());
}

void StringTokenListWidget::onDragAreaLayoutChanged()
{
    emit layoutChanged();
}

void StringTokenListWidget::onDragAreaValueChanged()
{
    emit textEdited(text());
}

// A free-text token takes the spare width; otherwise the space after the tokens does.
void StringTokenListWidget::updateTrailingSpace()
{
    bool freeText = false;
    for (const StringToken& token : tokens())
        freeText = freeText || token.type() == StringToken::FreeText;
    m_dragArea->setSpacerExpanding(!freeText);
}
