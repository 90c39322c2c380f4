/*
 * Reads one AAF file and has it parsed on a worker thread, leaving a result or a failure text in
 * members. run() writes both without a lock, so they may be read only once the run has ended.
 */
#include "browser/aafimport/AafImportThreadRemote.h"

#include "browser/BrowserLogging.h"
#include "browser/aafimport/AafImportPlan.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QDebug>

AafImportThreadRemote::AafImportThreadRemote(const QString& filePath, qint64 maxBytes)
    : m_filePath(filePath)
    , m_maxBytes(maxBytes)
{}

AafImportThreadRemote::~AafImportThreadRemote()
{
    // The owner may go while the request still runs: the object outlives the run.
    wait();
}

std::unique_ptr<AafQuarnData> AafImportThreadRemote::takeResult()
{
    // The move empties the member, so a second call returns null.
    return std::move(m_result);
}

QString AafImportThreadRemote::readFailure() const
{
    return m_readFailure;
}

void AafImportThreadRemote::run()
{
    if (m_filePath.isEmpty())
        return;
    QByteArray bytes;
    if (!AafImport::readAafFile(m_filePath, m_maxBytes, &bytes, &m_readFailure)) {
        qCDebug(Browser::lcAafImport) << "AafImportThreadRemote::run:" << m_filePath << m_readFailure;
        return;
    }
    m_result = QuarnAPI::client()->readAafData(bytes);
}
