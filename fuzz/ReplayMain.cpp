// Feeds each file of a target's corpus to the target once, without libFuzzer, so that the plain
// build runs every committed input as a regression test. One program holds every target:
//   fuzz_replay --target NAME [--known-open FILE] FILE_OR_FOLDER...
// Inputs named "NAME/file" in the known-open list are skipped.
#include "FuzzSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTextStream>

#include <cstdio>
#include <vector>

namespace {

// "target/file" lines; "#" starts a comment.
QSet<QString> readKnownOpen(const QString& path)
{
    QSet<QString> names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return names;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().section(QLatin1Char('#'), 0, 0).trimmed();
        if (!line.isEmpty())
            names.insert(line.section(QLatin1Char(' '), 0, 0));
    }
    return names;
}

QStringList inputFiles(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return {path};
    QStringList files;
    const QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    QString knownOpenPath;
    QString target;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--known-open") && i + 1 < argc)
            knownOpenPath = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--target") && i + 1 < argc)
            target = QString::fromLocal8Bit(argv[++i]);
        else
            paths << arg;
    }
    const Fuzz::Target* entry = Fuzz::findTarget(target.toUtf8().constData());
    if (!entry || !entry->testOneInput) {
        std::fprintf(stderr, "no fuzz target named \"%s\" in this program\n", qPrintable(target));
        return 3;
    }
    // The target's own initialiser replaces the shared one, as it does in its libFuzzer program.
    (entry->initialize ? entry->initialize : LLVMFuzzerInitialize)(&argc, &argv);
    const QSet<QString> knownOpen = readKnownOpen(knownOpenPath);

    int ran = 0;
    int skipped = 0;
    for (const QString& path : qAsConst(paths)) {
        for (const QString& file : inputFiles(path)) {
            if (knownOpen.contains(target + QLatin1Char('/') + QFileInfo(file).fileName())) {
                std::printf("known open, skipped: %s\n", qPrintable(file));
                ++skipped;
                continue;
            }
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 2;
            }
            const QByteArray bytes = in.readAll();
            // A buffer of exactly the input's size, so that a read past its end is caught.
            std::vector<uint8_t> data(bytes.begin(), bytes.end());
            std::printf("%s\n", qPrintable(file));
            std::fflush(stdout);
            entry->testOneInput(data.data(), data.size());
            ++ran;
        }
    }
    std::printf("ran %d inputs, skipped %d known open\n", ran, skipped);
    return ran > 0 ? 0 : 1;
}
