#pragma once

#include <QtCore/QDir>
#include <QtCore/QString>

#include <memory>

class QFile;

namespace Core {

// Free names in one folder, numbered as findNextFreeFilename numbers them ("base.suffix", else
// "base-n.suffix" with n one above the highest used). Made for many names in a row, as one drag of
// many clips writes into the temporary folder: the folder is listed once (Listing::Whole) and each
// name handed out joins that list, instead of a listing per name. Each file is created exclusively,
// so a file that another process made after the listing is never overwritten: that clash lists the
// folder afresh and tries again. With Qt::CaseInsensitive a name is taken when any entry equals it
// without regard to case. One thread at a time.
class FreeFileNames
{
public:
    enum class Listing {
        // The whole folder, once, at the first name; for many names in a row.
        Whole,
        // The entries starting with the base, at every name; for one name in a large folder.
        StartingWithBase,
    };

    FreeFileNames(const QDir& folder, Qt::CaseSensitivity caseSensitivity, Listing listing = Listing::Whole);
    ~FreeFileNames();
    FreeFileNames(const FreeFileNames&) = delete;
    FreeFileNames& operator=(const FreeFileNames&) = delete;

    // The folder's absolute path.
    QString folderPath() const;

    // A free name, its file created empty. With file, the file is left open on it for writing (never
    // through a link or an existing file) when the name was made; else it is closed. The bad names
    // findNextFreeFilename refuses give an empty name with a warning, as does a folder that stays
    // full. When the file cannot be created (a missing folder, no permission) the name is returned all
    // the same, file is not open, and the caller's own open reports the failure.
    QString create(const QString& base, const QString& suffix, QFile* file = nullptr);

private:
    class FreeFileNamesPrivate;
    std::unique_ptr<FreeFileNamesPrivate> d;
};

} // namespace Core
