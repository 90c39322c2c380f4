#pragma once

#include <QtCore/QString>

namespace Testing {

class StandInMetadataService;

// The demo user's record on the metadata service, which the main window's user button and the user details
// dialog show: its display name and a picture that the files service serves (written into the files folder,
// when there is one). "PUT /users/<id>" keeps the fields the dialog changes, as the service does, and the
// next read of the record has them.
namespace DemoUser {

void install(StandInMetadataService& metadata, const QString& filesFolder);
// The name the demo user's picture is stored under.
QString pictureName();

} // namespace DemoUser

} // namespace Testing
