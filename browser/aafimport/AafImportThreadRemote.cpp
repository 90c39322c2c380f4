#include "browser/aafimport/AafImportThreadRemote.h"

#include "browser/aafimport/AafImportLogging.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>

AafImportThreadRemote::AafImportThreadRemote(const QString& filePath)
    : m_filePath(filePath)
{}

AafImportThreadRemote::~AafImportThreadRemote()
{
    // The owner may go while the request still runs: the object outlives the run.
    wait();
}

std::unique_ptr<AafQuarnData> AafImportThreadRemote::takeResult()
{
    return std::move(m_result);
}

void AafImportThreadRemote::run()
{
    if (m_filePath.isEmpty())
        return;
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(Browser::lcAafImport) << "Error opening the file" << m_filePath;
        return;
    }
    m_result = QuarnAPI::readAafData(file.readAll());
}
