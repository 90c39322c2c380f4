#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

namespace Assets {

// Where "Open..." tells of a file it could not hand to the desktop: media not reachable from this
// computer, or no program registered to open it. The main window shows the user which asset, why and
// what to do, without taking the keyboard. Main thread; unopened() comes from the event loop, after the
// menu that asked has closed.
class UnopenedFiles : public QObject
{
    Q_OBJECT

public:
    // The process-wide hub, made on first use.
    static UnopenedFiles* instance();

    // Emits unopened() once the event loop runs again with the text, a sentence or two.
    static void report(const QString& text);

signals:
    void unopened(const QString& text);

private:
    UnopenedFiles() = default;
};

} // namespace Assets
