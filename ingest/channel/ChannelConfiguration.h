#pragma once

#include <QtCore/QDebug>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <memory>

namespace Admin {
class Server;
}

namespace Channel {

class ConfigurationPrivate;

// The base of one ingest channel's configuration: the channel's id on the admin server and its number
// in the channel bar, the active flag and the server connection it follows. Every change is announced
// field by field through configurationChanged; updatingConfiguration reports progress while one change
// is pushed to several server jobs. Owns its private part, which the kind makes first. Main thread only.
class Configuration : public QObject
{
    Q_OBJECT

public:
    // What changed; the numbers are kept by receivers (6, 7, 8, 12 and 13 are not used).
    enum Field {
        VALID = 0,
        SERVER = 1,
        SERVER_CONNECTION = 2,
        INGEST_SOURCE = 3,
        OUTPUT_FORMAT = 4,
        MOUNT_POINT = 5,
        ACTIVE = 9,
        CONTROL_STATE = 10,
        CAN_RECORD = 11,
        JOBS = 14,
        METADATA = 15,
        TRIM = 16,
        DEVICE_INPUT = 17,
        CROP = 18,
        DUMMY = 19
    };
    Q_ENUM(Field)

    // Deletes the private part; it warns when shutdown was never run.
    ~Configuration() override;

    int channelId() const;
    int channelNumber() const;
    // The followed server connection; null when none.
    QObject* managedServer() const;
    QString serverName() const;

    // Stores the flag; ACTIVE when it changed. The kinds claim and release the channel here.
    virtual void setActive(bool active);
    virtual bool isActive() const;
    virtual bool isRecording() const;
    virtual bool isPlaying() const;

    // Connects configurationChanged to the target's SLOT(); a null target or a failed connection
    // only warns.
    bool connectConfigurationChanged(QObject* target, const char* slot);
    // A null slot disconnects every slot of the target; warns when nothing was disconnected.
    bool disconnectValueChanged(QObject* target, const char* slot);

signals:
    void configurationChanged(Channel::Configuration::Field field);
    void updatingConfiguration(int zeroindex, int size);

protected:
    // Takes the private part over.
    Configuration(ConfigurationPrivate* d, int channelId, int channelNumber, QObject* parent);
    ConfigurationPrivate* implementation() const { return d.get(); }

    // A connection of one of this object's signals to a SLOT() of a target, warning under the name.
    bool connectNamed(const char* name, const char* signal, QObject* target, const char* slot);

private:
    std::unique_ptr<ConfigurationPrivate> d;
};

// The private part of every channel configuration: claims and releases the channel on the admin
// server, follows one server connection, and must be shut down before it is destroyed.
class ConfigurationPrivate : public QObject
{
    Q_OBJECT

public:
    explicit ConfigurationPrivate(Configuration* q);
    ~ConfigurationPrivate() override;

    Configuration* publicObject() const { return q; }
    void notifyChanged(Configuration::Field field);
    void setManagedServer(QObject* server);

    virtual void shutdown();
    // False when the channel was not claimed (bad id, no admin server, refused).
    virtual bool acquireChannel();
    virtual void releaseChannel();

    // The admin session that channels claim through: the process-wide one unless a test set its own.
    static Admin::Server& adminServer();
    static void setAdminServer(Admin::Server* session);
    // Private parts alive now.
    static int liveCount();

    int channelId = -1;
    int channelNumber = -1;
    bool active = false;
    QObject* managedServer = nullptr;
    QUuid serverUuid;
    QString serverName;
    bool shutDown = false;

public slots:
    virtual void onTrelmServerChanged(bool b);
    virtual void onAdminServerChanged(bool b);
    virtual void onManagedServerConnectionChanged(bool b);

private:
    Configuration* const q;
};

} // namespace Channel

QDebug operator<<(QDebug debug, Channel::Configuration::Field field);
