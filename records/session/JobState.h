#pragma once

#include <QtCore/QDataStream>
#include <QtCore/QFlags>
#include <QtCore/QMetaType>
#include <QtCore/QString>

class QDebug;

// The state of a server job; single bits, so that sets of states serve as filters.
enum JobState : int {
    JobStateNone = 0,
    JobConfiguring = 1,
    JobConfigured = 2,
    JobPending = 4,
    JobInProgress = 8,
    JobComplete = 16,
    JobFailed = 32,
    JobStopped = 64,
    JobPaused = 128,
    JobStopping = 256,
    JobAnyState = 511
};
Q_DECLARE_FLAGS(JobStates, JobState)
Q_DECLARE_OPERATORS_FOR_FLAGS(JobStates)

// The wire text ("in progress"); "invalid" for 0 and any value not in the table.
QString jobStateToString(JobState state);
// Exact comparison; any other text, "invalid" included, gives 0.
JobState jobStateFromString(const QString& text);

QDebug operator<<(QDebug debug, JobState state);

Q_DECLARE_METATYPE(JobState)
Q_DECLARE_METATYPE(JobStates)
