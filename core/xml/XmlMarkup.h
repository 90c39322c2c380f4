#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringView>

class QTextCodec;

// What Qt's parsers let through of outside XML where XML and every other reader refuse it or read it
// otherwise: Qt's DOM parser keeps 16 bits of a character reference (U+1F600 reads as U+F600), takes
// references to NUL, to surrogates and past U+10FFFF, keeps the last of a repeated attribute and
// drops a reference to an entity nothing declares ("&nbsp;"); both take attributes with no blank
// between them; the stream reader takes attribute names with characters no name holds ("b~c").

// Where a document breaks one of those rules.
struct XmlMarkupFault
{
    QString message;
    int line = 0;
    int column = 0;
};

// The codec the document is written in: its byte-order mark, else "<?" in two bytes per character
// (UTF-16 without a mark), else the encoding its declaration names, else UTF-8. Null for an encoding
// unknown here, which is the parser's to refuse.
QTextCodec* xmlTextCodec(const QByteArray& bytes);

// Whether the tags and references of a document's text (decoded, without its byte-order mark) keep
// those rules: every character reference names a character XML allows and is written as XML writes
// one, a reference to an entity is to one of the five XML defines (unless a document type could
// declare it), element and attribute names are XML names, and no tag names an attribute twice or
// runs one into the next. False with the
// fault and its place (lines from 1, columns in UTF-16 units from 1) in fault when given. When resolved
// is given and the text references characters past U+FFFF in its content or attribute values, it gets
// the text with those references written as the characters themselves, for the DOM parser; otherwise
// it is left null. A text that is not well formed is checked up to where it stops being so: the rest is
// the parser's to refuse.
bool xmlMarkupFits(QStringView text, XmlMarkupFault* fault = nullptr, QString* resolved = nullptr);

// The value of a digit of a character reference in base 10 or 16; -1 for any other character.
int xmlReferenceDigit(QChar c, uint base);
