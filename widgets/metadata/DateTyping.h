#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QDateTimeEdit;
class QLineEdit;

// Lets a date be typed as users type it. A click into a part of the date chooses that part, so the digits
// typed next replace it rather than being added to it (Qt refuses "3102" and keeps "31"). With the whole
// text chosen (a click three times, Ctrl+A), what is typed is the whole date ("02 Mar 2026"), read when
// the user leaves the field or presses Return; a text that is no date leaves the date as it was.
class DateTyping : public QObject
{
    Q_OBJECT

public:
    // Made a child of the edit, which it serves for as long as it lives.
    static void install(QDateTimeEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DateTyping(QDateTimeEdit* edit, QLineEdit* line);
    void show(const QString& text);
    void finish();
    void cancel();

    QDateTimeEdit* m_edit;
    QLineEdit* m_line;
    bool m_typing = false;
    QString m_typed;
    // The date as it showed when the typing began, put back when what was typed is no date.
    QString m_shownBefore;
};
