// Delimited text: schedules and lists imported from files.
#include "FuzzSupport.h"
#include "core/text/CSVReader.h"

FUZZ_TARGET(csv)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    static const QChar separators[] = {QChar(), QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    const QChar separator = separators[input.choice(4)];
    const QString heading = QString::fromUtf8(input.field());
    CSVReader reader(input.rest(), separator);
    const QList<CSVReader::Line> lines = reader.lines();
    reader.errors();
    reader.matchHeadings({heading, QStringLiteral("Name"), QStringLiteral("Timecode In")});
    for (const CSVReader::Line& line : lines)
        reader.value(heading, line);
    CSVReader::containsHeading(lines, heading);
    // What is written out must read back without harm.
    const CSVReader again(reader.toByteArray(true), reader.separator());
    again.lines();
    return 0;
}
