#pragma once

#include <QtCore/QString>
#include <QtWidgets/QTextEdit>

// A multi-line text field that commits like a one-line field: Return or Enter stores the trimmed plain
// text as the committed text and emits editingFinished() (also when nothing changed), Control+Return
// types the line break, and Tab and Backtab move the focus on instead of being typed. The text wraps
// at the field's width. The two wrapping text edits differ only in what a focus loss does.
class CommittingTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit CommittingTextEdit(QWidget* parent = nullptr);
    ~CommittingTextEdit() override;

    // Shows the text as plain text and takes it as the committed text; emits nothing.
    void setText(const QString& text);
    // The field's plain text, trimmed at both ends, as it was at the last commit or setText.
    QString committedText() const { return m_committed; }

signals:
    void editingFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Takes the trimmed plain text as committed and emits editingFinished(); with onlyWhenChanged an
    // unchanged text emits nothing.
    void commit(bool onlyWhenChanged);

private:
    QString m_committed;
};
