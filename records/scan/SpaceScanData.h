#pragma once

#include <QtCore/QDataStream>
#include <QtCore/QMetaType>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

// How thoroughly a media space is scanned.
class ScanMode
{
public:
    enum Value : int { Normal = 0, Quick = 1, Full = 2 };

    ScanMode() = default;
    ScanMode(Value value)
        : m_value(value)
    {}
    explicit ScanMode(int value)
        : m_value(value)
    {}
    int value() const { return m_value; }
    bool operator==(const ScanMode& other) const { return m_value == other.m_value; }

    // "full", "normal", "quick" exactly; any other text warns and gives normal.
    static ScanMode fromDatabaseValue(const QString& text);
    // "normal", "quick", "full"; a mode read unchecked from a stream has no text: it warns and
    // gives "normal", so that no request carries a mode the service does not know.
    static QString toDatabaseValue(ScanMode mode);

private:
    int m_value = Normal;
};

enum ScanType : int { ScanTypeNone = 0 };

// How often a scan repeats; 0 to 4.
class ScanRepeat
{
public:
    ScanRepeat() = default;
    explicit ScanRepeat(int value)
        : m_value(value)
    {}
    int value() const { return m_value; }

private:
    int m_value = 0;
};

struct SpaceScanProgress
{
    int numbers[7] = {0, 0, 0, 0, 0, 0, 0};
    QString firstText;
    int moreNumbers[2] = {0, 0};
    QString secondText;
};

struct ScanProgress
{
    int numbers[7] = {0, 0, 0, 0, 0, 0, 0};
    int number = -1;
    QString text;
    SpaceScanProgress space;
};

// The state of a work job; the codes are the servers'.
class WorkJobState
{
public:
    WorkJobState() = default;
    explicit WorkJobState(int code)
        : m_code(code)
    {}
    virtual ~WorkJobState();
    WorkJobState(const WorkJobState& other) = default;
    WorkJobState& operator=(const WorkJobState& other) = default;
    int code() const { return m_code; }

private:
    int m_code = 0;
};

// A request to scan media spaces, or to stop a scan.
class SpaceScanData
{
public:
    SpaceScanData() = default;
    virtual ~SpaceScanData();
    SpaceScanData(const SpaceScanData& other) = default;
    SpaceScanData& operator=(const SpaceScanData& other) = default;

    virtual QVariant toJSON() const;
    // False, with the reason in the error text, for a value that is no map or an "id" that is no
    // uuid; a request without media spaces only leaves a note in the error text.
    virtual bool fromJSON(const QVariant& value, QString& error);

    QStringList mediaSpaces() const { return m_mediaSpaces; }
    void setMediaSpaces(const QStringList& spaces) { m_mediaSpaces = spaces; }
    bool autoDelete() const { return m_autoDelete; }
    void setAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }
    bool createProxies() const { return m_createProxies; }
    void setCreateProxies(bool create) { m_createProxies = create; }
    bool createEditingProxies() const { return m_createEditingProxies; }
    void setCreateEditingProxies(bool create) { m_createEditingProxies = create; }
    ScanMode scanMode() const { return m_scanMode; }
    void setScanMode(ScanMode mode) { m_scanMode = mode; }
    QString user() const { return m_user; }
    void setUser(const QString& user) { m_user = user; }
    QUuid id() const { return m_id; }
    void setID(const QUuid& id) { m_id = id; }
    bool alwaysCreate() const { return m_alwaysCreate; }
    void setAlwaysCreate(bool always) { m_alwaysCreate = always; }
    QString startPath() const { return m_startPath; }
    void setStartPath(const QString& path) { m_startPath = path; }
    bool recursive() const { return m_recursive; }
    void setRecursive(bool recursive) { m_recursive = recursive; }

private:
    friend QDataStream& operator<<(QDataStream& stream, const SpaceScanData& scan);
    friend QDataStream& operator>>(QDataStream& stream, SpaceScanData& scan);

    int m_leadingNumber = 1;
    QStringList m_mediaSpaces;
    bool m_autoDelete = false;
    bool m_createProxies = true;
    bool m_createEditingProxies = false;
    ScanMode m_scanMode;
    QString m_user;
    QUuid m_id;
    bool m_alwaysCreate = false;
    QString m_startPath;
    bool m_recursive = true;
};

QDataStream& operator<<(QDataStream& stream, const SpaceScanData& scan);
// The always-create flag is not on the stream: it keeps the receiving record's value.
QDataStream& operator>>(QDataStream& stream, SpaceScanData& scan);
QDataStream& operator<<(QDataStream& stream, const ScanMode& mode);
QDataStream& operator>>(QDataStream& stream, ScanMode& mode);
QDataStream& operator<<(QDataStream& stream, const ScanRepeat& repeat);
// A value above 4 warns and gives 0.
QDataStream& operator>>(QDataStream& stream, ScanRepeat& repeat);
QDataStream& operator<<(QDataStream& stream, const WorkJobState& state);
QDataStream& operator>>(QDataStream& stream, WorkJobState& state);

Q_DECLARE_METATYPE(ScanMode)
Q_DECLARE_METATYPE(ScanType)
Q_DECLARE_METATYPE(ScanRepeat)
Q_DECLARE_METATYPE(SpaceScanProgress)
Q_DECLARE_METATYPE(ScanProgress)
Q_DECLARE_METATYPE(WorkJobState)
Q_DECLARE_METATYPE(SpaceScanData)
