#pragma once

#include "media/time/Timecode.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QStringList>

// The outside references the file tests compare against: Python's csv, xml.etree and html.parser,
// xmllint and ffmpeg, run as programs.
namespace OutsideTools {

// Runs a Python script with the bytes on its standard input; its standard output, or a null array
// (with the reason in error) when it fails.
QByteArray runPython(const QString& script, const QByteArray& input, QString* error = nullptr);
// The rows Python's csv module reads from the bytes (UTF-8 with or without a byte-order mark).
QList<QStringList> pythonCsvRows(const QByteArray& bytes, const QString& delimiter, QString* error = nullptr);
// CSV text written by Python's csv module from rows (excel dialect with that delimiter, "\r\n" ends).
QByteArray pythonCsvText(const QList<QStringList>& rows, const QString& delimiter, QString* error = nullptr);
// The document as xml.etree sees it: each element as [tag, text stripped, attributes, children].
QJsonValue pythonXmlTree(const QByteArray& bytes, QString* error = nullptr);
// What html.parser reports: one line per start tag, end tag and piece of data.
QStringList pythonHtmlEvents(const QByteArray& bytes, QString* error = nullptr);
// True when xmllint --noout accepts the bytes; its complaint in error otherwise.
bool xmllintAccepts(const QByteArray& bytes, QString* error = nullptr);
// Runs ffmpeg with the arguments; false (with its output in error) when it fails.
bool runFfmpeg(const QStringList& arguments, QString* error = nullptr);

Media::FrameRate rate25();
Media::Timecode at25(int hours, int minutes, int seconds, int frames);
Media::Timecode at100(int hours, int minutes, int seconds, int frames);
Quarn::LogEntryData entry(const Media::Timecode& in, const Media::Timecode& out, const QString& name,
                          const QString& comment, const QColor& colour = QColor(), int rating = 3);

} // namespace OutsideTools
