#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace HtmlReaderTest {

// The texts of an HTML file as an outside reader (Python's html5lib) finds them, in document order,
// each stripped; one entry naming the failure when the file does not parse or the reader is missing.
QStringList html5Texts(const QString& path);

} // namespace HtmlReaderTest
