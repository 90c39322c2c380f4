#pragma once

#include "testing/standin/StandInRequest.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace Testing {

class StandInService;

// What the demo's users changed on a stand-in service, kept between starts of the local cluster: the
// requests that change the service's state (every method but GET and HEAD), in order, one JSON object a
// line (method, target, the headers that carry meaning, the body in base64). Replaying them in order on
// the freshly installed demo state brings the state back as it was left, through the service's own
// routes, whatever they are.
namespace ClusterJournal {

// Whether the request may have changed what the service holds.
bool changesState(const StandInRequest& request);
// Writes the requests that change state (atomically); false with the reason when it could not.
bool write(const QString& path, const QList<StandInRequest>& requests, QString* error);
// Sends every request of the journal to the service, in order, and waits for each answer. A missing
// journal is an empty one; a line that is not a request is skipped with a warning. False with the reason
// when the service could not be reached.
bool replay(const QString& path, const StandInService& service, QString* error);

} // namespace ClusterJournal

} // namespace Testing
