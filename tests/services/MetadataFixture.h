#pragma once

#include "ServicesTestSupport.h"
#include "services/metadata/MetadataJSONClient.h"

#include <memory>

namespace ServicesTest {

// A metadata client of a stand-in metadata service, with retry pauses recorded instead of slept.
struct MetadataFixture
{
    MetadataFixture();
    ~MetadataFixture();

    // The body of the last request as JSON.
    QVariantMap lastBody() const;

    SleepRecorder sleeps;
    Testing::StandInMetadataService standIn;
    std::unique_ptr<Metadata::JSONClient> client;
};

} // namespace ServicesTest
