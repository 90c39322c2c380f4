/*
 * Runs a short html5lib script in a child process and returns the lines it prints as a list.
 */
#include "HtmlReader.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QProcess>

namespace HtmlReaderTest {

QStringList html5Texts(const QString& path)
{
    // Debian's html5lib lives with the system's interpreter, whatever python3 the PATH finds first.
    QProcess python;
    // The path is passed as an argument of its own and arrives as sys.argv[1], so spaces or quotes
    // in it need no escaping.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import html5lib, sys\n"
                                 "with open(sys.argv[1], 'rb') as f:\n"
                                 "    doc = html5lib.parse(f, namespaceHTMLElements=False)\n"
                                 "for t in doc.itertext():\n"
                                 "    if t.strip():\n"
                                 "        print(t.strip())\n"),
                  path});
    // waitForFinished also returns false when the process could not start. The end of the error
    // output is kept because a Python traceback names the exception last.
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return {QStringLiteral("html5lib could not read the file: ")
                + QString::fromUtf8(python.readAllStandardError().right(300))};
    // strip() trims only the ends, so a text with line breaks inside gives several entries.
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace HtmlReaderTest
