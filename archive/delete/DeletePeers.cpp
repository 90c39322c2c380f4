/*
 * Gives the deletion code its outside services through free functions, each of which takes a
 * replacement from one process-wide Peers record if set and the real service otherwise. The record
 * is looked up at each call, so setPeers takes effect from the next call on. The two functions
 * that talk to the user open a modal box by default and return only when it is closed.
 */
#include "archive/delete/DeletePeers.h"

#include "records/session/Apps.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "rpc/session/AdminSession.h"
#include "rpc/storage/StorageServer.h"
#include "rpc/trelm/TrelmServer.h"
#include "services/messages/SystemMessageHandler.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMessageBox>

namespace AssetDelete {

namespace {

Peers& currentPeers()
{
    // Created on first use, so it is ready whichever of these functions is called first.
    static Peers peers;
    return peers;
}

} // namespace

void setPeers(const Peers& peers)
{
    currentPeers() = peers;
}

Vaulk::Server& vaulkServer()
{
    Vaulk::Server* server = currentPeers().vaulk;
    return server ? *server : Vaulk::Server::instance();
}

SystemMessageHandler& systemMessages()
{
    SystemMessageHandler* handler = currentPeers().messages;
    return handler ? *handler : *SystemMessageHandler::systemMessages();
}

QList<Quarn::MediaSpaceData> mediaSpaces()
{
    const Peers& peers = currentPeers();
    return peers.mediaSpaces ? peers.mediaSpaces() : Storage::Server::instance().mediaSpaces();
}

bool mayDeleteAllFiles()
{
    const Peers& peers = currentPeers();
    return peers.mayDeleteAllFiles ? peers.mayDeleteAllFiles()
                                   : Admin::Server::instance().userHasFeature(Quarn::FeatureDeleteAllFiles);
}

void reportFailure(const QString& text)
{
    const Peers& peers = currentPeers();
    if (peers.reportFailure) {
        peers.reportFailure(text);
        return;
    }
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QCoreApplication::translate("AssetDelete", "Not deleted"));
    box.setAccessibleName(box.windowTitle());
    // The text may hold names or messages from elsewhere; as plain text they are not read as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.exec();
}

} // namespace AssetDelete

namespace AssetDelete {

QList<Util::ServerInfo> mountPointServers()
{
    const Peers& peers = currentPeers();
    return peers.mountPointServers ? peers.mountPointServers() : Trelm::Server::instance().servers();
}

} // namespace AssetDelete

namespace AssetDelete {

bool confirm(const QString& summary)
{
    const Peers& peers = currentPeers();
    if (peers.confirm)
        return peers.confirm(summary);
    QMessageBox box(QMessageBox::Question, QObject::tr("Delete"), summary, QMessageBox::Yes | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QString());
    // Closing the box or pressing Escape counts as its Cancel button, so nothing but a clear Yes
    // confirms.
    return box.exec() == QMessageBox::Yes;
}

} // namespace AssetDelete
