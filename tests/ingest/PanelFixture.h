#pragma once

#include "CaptureFixture.h"
#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QList>

#include <memory>

namespace IngestTesting {

// Channel 1 of the stand-in cluster taken for the panels: the demo user may use the given sources, the
// channel records "XDCAM HD 50" (MXF Op1a and QuickTime) and "ProRes 422" (allowed through the MariaDB
// peer's codec table), on the media space "News" with the given disk figures, output 0 set to the first
// format. The settings go to a file of the channel fixture's own.
struct PanelFixture
{
    CaptureFixture capture;
    std::unique_ptr<Ingest::CaptureConfiguration> channel;
    Quarn::MediaSpaceData news;
    // The name "news" is made with; set before start.
    QString spaceName = QStringLiteral("News");
    // The structure "news" is made with (Quarn::MediaSpaceData::StructureType); set before start.
    int spaceStructure = Quarn::MediaSpaceData::StructureInvalid;
    QList<Ingest::OutputFormat> formats;

    ~PanelFixture();
    // False when a peer is missing or the channel does not bind and take.
    bool start(const QList<Ingest::Source>& sources, const DiskInfo& disk = DiskInfo(1ull << 40, 1ull << 30));
};

// A source of the stand-in with a picture format (the first of the encoding's formats) at the rate.
Ingest::Source panelSource(const QString& uuid, const QString& device, int number, const Media::Encoding& encoding,
                           int routerOutput = -1, const Media::FrameRate& rate = Media::FrameRate(25, 1, false));

} // namespace IngestTesting
