#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

namespace Interchange {

// Where a drag out of the program tells of what it could not hand to the editing application: a
// document the writer refused (IInterchangeFormat::errorString), a sequence the checks refused, an AAF
// file the metadata service did not make, a temporary file that could not be made. The main window
// shows the user which clip or sequence was not handed over, why, and what to do. Main thread;
// refused() comes from the event loop, after the drag code that asked for the file has returned.
class RefusedDocuments : public QObject
{
    Q_OBJECT

public:
    // The process-wide hub, made on first use.
    static RefusedDocuments* instance();

    // Emits refused() once the event loop runs again with the reason ("the sequence "Long" cannot be
    // written for an editing application: ...") as a sentence, followed by the advice (what to do).
    static void report(const QString& reason, const QString& advice);

    // The reason begun with a capital and ended with a full stop, then the advice.
    static QString sentence(const QString& reason, const QString& advice);

signals:
    void refused(const QString& text);

private:
    RefusedDocuments() = default;
};

} // namespace Interchange
