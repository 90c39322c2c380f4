#include "services/json/RefusedSaves.h"

#include "services/ServicesLogging.h"
#include "services/json/FailureWords.h"
#include "services/json/JSONClient.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QMetaObject>

namespace Services {

RefusedSaves::RefusedSaves()
{
    qRegisterMetaType<Services::RefusedSave>("Services::RefusedSave");
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

RefusedSaves* RefusedSaves::instance()
{
    static RefusedSaves* const hub = new RefusedSaves;
    return hub;
}

void RefusedSaves::report(const RefusedSave& save)
{
    qCWarning(lcServicesJson).noquote() << "RefusedSaves::report: not saved:" << save.item << "fields"
                                        << (save.fields + save.customKeys).join(QStringLiteral(", ")) << "-"
                                        << save.reason;
    RefusedSaves* hub = instance();
    QMetaObject::invokeMethod(
        hub, [hub, save] { emit hub->refused(save); }, Qt::QueuedConnection);
}

bool RefusedSaves::lastFailureIsPermanent()
{
    return Util::JSONClient::hasLastError() && isPermanentRefusal(Util::JSONClient::lastHttpStatus());
}

bool RefusedSaves::reportIfPermanent(RefusedSave save)
{
    if (!lastFailureIsPermanent())
        return false;
    const int status = Util::JSONClient::lastHttpStatus();
    if (save.reason.isEmpty())
        save.reason = failureInWords(status, false);
    save.status = status;
    report(save);
    return true;
}

void RefusedSaves::fillLastFailure(RefusedSave& save)
{
    save.reason = lastFailureInWords();
    if (!Util::JSONClient::hasLastError())
        return;
    save.status = Util::JSONClient::lastTimedOut() ? 408 : Util::JSONClient::lastHttpStatus();
}

} // namespace Services
