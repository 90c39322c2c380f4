#include "core/binary/Section.h"

#include "core/logging/CoreLogging.h"

#include <climits>

namespace Binary {

int Section::intSize() const
{
    if (m_length < 0 || m_length > INT_MAX) {
        qCWarning(Core::lcBinary) << "Binary::Section::intSize - out of range" << m_length;
        return 0;
    }
    return int(m_length);
}

} // namespace Binary

QDebug operator<<(QDebug debug, const Binary::Section& section)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << QStringLiteral("@ 0x%1 bytes %2").arg(section.start(), 0, 16).arg(section.length());
    return debug;
}
