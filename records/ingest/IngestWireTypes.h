#pragma once

#include "media/format/FrameFormat.h"
#include "media/time/Timecode.h"
#include "records/ingest/IngestEnums.h"
#include "records/session/JobState.h"
#include "records/session/TimeInterval.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>

// Values of the ingest, automation and admin servers' binary RPC. What their texts and numbers mean
// is the servers' business; the client carries them.
namespace Ingest {

// A capture job of an ingest server: which sources it records from, for whom, its type and state.
struct JobDescription
{
    QUuid jobID;
    QList<QUuid> sourceIDs;
    int channelID = -1;
    QString user;
    JobType jobType = JobTypeNone;
    JobState jobState = JobStateNone;
    int number = -1;
};
using JobDescriptionList = QList<JobDescription>;

// A source in use, and by whom.
struct AcquiredSource
{
    QString name;
    int channelID = -1;
    QUuid sourceID;
    int use = SourceUseNone;
};
using AcquiredSourceList = QList<AcquiredSource>;

// The nested block of an ingest source description.
struct SourceAuxRecord
{
    int number = 0;
    QString texts[3];
    Media::FrameFormat frameFormat;
    QUuid uuid;
};

} // namespace Ingest

struct CaptureDescription
{
    QStringList texts;
    QUuid firstUuid;
    int firstNumber = -1;
    QUuid secondUuid;
    int secondNumber = -1;
    QString text;
    Media::Timecode timecode;
};

struct AutomationMessage
{
    QString firstText;
    int number = 42;
    QUuid uuids[4];
    QDateTime time = QDateTime::currentDateTime();
    int secondNumber = 0;
    QString secondText;
};

// The admin server's proxy management configuration; read only.
struct ProxyManagementConfig
{
    bool flags[6] = {false, false, false, false, false, false};
    int number = 0;
    bool seventhFlag = false;
    QStringList texts;
    bool eighthFlag = false;
    QTime time;
    QDate date;
    TimeInterval repeatInterval;
    bool ninthFlag = false;
};

QDataStream& operator<<(QDataStream& stream, const Ingest::JobDescription& value);
QDataStream& operator>>(QDataStream& stream, Ingest::JobDescription& value);
QDataStream& operator<<(QDataStream& stream, const Ingest::JobDescriptionList& list);
QDataStream& operator>>(QDataStream& stream, Ingest::JobDescriptionList& list);
QDataStream& operator<<(QDataStream& stream, const Ingest::AcquiredSource& value);
QDataStream& operator>>(QDataStream& stream, Ingest::AcquiredSource& value);
QDataStream& operator<<(QDataStream& stream, const Ingest::AcquiredSourceList& list);
QDataStream& operator>>(QDataStream& stream, Ingest::AcquiredSourceList& list);
QDataStream& operator<<(QDataStream& stream, const CaptureDescription& value);
QDataStream& operator>>(QDataStream& stream, CaptureDescription& value);
QDataStream& operator<<(QDataStream& stream, const AutomationMessage& value);
QDataStream& operator>>(QDataStream& stream, AutomationMessage& value);
QDataStream& operator>>(QDataStream& stream, ProxyManagementConfig& value);

Q_DECLARE_METATYPE(Ingest::JobDescription)
Q_DECLARE_METATYPE(Ingest::JobDescriptionList)
Q_DECLARE_METATYPE(Ingest::AcquiredSource)
Q_DECLARE_METATYPE(Ingest::AcquiredSourceList)
Q_DECLARE_METATYPE(CaptureDescription)
Q_DECLARE_METATYPE(AutomationMessage)
