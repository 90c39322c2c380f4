/*
 * Covers marker list entries, the default colour and text for new markers, and the way from a
 * server message to a signal of MarkerRegister. The message tests attach a RegisterLog to the
 * register, feed MarkersMessageHandler and compare the recorded lines with the expected ones. The
 * table-driven test calls the handler directly, while the last test sends messages through
 * RabbitMQ with one dispatcher posting and another listening. Because the register and the
 * defaults are shared by the whole process, the log disconnects itself and the defaults are put
 * back after use.
 */
#include "logentries/markers/MarkerDefaults.h"
#include "logentries/markers/MarkerListEntry.h"
#include "logentries/markers/MarkerRegister.h"
#include "logentries/markers/MarkersMessageHandler.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLatin1Char>
#include <QtCore/QPair>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <memory>

namespace MarkersTestData {

// Every signal of the register as "name a b c", in order.
class RegisterLog
{
public:
    // The lambdas capture this and are connected without a context object, so Qt cannot drop them
    // when the log dies. Each connection is stored for the destructor to end.
    RegisterLog()
    {
        Markers::MarkerRegister* r = Markers::MarkerRegister::instance();
        using R = Markers::MarkerRegister;
        add(QObject::connect(r, &R::sequenceMarkerAdded, [this](int s, int m, bool l) { note("seqAdded", s, m, l); }));
        add(QObject::connect(r, &R::sequenceMarkerUpdated, [this](int m, bool l) { note("seqUpdated", m, l); }));
        add(QObject::connect(r, &R::sequenceMarkerDeleted, [this](int m, bool l) { note("seqDeleted", m, l); }));
        add(QObject::connect(r, &R::clipMarkerAdded, [this](int c, bool l) { note("clipAdded", c, l); }));
        add(QObject::connect(r, &R::clipMarkerUpdated, [this](int m, bool l) { note("clipUpdated", m, l); }));
        add(QObject::connect(r, &R::clipMarkerDeleted, [this](int m, bool l) { note("clipDeleted", m, l); }));
        add(QObject::connect(r, &R::clipLogEntryAdded, [this](int c, int g) { note("logAdded", c, g); }));
        add(QObject::connect(r, &R::clipLogEntryUpdated, [this](int c, int g) { note("logUpdated", c, g); }));
        add(QObject::connect(r, &R::clipLogEntryDeleted, [this](int c, int g) { note("logDeleted", c, g); }));
    }
    // The register outlives the log. Without the disconnect, a later signal would call a lambda
    // that writes into a destroyed object.
    ~RegisterLog()
    {
        for (const QMetaObject::Connection& connection : qAsConst(m_connections))
            QObject::disconnect(connection);
    }

    QStringList lines;

private:
    void add(const QMetaObject::Connection& connection) { m_connections.append(connection); }
    // Arguments are appended from left to right, each converted to int, so a bool shows as 0 or 1.
    // sequenceMarkerAdded(5, 9, false) becomes "seqAdded 5 9 0".
    template <typename... Args> void note(const char* name, Args... args)
    {
        QStringList parts{QString::fromLatin1(name)};
        (parts.append(QString::number(int(args))), ...);
        lines.append(parts.join(QLatin1Char(' ')));
    }
    QList<QMetaObject::Connection> m_connections;
};

// Builds a message payload. The values are QVariants, so a row can give an id as int, double,
// string or list and test how the handler converts it.
QVariantMap ids(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QVariantMap map;
    for (const auto& value : values)
        map.insert(QString::fromLatin1(value.first), value.second);
    return map;
}

// Two dispatchers made with the same exchange name can reach each other. The caller owns the
// result and must keep it alive for as long as a handler uses the pointer.
std::unique_ptr<SystemMessageHandler> dispatcherOn(const Testing::PeerAddress& broker, const QString& exchange)
{
    auto dispatcher = std::make_unique<SystemMessageHandler>(exchange);
    dispatcher->setCredentials(qMakePair(broker.user, broker.password));
    dispatcher->setProviders({broker.host}, broker.port);
    return dispatcher;
}

} // namespace MarkersTestData

using MarkersTestData::ids;

