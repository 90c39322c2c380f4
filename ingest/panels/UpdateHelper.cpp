/*
 * Restarts a single-shot timer on each update(): calls at 0 and 60 ms give one refresh, at about
 * 160 ms.
 */
#include "ingest/panels/UpdateHelper.h"

namespace Ingest {

UpdateHelper::UpdateHelper(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, &UpdateHelper::refresh);
}

UpdateHelper::~UpdateHelper() = default;

void UpdateHelper::update()
{
    m_timer.start();
}

} // namespace Ingest
