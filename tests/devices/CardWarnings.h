#pragma once

#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

namespace DevicesTestSupport {

// The warnings logged while it lives, kept instead of printed, for tests that count them.
struct CardWarnings
{
    static inline QStringList texts;
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg)
            texts << message;
    }
    CardWarnings()
        : previous(qInstallMessageHandler(handler))
    {
        texts.clear();
    }
    ~CardWarnings() { qInstallMessageHandler(previous); }
    CardWarnings(const CardWarnings&) = delete;
    CardWarnings& operator=(const CardWarnings&) = delete;
    QtMessageHandler previous;
};

} // namespace DevicesTestSupport
