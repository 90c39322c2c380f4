#pragma once

#include <QtCore/QUrl>

class QIODevice;

namespace Media {

// Opens the URLs of media files for every container, so that one replacement (the proxy file
// cache's caching opener) can sit under all media reading. The base serves "file" URLs.
class UrlOpener
{
public:
    UrlOpener() = default;
    virtual ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // The device of createDevice, opened read-only; null, with a warning, when it cannot be made or
    // opened. The caller owns it.
    virtual QIODevice* open(const QUrl& url);
    // A device for the URL, not yet open (the caller owns it); null, with a warning, for a scheme
    // this opener does not serve.
    virtual QIODevice* createDevice(const QUrl& url);

    // Makes `opener` the process-wide opener, deleting the previous one. Called once on the main
    // thread at start-up, before any media is opened; the current opener is read without a lock.
    static void install(UrlOpener* opener);
    // The process-wide opener; never null.
    static UrlOpener* current();
};

// open() of the process-wide opener.
QIODevice* openUrl(const QUrl& url);

} // namespace Media
