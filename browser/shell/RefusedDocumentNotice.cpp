#include "browser/shell/RefusedDocumentNotice.h"

#include "browser/shell/NoticeBox.h"
#include "interchange/files/RefusedDocuments.h"

#include <QtWidgets/QWidget>

class RefusedDocumentNotice::RefusedDocumentNoticePrivate
{
public:
    NoticeBox* box = nullptr;
};

RefusedDocumentNotice::RefusedDocumentNotice(QWidget* window)
    : QObject(window)
    , d(std::make_unique<RefusedDocumentNoticePrivate>())
{
    d->box
        = new NoticeBox(window, tr("Not handed over"),
                        tr("Nothing was handed to the editing application for what is named above. Drag a shorter part "
                           "(fewer entries, or a shorter range between its in and out points), or split the "
                           "sequence into shorter ones, then drag again."));
    connect(Interchange::RefusedDocuments::instance(), &Interchange::RefusedDocuments::refused, d->box,
            [this](const QString& reason) { d->box->add(describe(reason)); });
}

RefusedDocumentNotice::~RefusedDocumentNotice() = default;

QString RefusedDocumentNotice::describe(const QString& reason)
{
    QString sentence = reason;
    if (!sentence.isEmpty())
        sentence[0] = sentence.at(0).toUpper();
    if (!sentence.endsWith(QLatin1Char('.')))
        sentence += QLatin1Char('.');
    return sentence;
}
