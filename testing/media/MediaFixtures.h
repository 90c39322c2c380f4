#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Testing::MediaFixtures {

// The folder of the fixtures that testing/media/make-fixtures makes with ffmpeg in the build
// folder; the script runs once per process and makes only what is missing or whose recipe changed.
// Empty, with the script's messages in `error`, when it fails.
QString folder(QString* error);

// The same folder with only the fixtures `names` made, for a caller that needs a few of them without
// waiting for the whole set (the stand-in cluster at start-up); empty, with the messages, on failure.
QString folderWith(const QStringList& names, QString* error);

// Runs a script that makes fixtures with ffmpeg, the folder as its argument; the empty text, else what
// went wrong with the script's messages.
QString runMakeScript(const QString& script, const QString& folder, int timeoutMs);

// A fixture's path in that folder.
QString path(const QString& name);

// What the ffmpeg tool writes to its standard output for `arguments` (inputs and options, output
// "-" added); empty with the tool's messages in `error` when it fails.
QByteArray ffmpegOutput(const QStringList& arguments, QString* error);

// What the ffmpeg tool makes of each of `inputs` on its own with the same output `options`, in one run
// of the tool: starting it costs far more than decoding a small fixture. Empty, with the tool's
// messages in `error`, when it fails.
QList<QByteArray> ffmpegOutputs(const QStringList& inputs, const QStringList& options, QString* error);

// The samples of a 16-bit wave file (its "data" chunk, after the RIFF header and any chunks before it);
// empty when it cannot be read.
QByteArray waveSamples(const QString& path);

// ffprobe's description of the first stream of a file (the JSON of -show_streams); empty on failure.
QJsonObject probeStream(const QString& file);

} // namespace Testing::MediaFixtures
