// Sidecar import speed: a CatDV file of N clips (1 000, 5 000, 10 000) read for N targets through a
// mapping of ten fields and through the fixed CatDV importer, each in a child process so its time
// and peak memory are its own, against /usr/bin/python3 with lxml parsing the same file and doing
// the same ten lookups per clip. Usage: sidecar_bench [N[:fixed]...] (":fixed" leaves out the mapping
// reader); sidecar_bench --run mapping|fixed N file.

#include "assetio/sidecar/MetaDataImport.h"
#include "assetio/sidecar/MetaDataImporters.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Entry u belongs to element USER(u+1): catDVFile writes it as that element's name attribute and
// tenFieldMapping uses it as the custom field's name. The loops over it stop at a literal 6 and
// the lxml script reads USER1 to USER6, so all of them change together.
const char* const userFields[] = {"Location", "Director", "Camera", "Lens", "Mood", "Weather"};

// Clips count from 1, as the targets in runOne and the INDEX lookups of the lxml script do. Values
// follow from the index: clip 53 gets SCENE 3 (53 % 50), TAKE 4 (53 % 7) and TAPE T53.
QByteArray catDVFile(int clips)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<CATALOG><CLIPS>\n";
    for (int i = 1; i <= clips; ++i) {
        xml += QStringLiteral("<CLIP INDEX=\"%1\"><NAME>clip%1.mov</NAME><NOTES>notes %1</NOTES><SCENE>%2</SCENE>"
                              "<TAKE>%3</TAKE><TAPE>T%1</TAPE>")
                   .arg(i)
                   .arg(i % 50)
                   .arg(i % 7)
                   .toUtf8();
        for (int u = 0; u < 6; ++u)
            xml += QStringLiteral("<USER%1 name=\"%2\">value %3</USER%1>")
                       .arg(u + 1)
                       .arg(userFields[u])
                       .arg(i)
                       .toUtf8();
        // The same string as the target's name in runOne.
        xml += QStringLiteral("<MEDIAPATH>/media/clip%1.mov</MEDIAPATH></CLIP>\n").arg(i).toUtf8();
    }
    return xml + "</CLIPS></CATALOG>\n";
}

// Four elements go to built-in fields and six to custom ones. They are the ten elements the lxml
// script looks up, so both sides do matching work.
Quarn::MetadataMapping tenFieldMapping()
{
    QList<Quarn::MetadataFieldMapping> fields;
    const QList<QPair<QString, Search::Field>> fixed{
        {"NOTES", Search::COMMENTS}, {"SCENE", Search::SCENE}, {"TAKE", Search::TAKE}, {"TAPE", Search::TAPE}};
    for (const auto& f : fixed) {
        Quarn::MetadataFieldMapping mapping;
        mapping.setMatchCriteria(QStringLiteral("/CATALOG/CLIPS/CLIP/") + f.first);
        mapping.setFixedField(f.second);
        fields.append(mapping);
    }
    for (int u = 0; u < 6; ++u) {
        Quarn::MetadataFieldMapping mapping;
        mapping.setMatchCriteria(QStringLiteral("/CATALOG/CLIPS/CLIP/USER%1").arg(u + 1));
        mapping.setCustomField(QString::fromLatin1(userFields[u]));
        fields.append(mapping);
    }
    Quarn::MetadataMapping mapping;
    mapping.setName(QStringLiteral("bench"));
    mapping.setBaseFormat(AssetIO::ImportExportCatDVXML);
    mapping.setFieldMappings(fields);
    return mapping;
}

