#include "core/logging/HexDump.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>

namespace Core {

QStringList hexDumpLines(const QByteArray& bytes, int perLine, const QString& title)
{
    if (perLine <= 0 || perLine >= bytes.size())
        perLine = 16;
    const QString blankTitle(title.size(), QLatin1Char(' '));
    QStringList lines;
    for (int offset = 0; offset < bytes.size(); offset += perLine) {
        QString line = offset == 0 ? title : blankTitle;
        line += QString::asprintf("%02d - ", offset);
        QString characters;
        for (int i = 0; i < perLine; ++i) {
            if (offset + i < bytes.size()) {
                const auto byte = static_cast<unsigned char>(bytes.at(offset + i));
                line += QString::asprintf("%02x ", byte);
                characters += byte < 32 || byte > 126 ? QLatin1Char('.') : QLatin1Char(char(byte));
            } else {
                line += QStringLiteral("   ");
            }
        }
        lines.append(line + characters);
    }
    return lines;
}

} // namespace Core

void hexDump(const QByteArray& bytes, int perLine, const QString& title)
{
    for (const QString& line : Core::hexDumpLines(bytes, perLine, title))
        qCDebug(Core::lcLogging).noquote() << line;
}
