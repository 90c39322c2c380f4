/*
 * Feeds the texts of the shared refused signal into a notice box, which lists a repeated text once
 * while it shows.
 */
#include "browser/shell/RefusedDocumentNotice.h"

#include "browser/shell/NoticeBox.h"
#include "interchange/files/RefusedDocuments.h"

#include <QtWidgets/QWidget>

class RefusedDocumentNotice::RefusedDocumentNoticePrivate
{
public:
    // Created with the window as its parent, which deletes it; this class does not.
    NoticeBox* box = nullptr;
};

RefusedDocumentNotice::RefusedDocumentNotice(QWidget* window)
    : QObject(window)
    , d(std::make_unique<RefusedDocumentNoticePrivate>())
{
    d->box = new NoticeBox(window, tr("Not handed over"),
                           tr("Nothing was handed to the editing application for what is named above."));
    connect(Interchange::RefusedDocuments::instance(), &Interchange::RefusedDocuments::refused, d->box,
            [this](const QString& text) { d->box->add(text); });
}

RefusedDocumentNotice::~RefusedDocumentNotice() = default;
