/*
 * Turns the exception type name in a failed reply into a throw of the matching C++ class.
 */
#include "rpc/ingest/IngestExceptions.h"

namespace iingest {

void throwException(const QString& typeName, const QString& message)
{
    using QRPC::raiseException;
    // Each entry pairs a name as sent by the server with the function raising that class, so a new
    // exception needs an entry here besides its declaration in the header. As throwException is
    // declared noreturn, this call must also throw for a name that isn't listed.
    QRPC::throwRemoteException(typeName, message,
                               {{"ControlException", &raiseException<ControlException>},
                                {"ModuleException", &raiseException<ModuleException>},
                                {"PluginException", &raiseException<PluginException>},
                                {"ConfigurationException", &raiseException<ConfigurationException>},
                                {"ConnectionException", &raiseException<ConnectionException>},
                                {"DirectoryListingException", &raiseException<DirectoryListingException>},
                                {"DirectoryCreationException", &raiseException<DirectoryCreationException>},
                                {"MountException", &raiseException<MountException>},
                                {"SourceException", &raiseException<SourceException>},
                                {"LoginException", &raiseException<LoginException>}});
}

} // namespace iingest
