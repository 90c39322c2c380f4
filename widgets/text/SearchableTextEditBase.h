#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class CommittingTextEdit;
class Highlighter;
class QLabel;
class QLineEdit;
class QPushButton;

// What the two searchable text edits share: a wrapping text field with a find bar above it (find
// field, "<", ">" and "x" buttons) and a label under it counting the occurrences of the find text.
// Control+F shows and hides the bar, Control+Shift+> and Control+Shift+< find the next and previous
// occurrence. The find text is matched literally and without regard to case, both by the marks and by
// the count.
class SearchableTextEditBase : public QWidget
{
    Q_OBJECT

public:
    ~SearchableTextEditBase() override;

    // Sets the text field's text (and its committed text).
    void setText(const QString& text);
    // The text field's plain text.
    QString text() const;

    QLineEdit* findField() const { return m_findField; }
    QLabel* resultLabel() const { return m_resultLabel; }
    Highlighter* highlighter() const { return m_highlighter; }
    bool isFindBarVisible() const;

    // The occurrences of needle in haystack, without regard to case, overlapping ones included; 0 for
    // an empty needle.
    static int countOccurrences(const QString& haystack, const QString& needle);

public slots:
    void onFindTextChanged(const QString& text);
    void onTextEditContentChanged();
    void onHighlightChanged();
    void onFindNext();
    void onFindPrev();
    void onClose();

protected:
    // Takes the text field into the layout; closingClearsMarks: hiding the bar refreshes the marks,
    // which clears them.
    SearchableTextEditBase(CommittingTextEdit* field, bool closingClearsMarks, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void find(bool backwards);
    void setFindBarVisible(bool visible);

    QLineEdit* m_findField;
    CommittingTextEdit* m_field;
    Highlighter* m_highlighter;
    QLabel* m_resultLabel;
    QPushButton* m_previousButton;
    QPushButton* m_nextButton;
    QPushButton* m_closeButton;
    bool m_closingClearsMarks;
};
