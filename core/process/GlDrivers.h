#pragma once

namespace Core {

// Mesa unloads its GL driver when the application closes its X connection, before the leak check at
// exit, which then cannot name the driver's module for the state the driver keeps for the life of the
// process (fuzz/lsan.supp suppresses it by that module). Keeps every GL driver loaded now until the
// process ends; call it before the application object goes. Nothing else of the process changes.
void keepGlDriversLoaded();

} // namespace Core
