#pragma once

#include "media/time/FrameRate.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtXml/QDomDocument>

// One coded event of a SportsCode document: seconds, a code and labels by group.
struct SportsCodeInstance
{
    int id = 0;
    double start = 0;
    double end = 0;
    QString code;
    QMap<QString, QString> labels;
};

// The instances of one SportsCode document, in document order; none when it does not parse.
class SportsCodeDocument
{
public:
    explicit SportsCodeDocument(const QByteArray& data);

    QList<SportsCodeInstance> instances;
};

namespace AssetIO {

QList<SportsCodeInstance> readSportsCodeInstances(const QDomDocument& document);
// One entry per instance named by its code, labels as custom values by group; none for a null rate.
QList<Quarn::LogEntryData> logEntriesFromSportsCodeInstances(const SportsCodeDocument& document,
                                                             const Media::FrameRate& rate);

} // namespace AssetIO
