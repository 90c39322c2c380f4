#pragma once

#include "ChannelFixture.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "testing/devicecontrol/StandInDeviceControl.h"

#include <memory>

namespace IngestTesting {

// The channel fixture with a router: the ingest stand-in names the device-control stand-in's router,
// which the admin stand-in names as the device-control server. Channel 1 runs on the stand-in.
struct CaptureFixture
{
    ChannelFixture channel;
    Testing::StandInDeviceControl router;

    bool start();
    Testing::StandInIngestServer& ingest() { return channel.ingest.ingest; }
    // A capture configuration of channel 1, bound to the connected stand-in; null when it does not bind.
    std::unique_ptr<Ingest::CaptureConfiguration> boundChannel();
};

// The admin stand-in allows these codecs (wrapper, name) on the channel, with their ids from the codec
// table of the MariaDB peer; false when there is no peer or a codec has no row.
bool allowChannelCodecs(Testing::StandInAdminServer& admin, int channel, const QList<QPair<Wrapper, QString>>& codecs);

// A source of the stand-in ingest server: "SDI n" style device name and number, with the router output
// that feeds it and its audio channel count.
Ingest::Source captureSource(const QString& uuidText, const QString& device, int number, int routerOutput = -1,
                             int audioChannels = 2, bool dataChannels = false);

} // namespace IngestTesting
