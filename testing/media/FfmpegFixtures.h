#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Testing::FfmpegFixtures {

// Runs the ffmpeg tool with `arguments` (inputs and options) writing `path`; false, with the
// tool's messages in `error`, when that fails.
bool make(const QString& path, const QStringList& arguments, QString* error);

// Inputs the fixtures use: a short test picture and a short tone.
QStringList videoInput(const QString& size = QStringLiteral("64x48"));
QStringList audioInput();

} // namespace Testing::FfmpegFixtures
