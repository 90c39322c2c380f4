/*
 * Runs a table of field values through Widgets::UrlLabelText::forValue and checks the rich-text
 * flag and the text it returns against each row. labels() then hands the result to a real QLabel
 * in the matching text format, so that a plain result is also shown to come back from the label as
 * the value itself.
 */
#include "widgets/metadata/UrlLabelText.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

// The label text of URL fields: links only to http, https and ftp, with text and target escaped.
class UrlLabelTextTest : public QObject
{
    Q_OBJECT

private slots:
    void labels_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("rich");
        QTest::addColumn<QString>("text");
        // The two-argument arg() fills %1 and %2 in one pass. With two chained calls the %22 or
        // %3C of an escaped target would itself be taken for a place marker.
        const QString link = "<a style=\"color: rgb(187,187,187);\" href=\"%1\">%2</a>";
        QTest::newRow("no scheme: http") << "example.com/a" << true
                                         << link.arg("http://example.com/a", "example.com/a");
        QTest::newRow("https") << "https://example.com/?a=1&b=2" << true
                               << link.arg("https://example.com/?a=1&amp;b=2", "https://example.com/?a=1&amp;b=2");
        // The target gets its scheme in lower case, while the visible text keeps the capitals of
        // the value.
        QTest::newRow("ftp") << "FTP://files.example.com/x" << true
                             << link.arg("ftp://files.example.com/x", "FTP://files.example.com/x");
        // The same quote is escaped in two ways: as %22 in the target and as an entity in the
        // text.
        QTest::newRow("quote cannot leave the attribute")
            << "http://example.com/\"onmouseover=\"x" << true
            << link.arg("http://example.com/%22onmouseover=%22x", "http://example.com/&quot;onmouseover=&quot;x");
        QTest::newRow("markup in the text")
            << "example.com/<b>bold</b>" << true
            << link.arg("http://example.com/%3Cb%3Ebold%3C/b%3E", "example.com/&lt;b&gt;bold&lt;/b&gt;");
        QTest::newRow("javascript stays plain") << "javascript://alert(1)" << false << "javascript://alert(1)";
        QTest::newRow("file stays plain") << "file:///etc/passwd" << false << "file:///etc/passwd";
        QTest::newRow("no host stays plain") << "http://" << false << "http://";
        QTest::newRow("markup without a link stays plain") << "<img src=x>" << false << "<img src=x>";
        QTest::newRow("empty") << "" << false << "";
    }
    void labels()
    {
        QFETCH(QString, value);
        const Widgets::UrlLabelText label = Widgets::UrlLabelText::forValue(value);
        QTEST(label.isRichText, "rich");
        QTEST(label.text, "text");
        // Shown as a label of the stack would show it: plain text stays text.
        QLabel shown;
        shown.setTextFormat(label.isRichText ? Qt::RichText : Qt::PlainText);
        shown.setText(label.text);
        if (!label.isRichText)
            QCOMPARE(shown.text(), value);
    }
};

RIZIVE_TEST(UrlLabelTextTest)
#include "UrlLabelTextTest.moc"
