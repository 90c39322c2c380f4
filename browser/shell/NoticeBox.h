#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QWidget;

// A warning box over the window that gathers what went wrong, one line each: a line that comes while
// it shows joins it (once), and the first line after it was closed opens it again. It never blocks the
// window, so work goes on while it shows; the lines are shown as plain text, never as markup.
class NoticeBox : public QObject
{
    Q_OBJECT

public:
    // title is the box's and its accessible name; advice, under the lines, says what to do.
    NoticeBox(QWidget* window, const QString& title, const QString& advice);
    ~NoticeBox() override;

    void add(const QString& line);
    // Closes the box, for a state that has ended; its lines go with it.
    void close();
    // Takes the line back; the box closes when it has none left.
    void remove(const QString& line);

private:
    class NoticeBoxPrivate;
    std::unique_ptr<NoticeBoxPrivate> d;
};
