#pragma once

#include "assets/asset/AssetPtr.h"
#include "assets/entry/AssetEntry.h"
#include "media/time/FrameRate.h"
#include "records/clip/ClipData.h"
#include "services/messages/SystemMessageHandlerInterface.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInCustomMetadata.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QStringList>

#include <optional>

class QWidget;
class SystemMessageHandler;

#include <functional>
#include <memory>

namespace BrowserTest {

// For its lifetime: the process-wide metadata client talks to the stand-in (retry pauses skipped), and the
// asset register exists without generating (the tests' assets come from records).
class MetadataServiceScope
{
public:
    explicit MetadataServiceScope(const Testing::StandInMetadataService& standIn);
    ~MetadataServiceScope();
    MetadataServiceScope(const MetadataServiceScope&) = delete;
    MetadataServiceScope& operator=(const MetadataServiceScope&) = delete;

private:
    std::function<void(int)> m_previousSleep;
    std::optional<Testing::ServicePlacement> m_placement;
};

// What the detail panels and the bulk dialog talk to: a temporary settings file, the asset register
// with a stand-in metadata service (its custom-metadata side included) behind the process-wide
// metadata client, and the process-wide admin session logged in to a stand-in admin server as
// "editor" (with "update_all_meta_data") or "viewer" (without).
class MetaDataPanelsFixture
{
public:
    MetaDataPanelsFixture();
    ~MetaDataPanelsFixture();
    MetaDataPanelsFixture(const MetaDataPanelsFixture&) = delete;
    MetaDataPanelsFixture& operator=(const MetaDataPanelsFixture&) = delete;

    // Logs the process-wide admin session in as that user; false when it could not.
    bool loginAs(const QString& user);
    // Every PUT body the stand-in received, as putBodies reads them.
    QStringList putBodies() const;

    Testing::TemporarySettings settings;
    Testing::StandInMetadataService standIn;
    Testing::StandInCustomMetadata custom{standIn};
    Testing::StandInAdminServer admin;

private:
    MetadataServiceScope m_scope{standIn};
};

// Every PUT body the service received as Python's json module reads it, keys sorted, one compact text each.
QStringList putBodies(const Testing::StandInMetadataService& service);
// The targets (path and query) of the requests of that method the service received, in order.
QStringList requestTargets(const Testing::StandInMetadataService& service, const QByteArray& method);

// One statement through the mariadb command-line client against the test server; its rows as
// tab-separated lines.
QStringList mariadbRows(const QString& statement);

// Hears the system messages posted on the broker; claims the collection messages.
class HeardMessages : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    using SystemMessageHandlerInterface::handleMessage;
    bool handleMessage(const QString& subject, const QVariant& value) override;

    // The payload of the last message of the subject; empty when none came.
    QVariantMap last(const QString& subject) const;

    QStringList subjects;
    QList<QVariantMap> values;
};

// Points the process-wide poster and the receiver at the test broker, adds heard to the receiver and
// waits until a probe posted comes back; false without a broker or when none came back in 20 s.
bool hearSystemMessages(SystemMessageHandler& receiving, HeardMessages& heard);

// Points this thread's database connection of that name at the test MariaDB server; false without one.
bool useTestDatabase(const QString& connectionName);

// A live file of the id, its asset id the id + 1000, its comment "file note".
AssetEntry metaDataTestFile(int id);

// With RIZIVE_PANEL_SHOTS naming a folder, saves a picture of the widget in the program's look (its style
// and style sheet, put back afterwards) there as <name>.png; otherwise nothing.
void savePanelShot(QWidget* widget, const QString& name);

// Two audio essences of 24 bits at 48 kHz.
QList<QPair<int, int>> stereo48k();

// The parts a clip record of the tests may have.
struct ClipShape
{
    int width = 1920;
    int height = 1080;
    Media::FrameRate rate = Media::FrameRate(25, 1, false);
    bool video = true;
    // Bit depth and sample rate of each audio essence.
    QList<QPair<int, int>> audio = stereo48k();
    int dataEssences = 0;
    QString compression = QStringLiteral("pcm_s24le");
    // The asset id; Testing::ClipIds::asset of the clip id when 0.
    int assetId = 0;
};

// A live clip of the id made from a record of the shape: clip name "clip<id>", scene "1", take "2",
// tape "T1", project "P", comment "note", starting at 10:00:00:00 and 250 frames long.
Quarn::ClipPtr metaDataTestClip(int id, const ClipShape& shape = ClipShape());

} // namespace BrowserTest

Q_DECLARE_METATYPE(BrowserTest::ClipShape)
