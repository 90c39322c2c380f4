#include "ServicesTestSupport.h"

#include "core/util/Retry.h"

namespace ServicesTest {

SleepRecorder::SleepRecorder()
    : m_seconds(std::make_shared<QList<int>>())
{
    auto seconds = m_seconds;
    m_previous = Core::setSleepFunction([seconds](int s) { seconds->append(s); });
}

SleepRecorder::~SleepRecorder()
{
    Core::setSleepFunction(m_previous);
}

void pointAtStandIn(Util::JSONClient& client, const Testing::StandInMetadataService& standIn)
{
    client.setScheme(Util::JSONClient::Scheme::Http);
    client.setExplicitPort(standIn.port());
}

QImage smallImage()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

QString headerText(const Testing::StandInRequest& request, const char* name)
{
    return QString::fromUtf8(request.header(name));
}

} // namespace ServicesTest
