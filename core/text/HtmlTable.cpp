/*
 * Builds the page as a DOM tree and serialises it at the end, so escaping of markup characters in
 * titles, cells and image addresses is left to QDom. The helpers append to a parent and hand back
 * the new element, which lets toHtml work from the outside in: head, then body, then the table row
 * by row. Titles, cell text and image addresses pass through xmlSafeText on their way into the
 * tree.
 */
#include "core/text/HtmlTable.h"

#include "core/xml/XmlBuilders.h"

#include <QtXml/QDomDocument>

namespace {

// QDomNode is a handle to shared data, so the parent taken by value is still the caller's node and
// the append shows in its tree.
QDomElement appendElement(QDomDocument& document, QDomNode parent, const QString& tag)
{
    QDomElement element = document.createElement(tag);
    parent.appendChild(element);
    return element;
}

// Always a text node, so that an empty cell is written <td></td>: browsers do not read <td/>.
QDomElement appendTextElement(QDomDocument& document, QDomNode parent, const QString& tag, const QString& text)
{
    QDomElement element = appendElement(document, parent, tag);
    // Control characters (server names and comments may hold them) would leave a page no parser reads.
    element.appendChild(document.createTextNode(xmlSafeText(text)));
    return element;
}

// An image cell becomes an img element inside the cell, with the cell's text as its src; the tag
// chooses between heading and data cells.
void appendCell(QDomDocument& document, QDomElement& row, const QString& tag, const HtmlTable::Cell& cell)
{
    if (!cell.isImage) {
        appendTextElement(document, row, tag, cell.text);
        return;
    }
    QDomElement element = appendElement(document, row, tag);
    appendElement(document, element, QStringLiteral("img")).setAttribute(QStringLiteral("src"), xmlSafeText(cell.text));
}

const char styleSheet[] = "\n"
                          "body        { background: #FFFFFF; font-family: Arial,Verdana,Helvetica; color:#666; }\n"
                          "th,td,table { border: 1px solid #CCC; border-collapse: collapse; }\n"
                          "th,tr,td    { padding: 2px 5px; }\n"
                          "th          { background: #FAFAFB; font-weight: 700; }"
                          "img         { vertical-align: middle; padding: 2px; }\n";

} // namespace

QByteArray HtmlTable::toHtml() const
{
    // The name given here becomes the document type, written as a DOCTYPE line ahead of the html
    // element.
    QDomDocument document(QStringLiteral("HTML"));
    QDomElement html = appendElement(document, document, QStringLiteral("html"));

    QDomElement head = appendElement(document, html, QStringLiteral("head"));
    appendElement(document, head, QStringLiteral("meta"))
        .setAttribute(QStringLiteral("charset"), QStringLiteral("UTF-8"));
    if (!m_title.isEmpty())
        appendTextElement(document, head, QStringLiteral("title"), m_title);
    // The style sheet goes in as an ordinary text node, so it must stay free of "<" and "&", which
    // would be written as entities that browsers do not decode inside style.
    QDomElement style = appendTextElement(document, head, QStringLiteral("style"), QString::fromLatin1(styleSheet));
    style.setAttribute(QStringLiteral("type"), QStringLiteral("text/css"));

    QDomElement body = appendElement(document, html, QStringLiteral("body"));
    if (!m_title.isEmpty())
        appendTextElement(document, body, QStringLiteral("h3"), m_title);
    QDomElement table = appendElement(document, body, QStringLiteral("table"));
    // Without headings no heading row is written, not even an empty one.
    if (!m_headings.isEmpty()) {
        QDomElement row = appendElement(document, table, QStringLiteral("tr"));
        for (const Cell& cell : m_headings)
            appendCell(document, row, QStringLiteral("th"), cell);
    }
    for (const QList<Cell>& cells : m_rows) {
        QDomElement row = appendElement(document, table, QStringLiteral("tr"));
        for (const Cell& cell : cells)
            appendCell(document, row, QStringLiteral("td"), cell);
    }
    return document.toByteArray(4);
}
