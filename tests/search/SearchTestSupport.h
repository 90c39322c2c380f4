#pragma once

#include "records/user/UserData.h"
#include "search/description/Description.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInSearchService.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace SearchTest {

// The stand-in search service over the test database, where the search clients of this process find
// it, with the credentials and time-out of the process-wide metadata client set. Retries are off and
// their pauses skipped unless a test turns them on.
class Fixture
{
public:
    Fixture();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // False (the test skipped, or failed under CI) without a database.
    bool isReady() const { return bool(standIn); }
    // Clips whose names, tapes and custom text carry a word unique to this run, so that searches find
    // only them among what other tests write; their ids in order.
    QList<int> addClips(const QList<Testing::StandInSearchService::Clip>& clips);
    // The unique word.
    QString tag() const { return m_tag; }
    void setRetry(bool retry);
    // Real back-off pauses instead of none.
    void useRealSleeps();

    // Requests with this method whose path (without query) starts with the prefix.
    QList<Testing::StandInRequest> requests(const QByteArray& method, const QString& prefix) const;

    Testing::PeerAddress database;
    std::unique_ptr<Testing::StandInSearchService> standIn;

private:
    QString m_tag;
    std::function<void(int)> m_previousSleep;
    std::optional<Testing::ServicePlacement> m_searchPlacement;
};

// The user the tests search as ("ann").
Quarn::UserData testUser();
// Everything on one tape: TAPE equal to the text.
Search::Description searchOfTape(const QString& tape);
// A clip on the tape, in a capture of "project".
Testing::StandInSearchService::Clip clipOnTape(const QString& name, const QString& tape);

} // namespace SearchTest
