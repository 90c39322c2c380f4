/*
 * Feeds byte strings to Http::RequestParser and compares the paths, minor versions, last body and
 * error status with one expected set, whatever the piece size. The feed helper acts as a socket
 * reader would: it appends a piece to one buffer and takes requests until the parser wants more
 * bytes. The parser removes what it has used from that buffer, so the start of a following request
 * stays there for the next call.
 */
#include "core/httpserver/Request.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

// The request parser on byte buffers, without a socket: whatever way the bytes are cut into reads,
// the requests and the refusals are the same.
class HttpRequestParserTest : public QObject
{
    Q_OBJECT

    struct Outcome
    {
        QList<Http::Request> requests;
        // 0 stands for no refusal. -1 marks a parser that did not stay failed, a value no row
        // expects.
        int errorStatus = 0;
        QByteArray left;
    };

    // Feeds input in pieces of the given size (0: all at once) and collects what the parser gives.
    static Outcome feed(const QByteArray& input, int pieceBytes)
    {
        Outcome outcome;
        Http::RequestParser parser;
        QByteArray buffer;
        int at = 0;
        // The body runs once even for empty input, so the parser is asked at least once.
        do {
            // The last piece may be shorter: 10 bytes in pieces of 3 go in as 3, 3, 3 and 1.
            const int take = pieceBytes > 0 ? qMin(pieceBytes, input.size() - at) : input.size();
            buffer.append(input.constData() + at, take);
            at += take;
            // One piece can complete several requests, so parsing goes on until the parser asks
            // for more bytes. A finished request is taken out before the next parse.
            for (;;) {
                const Http::RequestParser::Result result = parser.parse(buffer);
                if (result == Http::RequestParser::Result::Complete) {
                    outcome.requests.append(parser.takeRequest());
                    continue;
                }
                if (result == Http::RequestParser::Result::Failed) {
                    outcome.errorStatus = parser.errorStatus();
                    // A failed parser stays failed.
                    QByteArray more = "GET / HTTP/1.1\r\n\r\n";
                    if (parser.parse(more) != Http::RequestParser::Result::Failed)
                        outcome.errorStatus = -1;
                    return outcome;
                }
                break;
            }
        } while (at < input.size());
        outcome.left = buffer;
        return outcome;
    }

private slots:
    void piecesGiveTheSameRequests_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QList<int>>("minorVersions");
        QTest::addColumn<QByteArray>("lastBody");
        QTest::addColumn<int>("errorStatus");
        // The path comes out percent-decoded and without its query.
        QTest::newRow("one request") << QByteArray("GET /a%20b?q=1 HTTP/1.1\r\nHost: x\r\n\r\n") << QStringList{"/a b"}
                                     << QList<int>{1} << QByteArray() << 0;
        // Content-Length ends the first body after "abc", so the GET right behind it is a request
        // of its own. The last body is that of /q, hence empty.
        QTest::newRow("bare LF with body")
            << QByteArray("POST /p HTTP/1.0\nContent-Length: 3\n\nabcGET /q HTTP/1.1\n\n") << QStringList{"/p", "/q"}
            << QList<int>{0, 1} << QByteArray() << 0;
        // The header line ends in a bare LF and the empty line in CR LF; together they still close
        // the head.
        QTest::newRow("CR LF, then LF CR LF") << QByteArray("PUT /p HTTP/1.1\r\nContent-Length: 2\n\r\nxy")
                                              << QStringList{"/p"} << QList<int>{1} << QByteArray("xy") << 0;
        // Minor version 7 is reported as 1.
        QTest::newRow("later minor version")
            << QByteArray("GET / HTTP/1.7\r\n\r\n") << QStringList{"/"} << QList<int>{1} << QByteArray() << 0;
        // Without the empty line there is neither a request nor an error, just a wait for more
        // bytes.
        QTest::newRow("unfinished head") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n") << QStringList{} << QList<int>{}
                                         << QByteArray() << 0;
        // The good request is still delivered before the refusal.
        QTest::newRow("refused after a good one") << QByteArray("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/3.0\r\n\r\n")
                                                  << QStringList{"/a"} << QList<int>{1} << QByteArray() << 505;
        QTest::newRow("CR without LF ends no head")
            << QByteArray("GET / HTTP/1.1\r\r\r\r") << QStringList{} << QList<int>{} << QByteArray() << 0;
        // The header value alone is as long as the cap, so the refusal has to come without an
        // empty line ever being seen.
        QTest::newRow("head over the cap") << "GET / HTTP/1.1\nX: " + QByteArray(Http::RequestParser::MaxHeadBytes, 'a')
                                           << QStringList{} << QList<int>{} << QByteArray() << 431;
    }
    void piecesGiveTheSameRequests()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, paths);
        QFETCH(QList<int>, minorVersions);
        QFETCH(QByteArray, lastBody);
        QFETCH(int, errorStatus);
        // 0 gives the whole input at once; 1 cuts between all bytes, so also inside a CR LF and
        // between head and body.
        for (int piece : {0, 1, 2, 3, 7}) {
            const Outcome outcome = feed(input, piece);
            // The row name does not tell the piece size, so the failure message does.
            const QString where = QStringLiteral("pieces of %1").arg(piece);
            QVERIFY2(outcome.errorStatus == errorStatus, qPrintable(where));
            QStringList gotPaths;
            QList<int> gotVersions;
            for (const Http::Request& request : outcome.requests) {
                gotPaths << request.path;
                gotVersions << request.minorVersion;
            }
            QVERIFY2(gotPaths == paths, qPrintable(where + ": " + gotPaths.join(' ')));
            QVERIFY2(gotVersions == minorVersions, qPrintable(where));
            // last() needs a list that is not empty, so rows without a request have no body to
            // compare.
            if (!outcome.requests.isEmpty())
                QVERIFY2(outcome.requests.last().body == lastBody, qPrintable(where));
        }
    }
};

RIZIVE_TEST(HttpRequestParserTest)
#include "HttpRequestParserTest.moc"
