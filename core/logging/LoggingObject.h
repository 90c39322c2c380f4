#pragma once

#include <QtCore/QDebug>
#include <QtCore/QString>

// A mix-in for objects that log under a name: every line starts with "<name>: " and, when there
// is a sub-name, "<sub-name>:" (a channel number, a server).
class LoggingObject
{
public:
    explicit LoggingObject(const QString& name = QString(), const QString& subName = QString());
    virtual ~LoggingObject();

    virtual void setLogName(const QString& name, const QString& subName = QString());
    QString logName() const { return m_name; }
    QString logSubName() const { return m_subName; }
    QString logPrefix() const { return m_prefix; }

    QDebug debug() const;
    QDebug info() const;
    QDebug warning() const;
    // An info line with "(error=0x%1)" appended when the code is not 0.
    void info(const QString& text, quint32 errorCode) const;

private:
    QDebug withPrefix(QDebug stream) const;

    QString m_name;
    QString m_subName;
    QString m_prefix;
};
