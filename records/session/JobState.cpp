#include "records/session/JobState.h"

#include <QtCore/QDebug>
#include <QtCore/QMap>

namespace Records::JobStateTexts {

const QMap<int, QString>& texts()
{
    static const QMap<int, QString> table{
        {JobConfiguring, QStringLiteral("configuring")}, {JobConfigured, QStringLiteral("configured")},
        {JobPending, QStringLiteral("pending")},         {JobInProgress, QStringLiteral("in progress")},
        {JobComplete, QStringLiteral("complete")},       {JobFailed, QStringLiteral("failed")},
        {JobStopped, QStringLiteral("stopped")},         {JobPaused, QStringLiteral("paused")},
        {JobStopping, QStringLiteral("stopping")},       {JobAnyState, QStringLiteral("any state")},
    };
    return table;
}

struct Registration
{
    Registration()
    {
        qRegisterMetaType<JobState>("JobState");
        qRegisterMetaType<JobStates>("JobStates");
        qRegisterMetaTypeStreamOperators<JobState>("JobState");
        qRegisterMetaTypeStreamOperators<JobStates>("JobStates");
    }
};
const Registration registration;

} // namespace Records::JobStateTexts

QString jobStateToString(JobState state)
{
    return Records::JobStateTexts::texts().value(state, QStringLiteral("invalid"));
}

JobState jobStateFromString(const QString& text)
{
    return JobState(Records::JobStateTexts::texts().key(text, JobStateNone));
}

QDebug operator<<(QDebug debug, JobState state)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << "Job state:" << jobStateToString(state);
    return debug;
}
