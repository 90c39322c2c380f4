#pragma once

#include "services/discovery/ServiceLocations.h"
#include "services/json/JSONClient.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QList>
#include <QtGui/QImage>

#include <functional>

namespace ServicesTest {

// Records the pauses of retries instead of sleeping them; the real sleeper comes back at the end.
class SleepRecorder
{
public:
    SleepRecorder();
    ~SleepRecorder();
    QList<int> seconds() const { return *m_seconds; }
    void clear() { m_seconds->clear(); }

private:
    std::shared_ptr<QList<int>> m_seconds;
    std::function<void(int)> m_previous;
};

// The client talks plain HTTP to the stand-in's port.
void pointAtStandIn(Util::JSONClient& client, const Testing::StandInMetadataService& standIn);

// A small picture to upload.
QImage smallImage();

// The request's header as text, for comparisons.
QString headerText(const Testing::StandInRequest& request, const char* name);

} // namespace ServicesTest
