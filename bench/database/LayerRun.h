#pragma once

#include <QtCore/QString>

// What one run of clips took.
struct RunResult
{
    double seconds = 0;
    qint64 statements = 0;
    int failures = 0;

    RunResult& operator+=(const RunResult& other)
    {
        seconds += other.seconds;
        statements += other.statements;
        failures += other.failures;
        return *this;
    }
};

// Clips "<tag>-<first>" onwards created through the database layer with their file, asset, essences,
// metadata and capture, each read back at once (the asset, the file, the clip by name and by file).
RunResult runLayer(const QString& tag, int first, int count);

// The statements of one clip, as the layer logs them.
void traceLayer(const QString& tag);
