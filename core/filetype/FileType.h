#pragma once

#include <QtCore/QDebug>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QFileInfo;

// One of the closed list of file types the program knows: a container or still-image format, or a
// kind of file that only content can decide. The default value is the null type. Two types are
// equal when their names are.
class FileType
{
public:
    FileType() = default;

    bool isNull() const { return m_definition == nullptr; }
    // Empty for the null type.
    QString name() const;
    // The name first, then the further suffixes the type was registered with; the null type answers
    // a list holding the empty text.
    QStringList suffixes() const;

    // A suffix that several containers share, so that only the content tells them apart: the null
    // type, the generic MPEG suffix types, "snd" and the generic "mxf".
    bool isAmbiguous() const;
    // The types whose container must be decided from the file's content.
    bool needsContentCheck() const;
    bool isImage() const;
    // Camera-raw still images.
    bool isRawImage() const;
    bool isMedia() const;

    bool operator==(const FileType& other) const { return name() == other.name(); }
    bool operator!=(const FileType& other) const { return !(*this == other); }

    // The type registered for a suffix, compared without regard to case; the null type when none.
    // Warns when the suffix alone cannot tell the container.
    static FileType fromSuffix(const QString& suffix);
    // fromSuffix without its warning, for a record of a file whose container is decided from its
    // content later (a folder's listing).
    static FileType bySuffix(const QString& suffix);
    // fromSuffix of the text after the last dot of the path's file name.
    static FileType fromPathSuffix(const QString& path);
    // The type the file's suffix names (the null type without a suffix), decided by the file's
    // content when the suffix cannot tell.
    static FileType forFile(const QFileInfo& file);
    static FileType fromFileInfo(const QFileInfo& file) { return forFile(file); }

    // The file's suffix names a media type, and an MXF file is not the audio part of a clip.
    static bool isMediaFile(const QFileInfo& file);
    // The file's name marks the audio part of an MXF clip ("...A01.xxxx.mxf", "...A1.mxf").
    static bool isOpAtomAudioFile(const QFileInfo& file);

    static FileType mxf();
    static FileType mxfOp1a();
    static FileType mxfOpAtom();
    static FileType mov();
    static FileType mp4();
    static FileType avi();
    static FileType mp2ts();
    static FileType r3d();
    static FileType ari();

    struct Definition;

private:
    friend FileType fileTypeFromContent(const QFileInfo& file);
    explicit FileType(const Definition* definition)
        : m_definition(definition)
    {}
    static FileType fromName(const char* name);

    const Definition* m_definition = nullptr;
};

// The type the file's first bytes show; the null type when none is recognised.
FileType fileTypeFromContent(const QFileInfo& file);

uint qHash(const FileType& type, uint seed = 0);
// "[no filetype]" for the null type, else the name.
QDebug operator<<(QDebug debug, const FileType& type);

Q_DECLARE_METATYPE(FileType)
