#pragma once

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>

// Hands out the folders below a root one at a time (never the root itself). A folder is listed
// only when the ones handed out so far run out, so a caller can keep the walk out of a folder
// with skip() right after receiving it. Hidden folders are included; a folder reached again through
// a link is handed out but not entered twice.
class DirWalker : public QObject
{
    Q_OBJECT

public:
    // Folders named in skipNames (case-sensitive), and always "resource.frk", "Thumbs.db" and
    // "__MACOSX", are handed out but not entered.
    explicit DirWalker(const QDir& root, const QStringList& skipNames = {}, QObject* parent = nullptr);
    ~DirWalker() override;

    bool hasNext() const;
    // The absolute path of the next folder; empty when none is left.
    QString next();
    // Nothing at or below path is handed out or entered from now on.
    void skip(const QString& path);

private:
    class DirWalkerPrivate;
    std::unique_ptr<DirWalkerPrivate> d;
};
