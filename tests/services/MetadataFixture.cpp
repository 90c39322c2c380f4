#include "MetadataFixture.h"

#include "records/json/JsonText.h"

namespace ServicesTest {

// standIn is declared before client, so its address exists here and it outlives the client.
MetadataFixture::MetadataFixture()
    : client(std::make_unique<Metadata::JSONClient>(standIn.address(),
                                                    qMakePair(QStringLiteral("ann"), QStringLiteral("secret"))))
{
    ServicesTest::pointAtStandIn(*client, standIn);
    client->setTimeoutSeconds(5);
}

MetadataFixture::~MetadataFixture() = default;

QVariantMap MetadataFixture::lastBody() const
{
    return jsonToVariant(standIn.lastRequest().body).toMap();
}

} // namespace ServicesTest
