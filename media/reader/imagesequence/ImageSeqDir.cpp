// Image sequences: a folder whose files are named <anything><frame number>.<extension>, one still
// image per frame. Only the names are read here; the images are loaded frame by frame when played.
#include "media/reader/imagesequence/ImageSeqDir.h"

#include "media/reader/ReaderLogging.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace Media {

namespace {

constexpr int MinimumDetectedFiles = 9;
constexpr int MinimumScannedFiles = 5;
// Longer digit runs could not hold a frame number; such a name ends the scan.
constexpr int MaximumFrameDigits = 18;

QStringList filesMatching(const QDir& dir, const QString& filter)
{
    return dir.entryList({filter}, QDir::Files, QDir::Unsorted);
}

// At least nine in ten of the folder's files must belong to the sequence.
bool mostFilesBelong(const QDir& dir, int candidates)
{
    const int all = filesMatching(dir, QStringLiteral("*")).size();
    if (candidates >= all * 9 / 10)
        return true;
    qCDebug(lcReader) << " - only" << candidates << "of" << all
                      << "were the same format - not an image sequence folder";
    return false;
}

// The digits right before the name's last dot; -1 without any, or with too many to be a number.
qint64 frameNumberOf(const QString& name)
{
    int end = name.lastIndexOf(QLatin1Char('.'));
    if (end < 0)
        end = name.size();
    int start = end;
    while (start > 0 && name.at(start - 1).isDigit() && name.at(start - 1).unicode() < 128)
        --start;
    if (start == end || end - start > MaximumFrameDigits)
        return -1;
    return name.midRef(start, end - start).toLongLong();
}

} // namespace

void ImageSeqDir::sortFrameNames(QStringList& names)
{
    std::vector<std::pair<qint64, int>> keys;
    keys.reserve(size_t(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        const qint64 number = frameNumberOf(names.at(i));
        keys.emplace_back(number < 0 ? std::numeric_limits<qint64>::max() : number, i);
    }
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return names.at(a.second) < names.at(b.second);
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const auto& key : keys)
        sorted << names.at(key.second);
    names = sorted;
}

ImageSeqDir::ImageSeqDir(const FileType& type, const QDir& dir)
    : m_dir(dir)
{
    scan(type);
}

ImageSeqDir::ImageSeqDir(const QDir& dir)
    : m_dir(dir)
{
    const QStringList candidates = filesMatching(dir, QStringLiteral("*[0-9]*.*"));
    if (candidates.size() < MinimumScannedFiles || !mostFilesBelong(dir, candidates.size()))
        return;
    if (candidates.size() < MinimumDetectedFiles)
        return;
    for (int i = 0; i < MinimumDetectedFiles; ++i) {
        const FileType type = FileType::fromPathSuffix(candidates.at(i));
        if (type.isImage()) {
            scan(type);
            return;
        }
    }
}

ImageSeqDir::~ImageSeqDir() = default;

QString ImageSeqDir::filePath(int index) const
{
    if (index < 0 || index >= m_files.size()) {
        qCWarning(lcReader) << "ImageSeqDir:: index out of range" << index << "of" << m_files.size() << "in"
                            << m_dir.absolutePath();
        return {};
    }
    return m_dir.absoluteFilePath(m_files.at(index));
}

bool ImageSeqDir::scan(const FileType& type)
{
    qCDebug(lcReader) << "ImageSeqDir:" << m_dir.absolutePath() << type.name();
    QString extension;
    QStringList candidates;
    for (const QString& suffix : type.suffixes()) {
        if (suffix.isEmpty())
            continue;
        candidates = filesMatching(m_dir, QStringLiteral("*.%1").arg(suffix));
        if (!candidates.isEmpty()) {
            extension = suffix;
            break;
        }
    }
    if (candidates.size() < MinimumScannedFiles) {
        qCDebug(lcReader) << " - only" << candidates.size() << "files.  too short to be an image sequence";
        m_problem = QStringLiteral("only %1 files of the type").arg(candidates.size());
        return false;
    }
    if (!mostFilesBelong(m_dir, candidates.size())) {
        m_problem = QStringLiteral("fewer than nine in ten of the folder's files are .%1 files").arg(extension);
        return false;
    }
    sortFrameNames(candidates);

    // The lazy head leaves the whole run of digits before the extension to the number.
    const QRegularExpression pattern(QStringLiteral("^.*?([0-9]*)\\.%1$").arg(QRegularExpression::escape(extension)),
                                     QRegularExpression::CaseInsensitiveOption);
    qint64 previous = 0;
    bool gapSeen = false;
    for (int i = 0; i < candidates.size(); ++i) {
        const QRegularExpressionMatch match = pattern.match(candidates.at(i));
        const QString digits = match.captured(1);
        if (!match.hasMatch() || digits.size() > MaximumFrameDigits) {
            qCDebug(lcReader) << " - unexpected file" << candidates.at(i);
            m_problem = QStringLiteral("unexpected file %1").arg(candidates.at(i));
            return false;
        }
        const qint64 number = digits.isEmpty() ? 0 : digits.toLongLong();
        if (i == 0)
            m_firstNumber = number;
        if (i > 0 && number != previous + 1 && !gapSeen) {
            // Frames follow the files in order whatever their numbers: the files after a gap are
            // the rest of the run, as the folder's other readers take them.
            gapSeen = true;
            qCDebug(lcReader) << " - break in image sequence.  went from" << previous << "to" << number;
            qCWarning(lcReader).noquote()
                << "ImageSeqDir::scan: gap in the numbering from" << previous << "to" << number << "in"
                << m_dir.absolutePath() << "- the frames run on with" << candidates.at(i);
        }
        previous = number;
    }
    m_files = candidates;
    m_fileType = type;
    return true;
}

} // namespace Media
