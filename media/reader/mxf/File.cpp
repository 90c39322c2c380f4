/*
 * Makes the parser over the caller's device and releases it.
 */
#include "media/reader/mxf/File.h"

#include <QtCore/QIODevice>

namespace Mxf {

File::File(QIODevice* device)
    : m_parser(std::make_unique<Parser>(device))
{}

File::~File() = default;

} // namespace Mxf
