#pragma once

#include "records/ingest/StringToken.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class DragArea;

// A clip-name template shown as one row of token editors on a drag area. Every change the user
// makes to a value reports the whole clip name.
class StringTokenListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StringTokenListWidget(QWidget* parent = nullptr);

    void setTokens(const QList<StringToken>& tokens);
    void addToken(const StringToken& token);
    // The tokens in shown order, with their current values.
    QList<StringToken> tokens() const;
    // The clip name.
    QString text() const;
    // One free-text token takes text. Otherwise as many values as tokens set the tokens in order; any
    // other count puts every token back to its default.
    void setText(const QString& text, const QStringList& values);
    void replaceToken(int index, const StringToken& token);

    void setSelectionEnabled(bool enabled);
    void setDragEnabled(bool enabled);
    void setIndicatorsVisible(bool visible);

    DragArea* dragArea() const { return m_dragArea; }

signals:
    void textEdited(const QString& text);
    void selectionChanged(const StringToken& token);
    void layoutChanged();

private slots:
    void onDragAreaSelectionChanged(QWidget* widget);
    void onDragAreaLayoutChanged();
    void onDragAreaValueChanged();

private:
    void updateTrailingSpace();

    DragArea* m_dragArea = nullptr;
};
