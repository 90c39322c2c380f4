#pragma once

#include "services/metadata/MetadataJSONClient.h"

// The one process-wide metadata client: the program makes its metadata requests on client(). Its
// credentials and time-out may be set on one thread while another makes requests.
namespace QuarnAPI {

// The process-wide client; warns (and still returns it) while no user name has been set.
Metadata::JSONClient* client();
void setCredentials(const QString& user, const QString& password);
void setTimeout(int seconds);
int timeout();
// Start-up's time-out: the setting "mediabrowser/search-timeout" in seconds, 60 unless set. A value
// outside the settings dialog's 30 to 500 seconds reads as 60, with a warning.
void setTimeoutFromSettings();
// The gateway mode of the process-wide client.
void setGatewayMode(bool gateway);

} // namespace QuarnAPI