// Marker list entries, the marker defaults and the register's signals from the server's messages.
class MarkersTest : public QObject
{
    Q_OBJECT

private slots:
    void entries()
    {
        // A default-built entry has no identity yet: both ids are -1, the time is null and the
        // colour is invalid.
        const Markers::MarkerListEntry empty;
        QCOMPARE(empty.id, -1);
        QCOMPARE(empty.databaseId, -1);
        QVERIFY(empty.time.isNull());
        QVERIFY(!empty.colour.isValid());
        QCOMPARE(Markers::MarkerListEntry(42).id, 42);

        const Media::Timecode time(10, 0, 1, 0, Media::FrameRate(25, 1, false));
        Quarn::BaseMarker stored(time, QStringLiteral("stored"), QColor(Qt::red));
        stored.setMarkerID(77);
        stored.setCustomValue(QStringLiteral("cf_kind"), QStringLiteral("Good"));
        const Markers::MarkerListEntry first(stored);
        const Markers::MarkerListEntry second(stored);
        const Markers::MarkerListEntry third(time, QStringLiteral("made"), QColor(Qt::blue));
        // Equal times, still their own list ids, taken in turn from the one counter.
        QVERIFY(first.id > 0);
        // The two entries come from the same stored marker and still differ in id. The comparison
        // is relative to the first id, as other code in the process may have drawn numbers before.
        QCOMPARE(second.id, first.id + 1);
        QCOMPARE(third.id, first.id + 2);
        // The stored marker carries id 77, but the entry built from it does not take that over:
        // databaseId stays -1 while comment, time, colour and custom values are copied.
        QCOMPARE(first.databaseId, -1);
        QCOMPARE(first.comment, QStringLiteral("stored"));
        QCOMPARE(first.time, time);
        QCOMPARE(first.colour, QColor(Qt::red));
        QCOMPARE(first.customValues.value(QStringLiteral("cf_kind")).toString(), QStringLiteral("Good"));
        QVERIFY(third.customValues.isEmpty());
        QVERIFY(first.name.isEmpty());

        QString text;
        QDebug(&text) << third;
        QVERIFY2(text.startsWith(QStringLiteral("Markers::MarkerListEntry @")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\"made\"")), qPrintable(text));

