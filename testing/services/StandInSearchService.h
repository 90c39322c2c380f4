#pragma once

#include "testing/peers/Peers.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>
#include <QtNetwork/QHostAddress>

#include <memory>

namespace Testing {

class StandInProjectStore;

// The search service (type "search", paths under "/search") over the clips that the MariaDB server
// holds: POST "/search/cached" makes a cached set of the hits of the node tree in its body, GET
// "/search/cached/<id>?sort_order=..&sort_by=..&start=..&max_results=.." reads a sorted range of it with
// each hit's "data" record, DELETE "/search/cached/<id>" forgets it, and a GET of "/search" with the tree
// as its body answers every hit at once; the gateway's paths ("/api/v2/search/...") lead to the same
// service. Replies are JSON, or a serialised QVariant when the request
// accepts "application/x-qvariant". Every request is kept in the log.
//
// The tree is evaluated as the service does it: "combine" MATCH_ALL or MATCH_ANY over the filters and
// children of each node, fixed fields by their identifier, custom asset fields by their column, every
// operator. A test scripts failures with routes of its own on service() (the newest route for a path
// wins: route("POST", "/search/cached").reply(503).times(1)).
class StandInSearchService
{
public:
    // One synthetic clip for seeding the database.
    struct Clip
    {
        QString clipName;
        QString scene;
        QString take;
        QString comments;
        QString project;
        QString tape;
        QDateTime captured;
        // Custom asset values by column key ("field_4").
        QVariantMap custom;
    };

    // Listens on the port, or on a free one for 0: a service that comes back takes its old port.
    explicit StandInSearchService(const PeerAddress& database, quint16 port = 0);
    ~StandInSearchService();
    StandInSearchService(const StandInSearchService&) = delete;
    StandInSearchService& operator=(const StandInSearchService&) = delete;

    QHostAddress address() const;
    quint16 port() const;
    StandInService& service();
    QList<StandInRequest> requests() const;

    // A new set reports itself complete only at this read of it (1, the default: at once); before, each
    // read holds a growing share of the hits.
    void setReadsToComplete(int reads);
    // Holds every answer of the search routes (the setting the client reads among them) back this long. Call it before
    // scripting routes of your own: it adds the search routes anew, and the newest route for a path answers.
    void setDelay(int delayMs);
    // The sequences of the store answer searches that test "SEQUENCE_NAME" ("sequence_id", "project_id"
    // and "name" in each hit; "PROJECT" is the name of the sequence's project), as the server finds them
    // beside the clips. The store must outlive this or be unset (nullptr, the default: no sequences).
    void setProjectStore(const StandInProjectStore* store);
    // The ids of the cached sets held now.
    QList<QUuid> cachedSets() const;

    // The MariaDB server that testing/peers/start-all names in the environment (RIZIVE_TEST_MYSQL_*);
    // invalid when it names none.
    static PeerAddress databaseFromEnvironment();
    // Adds the clips to the database with their assets, metadata, captures and custom values; their clip
    // ids in order, empty (with the reason in *error) on failure.
    static QList<int> addClips(const PeerAddress& database, const QList<Clip>& clips, QString* error = nullptr);
    // Adds count synthetic clips named "<prefix> <n>" in batches; false with the reason in *error.
    static bool seedClips(const PeerAddress& database, int count, const QString& prefix, QString* error = nullptr);

private:
    class StandInSearchServicePrivate;
    std::shared_ptr<StandInSearchServicePrivate> d;
    StandInService m_service;
};

} // namespace Testing
