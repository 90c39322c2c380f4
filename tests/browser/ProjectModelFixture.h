#pragma once

#include "EntryListsFixture.h"
#include "browser/projects/ProjectModel.h"
#include "services/messages/SystemMessageHandlerInterface.h"
#include "testing/services/BrokerLink.h"
#include "testing/services/StandInProjectStore.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QVariantMap>

#include <memory>

namespace ProjectModelTests {

// The messages a dispatcher hands over, for the test that waits on them.
class MessageRecorder : public SystemMessageHandlerInterface
{
public:
    using SystemMessageHandlerInterface::handleMessage;
    bool handleMessage(const QString& subject, const QVariant& payload) override;
    // The payloads of that subject whose key holds the id, in arrival order.
    QList<QVariantMap> matching(const QString& subject, const QString& key, int id) const;

    QList<QPair<QString, QVariantMap>> messages;
};

// The entry fixture's metadata stand-in (user "ann", live clips 21 to 27) with the project store on it,
// the admin schema's users on the MariaDB peer, and, when there is a broker, an exchange of the test's
// own: the store posts on one end, the model follows the other, and a recorder on the store's end hears
// what the model posts. A project "Demo" (owner ann) holds folders "Zeta" and "Empty", a clip entry
// "Clip A" of clip 21, a free sequence "Seq Free", ann's "Seq Mine" and bob's "Seq Bob" at its top,
// and "Inner clip" (clip 22) in "Zeta". Main thread.
class ProjectFixture
{
public:
    ProjectFixture();
    ~ProjectFixture();

    // False (the test returns) without a database; with needBroker, also without a broker.
    bool ready(bool needBroker);
    // A model of the demo project, following this fixture's exchange when there is one.
    std::unique_ptr<ProjectModel> makeModel();
    // The index of the row named so below the parent (column 0); invalid when none.
    static QModelIndex row(const ProjectModel& model, const QModelIndex& parent, const QString& name);
    static QStringList names(const ProjectModel& model, const QModelIndex& parent);

    // Posts as another client would, on the model's exchange.
    void postAsServer(const QString& subject, const QVariant& payload);

    EntryListsTest::EntryFixture entries;
    Testing::StandInProjectStore store;
    std::unique_ptr<Testing::BrokerLink> link;
    // What the model posted, heard on the store's end.
    MessageRecorder heard;
    // What the store posted, heard on the model's end.
    MessageRecorder fromServer;
    int projectId = -1;
    int zetaId = -1;
    int emptyId = -1;
    int clipEntryId = -1;
    int clipEntryClipId = -1;
    int freeSequenceId = -1;
    int mineSequenceId = -1;
    int bobSequenceId = -1;
    int innerEntryId = -1;

private:
    int addEntry(const QVariantMap& fields);
};

} // namespace ProjectModelTests
