#pragma once

#include <QtCore/QList>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPair>
#include <QtCore/QStringList>

// Collects every message logged while it lives, with debug output of the decoder categories on,
// so tests can check the exact lines the decoders and the kit's print entries write.
class DecoderLogCapture
{
public:
    DecoderLogCapture()
    {
        messages().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("media.mainconcept.debug=true\nmedia.decoder.debug=true"));
        m_previous = qInstallMessageHandler(&DecoderLogCapture::handler);
    }
    ~DecoderLogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    DecoderLogCapture(const DecoderLogCapture&) = delete;
    DecoderLogCapture& operator=(const DecoderLogCapture&) = delete;

    QStringList of(QtMsgType type) const
    {
        QStringList result;
        for (const auto& message : messages()) {
            if (message.first == type)
                result.append(message.second);
        }
        return result;
    }
    // Messages of that type that contain the text.
    int count(QtMsgType type, const QString& text) const { return of(type).filter(text).size(); }

private:
    static QList<QPair<QtMsgType, QString>>& messages()
    {
        static QList<QPair<QtMsgType, QString>> captured;
        return captured;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        messages().append({type, message});
    }

    QtMessageHandler m_previous = nullptr;
};
