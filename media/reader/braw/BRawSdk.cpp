#include "media/reader/braw/BRawSdk.h"

#include "media/reader/ReaderLogging.h"

#include <QtCore/QMutexLocker>

namespace BRaw {

namespace {

// No Blackmagic RAW SDK is built into this program: the dispatcher finds no library.
class MissingSdkDispatcher : public Dispatcher
{
public:
    Factory* CreateBlackmagicRawFactoryInstanceFromPath(const QString& libraryFolder) override
    {
        qCWarning(Media::lcReader) << "BRaw::SDK - no Blackmagic RAW SDK library in" << libraryFolder;
        return nullptr;
    }
};

} // namespace

Unknown::~Unknown() = default;
Dispatcher::~Dispatcher() = default;

SDK::SDK()
    : m_dispatcher(std::make_unique<MissingSdkDispatcher>())
{}

SDK& SDK::instance()
{
    static SDK sdk;
    return sdk;
}

void SDK::setDispatcher(std::unique_ptr<Dispatcher> dispatcher)
{
    QMutexLocker locker(&m_mutex);
    m_dispatcher = dispatcher ? std::move(dispatcher) : std::make_unique<MissingSdkDispatcher>();
}

Factory* SDK::createFactory()
{
    const QString folder = libraryFolder();
    QMutexLocker locker(&m_mutex);
    return m_dispatcher->CreateBlackmagicRawFactoryInstanceFromPath(folder);
}

} // namespace BRaw
