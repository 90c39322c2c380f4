#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

namespace Interchange {

// Where the interchange files tell of a document the writer refused (IInterchangeFormat::errorString):
// the main window shows the user which clip or sequence was not handed over and why. Main thread;
// refused() comes from the event loop, after the drag code that asked for the file has returned.
class RefusedDocuments : public QObject
{
    Q_OBJECT

public:
    // The process-wide hub, made on first use.
    static RefusedDocuments* instance();

    // Emits refused() with the writer's reason ("the sequence "Long" cannot be written for an editing
    // application: ...") once the event loop runs again.
    static void report(const QString& reason);

signals:
    void refused(const QString& reason);

private:
    RefusedDocuments() = default;
};

} // namespace Interchange
