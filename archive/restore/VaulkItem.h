#pragma once

#include "archive/restore/VaulkJob.h"
#include "records/mediaspace/MediaSpaceData.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QWidget>

#include <memory>

namespace Vaulk {

// The clickable top bar of a restore row.
class VaulkItemHeader : public QFrame
{
    Q_OBJECT

public:
    explicit VaulkItemHeader(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// One restore job's row on the restore page: name, start, progress and, behind the settings
// button, its time, target media space, location and link choice. Follows the job's signals and
// writes edits back to it.
class VaulkItem : public QWidget
{
    Q_OBJECT

public:
    explicit VaulkItem(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~VaulkItem() override;

    void setJob(Vaulk::VaulkJobPtr job);
    Vaulk::VaulkJobPtr job() const;
    void setActive(bool active);
    bool isActive() const;

    // The location texts of a target media space (for the row and its tests).
    static QString defaultUserLocationForSpace(const Quarn::MediaSpaceData& space, const QString& userName,
                                               const QString& hostName);
    static QString addPrefixForSpace(const QString& text, const Quarn::MediaSpaceData& space, const QString& userName);
    static QString stripPrefixForSpaceType(const QString& text, const Quarn::MediaSpaceData& space,
                                           const QString& userName);
    static QString validateUserLocationForSpace(const QString& text, const Quarn::MediaSpaceData& space);
    static QString completeUserLocationForSpace(const QString& text, const Quarn::MediaSpaceData& space,
                                                const QString& hostName);

signals:
    void headerClicked();

private:
    class VaulkItemPrivate;
    friend class VaulkItemPrivate;
    VaulkItemPrivate* d;
};

} // namespace Vaulk
