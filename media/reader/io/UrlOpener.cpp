/*
 * Hands out read-only devices for URLs through one process-wide opener. openUrl asks the current
 * opener, whose open gets an unopened device from the virtual createDevice and then opens it, so a
 * subclass can replace either step.
 */
#include "media/reader/io/UrlOpener.h"

#include "media/reader/ReaderLogging.h"

#include <QtCore/QFile>

#include <memory>

namespace Media {

namespace {

std::unique_ptr<UrlOpener>& currentUrlOpener()
{
    static std::unique_ptr<UrlOpener> opener = std::make_unique<UrlOpener>();
    return opener;
}

} // namespace

UrlOpener::~UrlOpener() = default;

QIODevice* UrlOpener::open(const QUrl& url)
{
    std::unique_ptr<QIODevice> device(createDevice(url));
    if (!device)
        return nullptr;
    // Until the release below, the unique_ptr owns the device, so a failed open deletes it.
    if (!device->open(QIODevice::ReadOnly)) {
        qCWarning(lcReader) << "UrlOpener: failed to open" << url.toString() << device->errorString();
        return nullptr;
    }
    return device.release();
}

QIODevice* UrlOpener::createDevice(const QUrl& url)
{
    if (url.scheme() == QLatin1String("file"))
        return new QFile(url.toLocalFile());
    qCWarning(lcReader) << "UrlOpener: unhandled url scheme" << url;
    return nullptr;
}

void UrlOpener::install(UrlOpener* opener)
{
    // A null argument keeps the present opener, so current() stays non-null.
    if (opener)
        currentUrlOpener().reset(opener);
}

UrlOpener* UrlOpener::current()
{
    return currentUrlOpener().get();
}

QIODevice* openUrl(const QUrl& url)
{
    return UrlOpener::current()->open(url);
}

} // namespace Media
