#pragma once

#include "records/aaf/AafQuarnData.h"

#include <QtCore/QString>
#include <QtCore/QThread>

#include <memory>

// Sends one AAF file, of at most maxBytes, to the metadata service's parser off the main thread. The
// result is taken after finished(); a result nobody took is freed with the thread object.
class AafImportThreadRemote : public QThread
{
    Q_OBJECT

public:
    AafImportThreadRemote(const QString& filePath, qint64 maxBytes);
    ~AafImportThreadRemote() override;

    // The parse result; null before the run ended or when it failed. Read after finished() only.
    std::unique_ptr<AafQuarnData> takeResult();
    // Why the file was not sent (it could not be read, or held more than maxBytes); empty when it was.
    // Read after finished() only.
    QString readFailure() const;

protected:
    void run() override;

private:
    std::unique_ptr<AafQuarnData> m_result;
    QString m_filePath;
    qint64 m_maxBytes;
    QString m_readFailure;
};
