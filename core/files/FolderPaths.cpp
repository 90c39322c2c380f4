#include "core/files/FolderPaths.h"

#include "core/files/FileNames.h"

namespace Util {

QString cleanFolderPath(const QString& path)
{
    QString cleaned = path.trimmed();
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    cleaned = replaceReservedNameCharacters(cleaned);
    for (int i = 0; i < cleaned.size(); ++i) {
        if (cleaned.at(i) == QLatin1Char('~') && (i == 0 || cleaned.at(i - 1) == QLatin1Char('/')))
            cleaned[i] = QLatin1Char('-');
    }
    int first = 0;
    while (first < cleaned.size() && cleaned.at(first) == QLatin1Char('/'))
        ++first;
    int last = cleaned.size();
    while (last > first && cleaned.at(last - 1) == QLatin1Char('/'))
        --last;
    cleaned = cleaned.mid(first, last - first);
    if (!cleaned.isEmpty())
        cleaned.append(QLatin1Char('/'));
    return cleaned;
}

} // namespace Util
