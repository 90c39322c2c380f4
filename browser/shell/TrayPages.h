#pragma once

#include "archive/restore/VaulkJob.h"
#include "archive/restore/VaulkJobEntry.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "assets/sequence/SequenceEntry.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QFrame>

#include <memory>

// The pages the tray holds for other panels: the entry-list editors of a stored sequence and of a
// restore job, the channel's ingest settings page and its capture-fields page. Those panels are not
// built into the tray yet: until start-up installs their makers (TrayPages::install), the tray holds
// plain pages that keep what they are given and show nothing of it.

// The editor of one sequence's entries.
class TraySequencePage : public QFrame
{
    Q_OBJECT

public:
    explicit TraySequencePage(QWidget* parent = nullptr);
    ~TraySequencePage() override;

    virtual void setSequence(const Quarn::SequencePtr& sequence) = 0;
    virtual Quarn::SequencePtr sequence() const = 0;

signals:
    void sequenceEntryActivated(Quarn::SequencePtr sequence, Quarn::SequenceEntry entry);
    void clipActivated(Quarn::ClipPtr clip);
    // A refused edit, for the tray's message line.
    void error(QString message);
};

// The editor of one restore job's entries.
class TrayVaulkJobPage : public QFrame
{
    Q_OBJECT

public:
    explicit TrayVaulkJobPage(QWidget* parent = nullptr);
    ~TrayVaulkJobPage() override;

    virtual void setJob(const Vaulk::VaulkJobPtr& job) = 0;
    virtual Vaulk::VaulkJobPtr job() const = 0;

signals:
    void vaulkJobEntryActivated(Vaulk::VaulkJobPtr job, Vaulk::VaulkJobEntry entry);
    void clipActivated(Quarn::ClipPtr clip);
    void error(QString message);
};

// The channel's ingest settings page or its capture-fields page: follows the configuration it is
// given (null: none) until it is given another.
class TrayIngestPage : public QFrame
{
    Q_OBJECT

public:
    explicit TrayIngestPage(QWidget* parent = nullptr);
    ~TrayIngestPage() override;

    virtual void setConfiguration(QObject* configuration) = 0;
};

// The makers of the pages above. Each page is made without parent; the tray takes it over.
class TrayPages
{
public:
    virtual ~TrayPages();

    virtual TraySequencePage* createSequencePage() = 0;
    virtual TrayVaulkJobPage* createVaulkJobPage() = 0;
    // Ingest::Settings.
    virtual TrayIngestPage* createSettingsPage() = 0;
    // Ingest::Fields; taking the focus puts it on its first field.
    virtual TrayIngestPage* createFieldsPage() = 0;

    // The installed makers, else the plain pages.
    static TrayPages& installed();
    // Null puts the plain pages back. Pages made before keep working.
    static void install(std::unique_ptr<TrayPages> pages);
};

// The plain pages made while nothing else is installed: they keep what they are given.
class PlainTraySequencePage : public TraySequencePage
{
    Q_OBJECT

public:
    explicit PlainTraySequencePage(QWidget* parent = nullptr);
    ~PlainTraySequencePage() override;

    void setSequence(const Quarn::SequencePtr& sequence) override;
    Quarn::SequencePtr sequence() const override;

private:
    Quarn::SequencePtr m_sequence;
};

class PlainTrayVaulkJobPage : public TrayVaulkJobPage
{
    Q_OBJECT

public:
    explicit PlainTrayVaulkJobPage(QWidget* parent = nullptr);
    ~PlainTrayVaulkJobPage() override;

    void setJob(const Vaulk::VaulkJobPtr& job) override;
    Vaulk::VaulkJobPtr job() const override;

private:
    Vaulk::VaulkJobPtr m_job;
};

class PlainTrayIngestPage : public TrayIngestPage
{
    Q_OBJECT

public:
    explicit PlainTrayIngestPage(QWidget* parent = nullptr);
    ~PlainTrayIngestPage() override;

    void setConfiguration(QObject* configuration) override;
    // The configuration last given; null when none or it is gone.
    QObject* configuration() const;

private:
    QPointer<QObject> m_configuration;
};