        // The entries travel in queued signals.
        QVERIFY(QMetaType::type("Markers::MarkerListEntry") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("Markers::MarkerListEntryList") != QMetaType::UnknownType);
    }

    void defaults()
    {
        // These first checks need the defaults untouched, so any test that changes them has to
        // restore them.
        QCOMPARE(Markers::defaultMarkerColour(), QColor(Qt::green));
        QVERIFY(Markers::defaultMarkerText().isEmpty());
        Markers::setDefaultMarkerColour(QColor(Qt::yellow));
        Markers::setDefaultMarkerText(QStringLiteral("Note"));
        QCOMPARE(Markers::defaultMarkerColour(), QColor(Qt::yellow));
        QCOMPARE(Markers::defaultMarkerText(), QStringLiteral("Note"));
        // An invalid colour brings back green. This checks the fallback and also restores the
        // state for whatever runs next.
        Markers::setDefaultMarkerColour(QColor());
        QCOMPARE(Markers::defaultMarkerColour(), QColor(Qt::green));
        // The empty text is the initial default, so this puts back what the test changed above.
        Markers::setDefaultMarkerText(QString());
    }

    void messages_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QVariant>("payload");
        QTest::addColumn<bool>("handled");
        // The register's signal, empty for none.
        QTest::addColumn<QString>("signal");
        QTest::newRow("sequence marker added")
            << "sequence:marker:added" << QVariant(ids({{"sequence_id", 5}, {"sequence_marker_id", 9}})) << true
            << "seqAdded 5 9 0";
        // A missing marker id does not stop the signal; it is reported as 0.
        QTest::newRow("sequence marker added without marker id")
            << "sequence:marker:added" << QVariant(ids({{"sequence_id", 5}})) << true << "seqAdded 5 0 0";
        // The sequence id, in contrast, is required: with 0 nothing is emitted, though the message
        // still counts as handled.
        QTest::newRow("sequence marker added to sequence 0")
            << "sequence:marker:added" << QVariant(ids({{"sequence_id", 0}, {"sequence_marker_id", 9}})) << true << "";
        // JSON-like sources may deliver numbers as doubles. 9.0 has no fraction and is accepted as
        // 9.
        QTest::newRow("sequence marker updated")
            << "sequence:marker:updated" << QVariant(ids({{"sequence_marker_id", 9.0}})) << true << "seqUpdated 9 0";
        // An id given as a string of digits is accepted too. The sequence id is present in the
        // payload but not part of the signal.
        QTest::newRow("sequence marker deleted")
            << "sequence:marker:deleted" << QVariant(ids({{"sequence_id", 5}, {"sequence_marker_id", "9"}})) << true
            << "seqDeleted 9 0";
        // The added signal carries the capture id 3, whereas the updated and deleted signals below
        // carry the marker id 8. Listeners must not mix the two up.
        QTest::newRow("capture marker added names the capture")
            << "capture:marker:added" << QVariant(ids({{"capture_id", 3}, {"marker_id", 8}})) << true
            << "clipAdded 3 0";
        QTest::newRow("capture marker updated names the marker")
            << "capture:marker:updated" << QVariant(ids({{"capture_id", 3}, {"marker_id", 8}})) << true
            << "clipUpdated 8 0";
        QTest::newRow("capture marker deleted")
            << "capture:marker:deleted" << QVariant(ids({{"capture_id", 3}, {"marker_id", 8}})) << true
            << "clipDeleted 8 0";
        // The capture id is required even though the updated signal would name only the marker.
        QTest::newRow("capture marker without capture")
            << "capture:marker:updated" << QVariant(ids({{"marker_id", 8}})) << true << "";
        QTest::newRow("log entry added") << "capture:logging:added"
                                         << QVariant(ids({{"capture_id", 3}, {"log_entry_id", 6}})) << true
                                         << "logAdded 3 6";
        QTest::newRow("log entry updated")
            << "capture:logging:updated" << QVariant(ids({{"capture_id", 3}, {"log_entry_id", 6}})) << true
            << "logUpdated 3 6";
        QTest::newRow("log entry deleted")
            << "capture:logging:deleted" << QVariant(ids({{"capture_id", 3}, {"log_entry_id", 6}})) << true
            << "logDeleted 3 6";
        QTest::newRow("log entry id negative")
            << "capture:logging:deleted" << QVariant(ids({{"capture_id", 3}, {"log_entry_id", -6}})) << true << "";
        // The id is 6 + 2^32 = 4294967302. Cut down to 32 bits it would become 6 and pass for a
        // valid entry, so the range must be checked before the conversion to int.
        QTest::newRow("log entry id beyond int")
            << "capture:logging:updated"
            << QVariant(ids({{"capture_id", 3}, {"log_entry_id", qlonglong(6) + (qlonglong(1) << 32)}})) << true << "";
        // A fraction is refused, not rounded or cut: 3.5 must not turn into capture 3 or 4.
        QTest::newRow("id as fraction") << "capture:marker:added"
                                        << QVariant(ids({{"capture_id", 3.5}, {"marker_id", 8}})) << true << "";
        QTest::newRow("id as list") << "capture:marker:added"
                                    << QVariant(ids({{"capture_id", QVariantList{3}}, {"marker_id", 8}})) << true << "";
        // A known subject counts as handled even when its payload is unusable, so the result tells
        // whether the subject is the handler's own and not whether a signal went out.
        QTest::newRow("payload not a map") << "sequence:marker:updated" << QVariant(9) << true << "";
        QTest::newRow("payload list") << "capture:logging:added" << QVariant(QVariantList{3, 6}) << true << "";
        // The shared prefix is not enough: a subject outside the nine is reported as not handled.
        QTest::newRow("other marker subject")
            << "sequence:marker:moved" << QVariant(ids({{"sequence_marker_id", 9}})) << false << "";
        QTest::newRow("other subject") << "clip:metadata:updated" << QVariant(ids({{"capture_id", 3}})) << false << "";
    }
    void messages()
    {
        QFETCH(QString, subject);
        QFETCH(QVariant, payload);
        QFETCH(QString, signal);
        // With a null dispatcher the handler receives nothing by itself; the test calls
        // handleMessage() directly.
        MarkersMessageHandler handler(nullptr, nullptr);
        MarkersTestData::RegisterLog log;
        QTEST(handler.handleMessage(subject, payload), "handled");
        QCOMPARE(log.lines, signal.isEmpty() ? QStringList() : QStringList{signal});
    }

    // The nine subjects as another client posts them through the test RabbitMQ server, with unusable
    // ones among them that must emit nothing.
    void messagesThroughTheBroker()
    {
        const Testing::PeerAddress broker = Testing::Peers::amqp();
        // Without a configured broker the test ends here and passes.
        if (!broker.isValid())
            return;
        // The random part gives every run an exchange of its own, so parallel runs on the same
        // server do not see each other's messages.
        const QString exchange = QStringLiteral("rizive_test_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto listening = MarkersTestData::dispatcherOn(broker, exchange);
        const auto server = MarkersTestData::dispatcherOn(broker, exchange);
        MarkersMessageHandler handler(listening.get(), nullptr);
        MarkersTestData::RegisterLog log;
        // Probes until the listening queue is bound.
        QElapsedTimer clock;
        // An exchange drops messages that no bound queue can take, so a single early post could be
        // lost. The loop posts a probe, waits up to 500 ms for its signal and repeats this for
        // about 20 s at most.
        clock.start();
        const auto probe = ids({{"capture_id", 1}, {"log_entry_id", 1}});
        while (log.lines.isEmpty() && clock.elapsed() < 20000) {
            server->postMessage(SystemMessage(QStringLiteral("capture:logging:added"), probe));
            if (QTest::qWaitFor([&] { return !log.lines.isEmpty(); }, 500))
                break;
        }
        QVERIFY(!log.lines.isEmpty());
        // Several probes may have been posted before the first one showed up. The pause lets late
        // ones arrive so that clear() removes their lines too.
        QTest::qWait(300);
        log.lines.clear();

        // Twelve messages of which three are unusable: a negative id, a capture id that is no
        // number and 1e12, which exceeds an int. Each stands before a good message of the same
        // subject, so a handler that stopped after a bad one would miss lines.
        const QList<QPair<QString, QVariantMap>> sent{
            {"sequence:marker:added", ids({{"sequence_id", 5}, {"sequence_marker_id", 9}})},
            {"sequence:marker:updated", ids({{"sequence_marker_id", 9}})},
            {"sequence:marker:deleted", ids({{"sequence_marker_id", -9}})},
            {"sequence:marker:deleted", ids({{"sequence_marker_id", 9}})},
            {"capture:marker:added", ids({{"capture_id", 3}, {"marker_id", 8}})},
            {"capture:marker:updated", ids({{"capture_id", "x"}, {"marker_id", 8}})},
            {"capture:marker:updated", ids({{"capture_id", 3}, {"marker_id", 8}})},
            {"capture:marker:deleted", ids({{"capture_id", 3}, {"marker_id", 8}})},
            {"capture:logging:added", ids({{"capture_id", 3}, {"log_entry_id", 6}})},
            {"capture:logging:updated", ids({{"capture_id", 3}, {"log_entry_id", 1e12}})},
            {"capture:logging:updated", ids({{"capture_id", 3}, {"log_entry_id", 6}})},
            {"capture:logging:deleted", ids({{"capture_id", 3}, {"log_entry_id", 6}})},
        };
        for (const auto& message : sent)
            server->postMessage(SystemMessage(message.first, message.second));
        const QStringList expected{"seqAdded 5 9 0", "seqUpdated 9 0",  "seqDeleted 9 0",
                                   "clipAdded 3 0",  "clipUpdated 8 0", "clipDeleted 8 0",
                                   "logAdded 3 6",   "logUpdated 3 6",  "logDeleted 3 6"};
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), expected.size(), 10000);
        // Waiting for the size alone is not enough. A line wrongly emitted for an unusable message
        // would also count towards the nine, and only the full comparison in order reveals it.
        QCOMPARE(log.lines, expected);
    }
};

RIZIVE_TEST(MarkersTest)
#include "MarkersTest.moc"
