#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

// The channel's ingest settings page or its capture-fields page of the tray: holds the ingest panel and
// hands it the configuration it is given (null: none) until it is given another.
class TrayIngestPage : public QFrame
{
    Q_OBJECT

public:
    explicit TrayIngestPage(QWidget* parent = nullptr);
    ~TrayIngestPage() override;

    // Made without parent; the tray takes them over. The settings page holds Ingest::Settings, the
    // fields page Ingest::Fields, and taking the focus puts it on its first field.
    static TrayIngestPage* createSettingsPage();
    static TrayIngestPage* createFieldsPage();

    void setConfiguration(QObject* configuration);
    // The configuration last given; null when none or it is gone.
    QObject* configuration() const;

protected:
    // Hands the panel the configuration, when it is an ingest channel's; null otherwise.
    virtual void applyConfiguration(QObject* configuration) = 0;

private:
    QPointer<QObject> m_configuration;
};
