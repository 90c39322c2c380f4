#pragma once

#include "core/filetype/FileType.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>

namespace Media {

// A folder of numbered still images of one file type, played as one clip: decides whether the
// folder is such a sequence and lists its frames in order. Frame numbers in the names follow each
// other; the first may be any number. At a gap in the numbering the frames run on with the files
// after it, in order.
class ImageSeqDir
{
public:
    // Scans `dir` for a sequence of `type`.
    ImageSeqDir(const FileType& type, const QDir& dir);
    // Finds the type from the names first: at least nine numbered files, nine in ten of all files,
    // the first image type among the first nine; then scans for it.
    explicit ImageSeqDir(const QDir& dir);
    virtual ~ImageSeqDir();

    // 0, with no files and the null type, when the folder is no sequence.
    int count() const { return m_files.size(); }
    FileType fileType() const { return m_fileType; }
    const QStringList& files() const { return m_files; }
    const QDir& dir() const { return m_dir; }
    // The absolute path of frame `index`; empty, with a warning, outside 0..count()-1.
    QString filePath(int index) const;
    // The number in the first file's name (0 when it has none).
    qint64 firstNumber() const { return m_firstNumber; }
    // Why the folder is no sequence; empty when it is one.
    QString problem() const { return m_problem; }

    // Frame order: by the number just before the name's last dot ("f2.png" before "f10.png"),
    // names without one after those with one, text order between equal numbers.
    static void sortFrameNames(QStringList& names);

private:
    bool scan(const FileType& type);

    QDir m_dir;
    QStringList m_files;
    FileType m_fileType;
    qint64 m_firstNumber = 0;
    QString m_problem;
};

} // namespace Media
