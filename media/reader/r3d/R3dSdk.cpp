#include "media/reader/r3d/R3dSdk.h"

#include "media/reader/ReaderLogging.h"

#include <QtCore/QMutexLocker>

namespace R3d {

namespace {

const char* const r3dInitializeStatusNames[] = {
    "LibraryNotLoaded:",
    "R3DSDKLibraryNotFound",
    "RedCudaLibraryNotFound",
    "RedOpenCLLibraryNotFound",
    "R3DDecoderLibraryNotFound",
    "LibraryVersionMismatch",
    "InvalidR3DSDKLibrary",
    "InvalidRedCudaLibrary",
    "InvalidRedOpenCLLibrary",
    "InvalidR3DDecoderLibrary",
    "RedCudaLibraryInitializeFailed",
    "SRedOpenCLLibraryInitializeFailed",
    "R3DDecoderLibraryInitializeFailed",
    "R3DSDKLibraryInitializeFailed",
    "InvalidPath",
};

// No R3D SDK is built into this program: every initialisation reports the library as missing.
class MissingSdkBackend : public Backend
{
public:
    InitializeStatus initialize(const QString& libraryFolder, unsigned) override
    {
        qCWarning(Media::lcReader) << "R3D::SDK - no R3D SDK library in" << libraryFolder;
        return 2;
    }
    void finalize() override {}
    std::unique_ptr<Clip> openClip(const QByteArray&) override { return nullptr; }
};

} // namespace

Clip::~Clip() = default;
Backend::~Backend() = default;

SDK::SDK()
    : m_backend(std::make_unique<MissingSdkBackend>())
{}

SDK::~SDK() = default;

SDK& SDK::instance()
{
    static SDK sdk;
    return sdk;
}

void SDK::setBackend(std::unique_ptr<Backend> backend)
{
    QMutexLocker locker(&m_mutex);
    m_backend = backend ? std::move(backend) : std::make_unique<MissingSdkBackend>();
}

void SDK::setLibraryFolder(const QString& folder)
{
    m_libraryFolder.set(folder);
}

QString SDK::libraryFolder() const
{
    return m_libraryFolder.path();
}

bool SDK::acquire()
{
    QMutexLocker locker(&m_mutex);
    if (m_useCount == 0) {
        const QString folder = libraryFolder();
        qCDebug(Media::lcReader) << "R3D SDK - initialising with path" << folder;
        const InitializeStatus status = m_backend->initialize(folder, 0);
        if (status != 0) {
            qCWarning(Media::lcReader) << "R3D::SDK - failed to initialise. error:" << status;
            if (status >= 1 && status <= 15)
                qCDebug(Media::lcReader) << r3dInitializeStatusNames[status - 1];
            return false;
        }
    }
    ++m_useCount;
    return true;
}

void SDK::release()
{
    QMutexLocker locker(&m_mutex);
    if (m_useCount <= 0)
        return;
    if (--m_useCount == 0)
        m_backend->finalize();
}

} // namespace R3d
