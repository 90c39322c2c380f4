/*
 * Runs a short Python script that parses the document with lxml and prints one JSON object, then
 * turns that object into an outline. The document goes in through standard input and the answer
 * comes back through standard output, holding either the elements or the parser's refusal.
 */
#include "testing/LxmlOutline.h"

#include "testing/SystemPython.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

namespace Testing {

LxmlOutline lxmlOutline(const QByteArray& document)
{
    LxmlOutline outline;
    QProcess python;
    // Entities stay unexpanded and nothing is fetched from the network, so the result depends on
    // the document's bytes alone. A syntax error is caught and printed as a normal answer with
    // exit code 0.
    python.start(systemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys\n"
                                 "from lxml import etree\n"
                                 "parser = etree.XMLParser(resolve_entities=False, no_network=True)\n"
                                 "try:\n"
                                 "    root = etree.fromstring(sys.stdin.buffer.read(), parser)\n"
                                 "except etree.XMLSyntaxError as error:\n"
                                 "    print(json.dumps({'refusal': str(error)}))\n"
                                 "else:\n"
                                 "    print(json.dumps({'elements': [[e.tag, ''.join(e.itertext()), dict(e.attrib)]\n"
                                 "                                   for e in root.iter(etree.Element)]}))\n")});
    if (!python.waitForStarted()) {
        outline.refusal = QStringLiteral("python3 did not start");
        return outline;
    }
    python.write(document);
    // The script reads to the end of its input; without the close it would wait for more.
    python.closeWriteChannel();
    // Waits 30 s at most, the default. A script still running then has printed nothing, and the
    // empty answer becomes a refusal below.
    python.waitForFinished();
    const QJsonObject answer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    if (python.exitCode() != 0 || answer.isEmpty()) {
        outline.refusal = QStringLiteral("lxml did not answer: ") + QString::fromUtf8(python.readAllStandardError());
        return outline;
    }
    if (answer.contains(QStringLiteral("refusal"))) {
        outline.refusal = answer.value(QStringLiteral("refusal")).toString();
        return outline;
    }
    outline.read = true;
    // For <a x="1">b<c>d</c></a> the entries are a with text "bd" and x = "1", then c with text
    // "d" and no attributes.
    for (const QJsonValue& value : answer.value(QStringLiteral("elements")).toArray()) {
        const QJsonArray fields = value.toArray();
        LxmlOutline::Element element;
        element.name = fields.at(0).toString();
        element.text = fields.at(1).toString();
        const QJsonObject attributes = fields.at(2).toObject();
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            element.attributes.insert(it.key(), it.value().toString());
        outline.elements.append(element);
    }
    return outline;
}

} // namespace Testing
