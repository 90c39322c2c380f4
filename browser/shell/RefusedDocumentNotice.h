#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QWidget;

// Tells the user of what a drag could not hand to the editing application
// (Interchange::RefusedDocuments): one warning box over the window names each clip or sequence, what
// failed and what to do. Refusals that come while it shows join it.
class RefusedDocumentNotice : public QObject
{
    Q_OBJECT

public:
    explicit RefusedDocumentNotice(QWidget* window);
    ~RefusedDocumentNotice() override;

private:
    class RefusedDocumentNoticePrivate;
    std::unique_ptr<RefusedDocumentNoticePrivate> d;
};
