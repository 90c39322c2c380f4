#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QWidget;

// Tells the user of the interchange documents that could not be written for a drag
// (Interchange::RefusedDocuments): one warning box over the window names each clip or sequence, the
// value that editing applications cannot read, and what to do. Refusals that come while it shows join it.
class RefusedDocumentNotice : public QObject
{
    Q_OBJECT

public:
    explicit RefusedDocumentNotice(QWidget* window);
    ~RefusedDocumentNotice() override;

    // The writer's reason as a sentence: "The sequence "Long" cannot be written for an editing
    // application: ...".
    static QString describe(const QString& reason);

private:
    class RefusedDocumentNoticePrivate;
    std::unique_ptr<RefusedDocumentNoticePrivate> d;
};