// The child's side of a measurement. It prints seconds, peak memory and filled targets on one
// line, separated by single spaces because measure splits there. The exit code is 0 only when
// every target received a comment.
int runOne(const QString& mode, int clips, const QString& path)
{
    QList<AssetIO::ImportedMetaData> targets;
    for (int i = 1; i <= clips; ++i) {
        AssetIO::ImportedMetaData target;
        target.name = QStringLiteral("/media/clip%1.mov").arg(i);
        // A mapped entry keeps the target's clip record, which names it for the pairing as an asset's does.
        target.clip.metadata().setClipName(QStringLiteral("clip%1.mov").arg(i));
        targets.append(target);
    }
    QList<Quarn::CustomMetaDataFieldData> fields;
    QElapsedTimer timer;
    timer.start();
    // Loading the file and making the importer are inside the timing, as parsing is in the lxml
    // script; building the targets is not.
    const QByteArray data = AssetIO::loadSidecarFile(path);
    // Any mode other than "mapping" ends up with the importer created from the data itself, so the
    // file has to be loaded first.
    QSharedPointer<AssetIO::MetaDataImportBase> importer = mode == QLatin1String("mapping")
        ? AssetIO::createMappingImporter(tenFieldMapping())
        : AssetIO::MetaDataImportBase::create(QStringLiteral("xml"), data);
    AssetIO::runMetaDataImport(importer, data, targets, fields, AssetIO::sameAssetName);
    const double seconds = timer.nsecsElapsed() / 1e9;
    int filled = 0;
    // NOTES is the element mapped to the comment field and catDVFile gives each clip one, so a
    // full import fills as many targets as there are clips.
    for (const AssetIO::ImportedMetaData& target : targets)
        filled += target.asset.comment().isEmpty() ? 0 : 1;
    rusage usage{};
    // The peak covers the whole life of the process, so the target list built before the timer
    // counts too.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %ld %d\n", seconds, usage.ru_maxrss, filled);
    return filled == clips ? 0 : 1;
}

// Run with -c, so argv[1] is the file and argv[2] the clip count. The clock starts after the
// imports, which keeps interpreter start-up out of the time. The output has the same three columns
// as runOne prints.
const char* lxmlScript = R"(
import resource, sys, time
from lxml import etree
start = time.monotonic()
tree = etree.parse(sys.argv[1])
fields = ['NOTES', 'SCENE', 'TAKE', 'TAPE'] + ['USER%d' % u for u in range(1, 7)]
filled = 0
for i in range(1, int(sys.argv[2]) + 1):
    clip = tree.xpath('/CATALOG/CLIPS/CLIP[@INDEX=$i]', i=str(i))[0]
    values = [clip.findtext(f) for f in fields]
    filled += 1 if values[0] else 0
print('%.3f %d %d' % (time.monotonic() - start, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, filled))
)";

// Waits without a time limit. A program that prints nothing yields one empty string, which the
// caller reads as 0.
QStringList measure(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // As in the application, debug lines are off: writing them would be most of what is measured.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QStringList arguments = app.arguments().mid(1);
    // The benchmark starts itself again with --run, so this comes before any argument is taken for
    // a clip count.
    if (arguments.value(0) == QLatin1String("--run"))
        return runOne(arguments.value(1), arguments.value(2).toInt(), arguments.value(3));
    if (arguments.isEmpty())
        arguments = QStringList{"1000", "5000", "10000"};
    QTemporaryDir dir;
    std::printf("%8s %-8s %10s %10s %10s %8s\n", "clips", "reader", "seconds", "peak MB", "lxml s", "ratio");
    for (const QString& argument : qAsConst(arguments)) {
        // "10000:fixed" gives count "10000" and skips the mapping reader; plain "10000" runs both.
        const QString count = argument.section(QLatin1Char(':'), 0, 0);
        const bool fixedOnly = argument.endsWith(QLatin1String(":fixed"));
        const QString path = dir.filePath(QStringLiteral("catdv-%1.xml").arg(count));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(catDVFile(count.toInt()));
        // Closing flushes the file, which the child processes then open by its path.
        file.close();
        // Measured once per size; both readers' rows are compared with this one run.
        const QStringList lxml = measure(QStringLiteral("/usr/bin/python3"),
                                         {QStringLiteral("-c"), QString::fromUtf8(lxmlScript), path, count});
        for (const QString& mode : {QStringLiteral("fixed"), QStringLiteral("mapping")}) {
            if (fixedOnly && mode != QLatin1String("fixed"))
                continue;
            const QStringList ours = measure(app.applicationFilePath(), {QStringLiteral("--run"), mode, count, path});
            const double seconds = ours.value(0).toDouble();
            const double peer = lxml.value(0).toDouble();
            // Linux reports the peak in kilobytes, hence the division by 1024. Without a peer time
            // the ratio prints as 0.00 instead of dividing by zero.
            std::printf("%8s %-8s %10.3f %10.1f %10.3f %8.2f   (lxml peak %.1f MB)\n", qPrintable(count),
                        qPrintable(mode), seconds, ours.value(1).toDouble() / 1024, peer,
                        peer > 0 ? seconds / peer : 0.0, lxml.value(1).toDouble() / 1024);
            // Shows each row as soon as it is measured, even when the output goes to a file or
            // pipe.
            std::fflush(stdout);
        }
    }
    return 0;
}
