#include "services/json/ServiceAnswers.h"

#include "core/util/AwayNames.h"
#include "core/util/Retry.h"
#include "services/ServicesLogging.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QMetaObject>
#include <QtCore/QThreadPool>

#include <atomic>

namespace Services {

namespace {

// The services told as not answering.
Core::AwayNames& notAnswering()
{
    static Core::AwayNames services;
    return services;
}

std::atomic<bool> ending{false};

} // namespace

ServiceAnswers::ServiceAnswers()
{
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

ServiceAnswers* ServiceAnswers::instance()
{
    static ServiceAnswers* const hub = new ServiceAnswers;
    return hub;
}

void ServiceAnswers::setAnswering(const QString& service, bool answering)
{
    if (!notAnswering().mark(service, !answering))
        return;
    if (answering)
        qCInfo(lcServicesJson).noquote() << "ServiceAnswers: the" << service << "service answers again";
    else
        qCWarning(lcServicesJson).noquote() << "ServiceAnswers: the" << service << "service is not answering";
    ServiceAnswers* hub = instance();
    QMetaObject::invokeMethod(
        hub, [hub, service, answering] { emit hub->answeringChanged(service, answering); }, Qt::QueuedConnection);
}

bool ServiceAnswers::isAnswering(const QString& service)
{
    return !notAnswering().isAway(service);
}

QThreadPool* ServiceAnswers::pool()
{
    // Never destroyed: destroying a pool waits for its threads, and a call may wait a minute on a stalled
    // service.
    static QThreadPool* const threads = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(4);
        return made;
    }();
    return threads;
}

void ServiceAnswers::setEnding()
{
    ending = true;
}

bool ServiceAnswers::isEnding()
{
    return ending;
}

void ServiceAnswers::cutPausesAtEnd()
{
    Core::setThreadSleepInterrupt([] { return ending.load(); });
}

} // namespace Services
