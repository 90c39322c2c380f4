#pragma once

#include "archive/restore/VaulkJob.h"
#include "archive/restore/VaulkJobEntry.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtWidgets/QFrame>

#include <memory>

class VaulkJobView;

// The pane of one restore job's entries: the entry table over its model, with progress bars while
// entries are restored and rows as high as the thumbnail column's shape asks. Activating an entry asks
// for it in the player (with Shift, for its clip); the model's refusals come out as error.
class VaulkJobDozorod : public QFrame, public AbstractTextZoomInterface
{
    Q_OBJECT

public:
    explicit VaulkJobDozorod(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VaulkJobDozorod() override;

    // Shows the job, stretching the name column and showing every column.
    void setJob(const Vaulk::VaulkJobPtr& job);
    Vaulk::VaulkJobPtr job() const;
    VaulkJobView* view() const;

signals:
    void vaulkJobEntryActivated(Vaulk::VaulkJobPtr job, Vaulk::VaulkJobEntry entry);
    void clipActivated(Quarn::ClipPtr clip);
    void error(QString message);

private:
    class VaulkJobDozorodPrivate;
    std::unique_ptr<VaulkJobDozorodPrivate> d;
};
