#pragma once

namespace DevicesStartUp {

// Makes the process-wide devices monitor on the main thread (drives present now and the folders of
// "fakedevices" become devices) and installs the card-aware metadata provider into the asset-data
// generator, so that its worker threads never make the monitor themselves. Call once the asset
// register and its generator exist, before clips are generated.
void start();

} // namespace DevicesStartUp
