#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMimeData>

// The item serials of a drag out of a project tree ("application/internal/item.id": a count, then
// that many 32-bit serials). Serials name items of this process only, so they are taken only from mime
// data made here: another program's drag, or another client's, carries none that this one may use.
namespace Browser::ItemSerials {

// The mime data a project model makes for its drags; what marks it as this process's own.
class ItemMimeData : public QMimeData
{
    Q_OBJECT

public:
    ItemMimeData();
    ~ItemMimeData() override;
};

QByteArray writeSerials(const QList<int>& serials);
// Stops at the first serial the data cannot give whole, keeping none of the list; a count larger
// than the bytes left is refused before anything is allocated. Warns about what it refuses.
QList<int> readSerials(const QByteArray& bytes);
// The serials of mime data made by this process; empty for any other, or when there are none.
QList<int> ownSerials(const QMimeData* data, const QString& format);

} // namespace Browser::ItemSerials
