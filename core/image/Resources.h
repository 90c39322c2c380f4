#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QResource>

// The bytes of a resource, uncompressed when it is stored compressed; empty, with a warning, for
// an invalid resource.
QByteArray getResourceData(const QResource& resource);
