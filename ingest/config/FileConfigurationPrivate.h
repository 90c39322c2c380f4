#pragma once

#include "ingest/config/ConfigurationPrivate.h"
#include "ingest/files/FileSource.h"

namespace Ingest {

class FileConfiguration;

class FileConfigurationPrivate : public ConfigurationPrivate
{
    Q_OBJECT

public:
    explicit FileConfigurationPrivate(FileConfiguration* q);
    ~FileConfigurationPrivate() override;

    // The linked job when exactly one is linked and it is a file-ingest job, else null.
    class FileIngestJob* singleFileJob() const;

    FileSourcePtr source;

public slots:
    void onManagedServerConnectionChanged(bool b) override;
};

} // namespace Ingest
