#pragma once

#include "records/aaf/AafQuarnData.h"

#include <QtCore/QString>
#include <QtCore/QThread>

#include <memory>

// Sends one AAF file to the metadata service's parser off the main thread. The result is taken after
// finished(); a result nobody took is freed with the thread object.
class AafImportThreadRemote : public QThread
{
    Q_OBJECT

public:
    explicit AafImportThreadRemote(const QString& filePath);
    ~AafImportThreadRemote() override;

    // The parse result; null before the run ended or when it failed. Read after finished() only.
    std::unique_ptr<AafQuarnData> takeResult();

protected:
    void run() override;

private:
    std::unique_ptr<AafQuarnData> m_result;
    QString m_filePath;
};
