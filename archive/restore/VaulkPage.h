#pragma once

#include "archive/restore/VaulkJob.h"

#include <QtWidgets/QWidget>

namespace Vaulk {

// The restore page: one row per restore job of the archive server, with add and remove buttons;
// new jobs are made on the server and named, and clip sections chosen elsewhere become a job.
class VaulkPage : public QWidget
{
    Q_OBJECT

public:
    explicit VaulkPage(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~VaulkPage() override;

public slots:
    void createRestoreJob(QString name, Vaulk::VaulkRestoreEntryList entries);

signals:
    void currentJobChanged(Vaulk::VaulkJobPtr job);
    void activate();

private:
    class VaulkPagePrivate;
    friend class VaulkPagePrivate;
    VaulkPagePrivate* d;
};

} // namespace Vaulk
