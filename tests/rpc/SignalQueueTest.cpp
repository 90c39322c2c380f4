/*
 * Sends lists of byte packets through one queue and compares what comes out with what went in.
 * Each data row gives only the sizes; the test builds the contents, appends them, checks the byte
 * count held, then empties the queue block by block and checks that nothing is left.
 */
#include "rpc/client/SignalQueue.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>

// Signal packets held as bytes come out whole and in order, however they fall on the blocks.
class SignalQueueTest : public QObject
{
    Q_OBJECT

private slots:
    void packetsComeOutAsTheyWent_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("small ones") << QList<int>{4, 17, 0, 1, 1030};
        QTest::newRow("filling a block exactly") << QList<int>{65536 - 8 - 4, 4, 2};
        QTest::newRow("one over a block") << QList<int>{65536 - 8 - 3, 4};
        QTest::newRow("larger than a block") << QList<int>{10, 200000, 10, 65536, 0};
        QList<int> many;
        for (int i = 0; i < 20000; ++i)
            many.append(i % 37);
        QTest::newRow("many") << many;
    }
    void packetsComeOutAsTheyWent()
    {
        QFETCH(QList<int>, sizes);
        QRPC::SignalQueue queue;
        QList<QByteArray> sent;
        qint64 bytes = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            QByteArray payload(sizes.at(i), char('a' + i % 26));
            // The first byte carries the index, so that two neighbours of equal size that changed
            // places would be found.
            if (!payload.isEmpty())
                payload[0] = char(i);
            sent.append(payload);
            queue.append(payload);
            // Each packet counts 4 bytes beyond its payload, an empty one too.
            bytes += payload.size() + 4;
        }
        QCOMPARE(queue.heldBytes(), bytes);
        QList<QByteArray> taken;
        while (!queue.isEmpty())
            taken += queue.takeFirstBlock();
        QCOMPARE(taken, sent);
        QCOMPARE(queue.heldBytes(), qint64(0));
        QVERIFY(queue.takeFirstBlock().isEmpty());
    }
};

RIZIVE_TEST(SignalQueueTest)
#include "SignalQueueTest.moc"
