#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtXml/QDomDocument>

// Each builder creates the node in document, appends it as the last child of parent (which may be
// the document itself, even one still empty) and returns it. Characters that XML 1.0 cannot carry (most control
// characters) are left out of texts, so that what is written can always be read back.

// The text without the characters XML 1.0 cannot carry; for attribute values set directly.
QString xmlSafeText(const QString& text);

QDomElement appendXmlElement(QDomDocument& document, const QDomNode& parent, const QString& tag);
QDomElement appendXmlAttributeElement(QDomDocument& document, const QDomNode& parent, const QString& tag,
                                      const QString& attribute, const QString& value);
QDomElement appendXmlTextElement(QDomDocument& document, const QDomNode& parent, const QString& tag,
                                 const QString& text);
// The decimal text of value.
QDomElement appendXmlNumberElement(QDomDocument& document, const QDomNode& parent, const QString& tag, int value);
// The date-time in UTC as ISO 8601 text; empty for an invalid one.
QDomElement appendXmlDateTimeElement(QDomDocument& document, const QDomNode& parent, const QString& tag,
                                     const QDateTime& dateTime);
QDomText appendXmlText(QDomDocument& document, const QDomNode& node, const QString& text);
// Sets the attribute, leaving out what XML 1.0 cannot carry as the builders do for texts.
void setXmlAttribute(QDomElement& element, const QString& name, const QString& value);

// Whether xmlDocumentBytes writes the document type line ("<!DOCTYPE name>") of a document that has one.
enum class XmlDocumentType { Omit, Keep };

// The XML declaration naming encoding, a line feed, then the document indented by 4 spaces and
// encoded that way; no second declaration when the document holds one. The document type line is
// written only when asked for: most readers of these files do not want it, interchange formats need it.
QByteArray xmlDocumentBytes(const QDomDocument& document, const QString& encoding = QStringLiteral("UTF-8"),
                            XmlDocumentType documentType = XmlDocumentType::Omit);
inline QByteArray xmlDocumentBytes(const QDomDocument& document, XmlDocumentType documentType)
{
    return xmlDocumentBytes(document, QStringLiteral("UTF-8"), documentType);
}
