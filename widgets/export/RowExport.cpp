/*
 * Turns a model's top-level rows into an HTML file or plain text. Both exports first settle which
 * rows and columns to take, from the index list or from the model's counts, then read the cells
 * through the model's roles. The HTML export builds its document in memory, saves pictures to the
 * run's folder as it meets them, and writes the page last into the same folder. That folder is a
 * static shared by the calls, and the files turn off their own automatic removal so that they
 * outlive the call.
 */
#include "widgets/export/RowExport.h"

#include "core/xml/XmlBuilders.h"
#include "widgets/WidgetsLogging.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTemporaryFile>
#include <QtCore/QTextStream>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtXml/QDomDocument>

#include <memory>

namespace {

// Keep this free of "<" and "&": it is added as XML text, and a browser does not turn entities
// back into characters inside a style element.
const QString rowExportStyle = QStringLiteral(
    "\n"
    "body        { background: #FFFFFF; font-family: Arial,Verdana,Helvetica; color:#666; }\n"
    "th,td,table { border: 1px solid #CCC; border-collapse: collapse; }\n"
    "th,tr,td    { padding: 2px 5px; }\n"
    "th          { background: #FAFAFB; font-weight: 700; }img         { vertical-align: middle; padding: 2px; }\n");

struct ExportLayout
{
    QList<int> rows;
    QList<int> columns;
};

// Collects the row or column numbers, as the member pointer chooses, in the order they first
// appear. With a limit of 5, the numbers 3, 1, 3, 7 give 3, 1; the -1 of an invalid index is
// dropped too. The search for duplicates is linear, so the cost grows with indexes times distinct
// values.
QList<int> distinctBelow(const QModelIndexList& indexes, int (QModelIndex::*part)() const, int limit)
{
    QList<int> values;
    for (const QModelIndex& index : indexes) {
        const int value = (index.*part)();
        if (value >= 0 && value < limit && !values.contains(value))
            values.append(value);
    }
    return values;
}

QList<int> allBelow(int limit)
{
    QList<int> values;
    for (int i = 0; i < limit; ++i)
        values.append(i);
    return values;
}

QList<int> exportRows(const QAbstractItemModel* model, const std::optional<QModelIndexList>& indexes)
{
    const int count = model->rowCount();
    // No list and an empty list differ: without a list all rows are taken, with an empty one none.
    return indexes ? distinctBelow(*indexes, &QModelIndex::row, count) : allBelow(count);
}

QList<int> exportColumns(const QAbstractItemModel* model, const std::optional<QModelIndexList>& indexes)
{
    const int count = model->columnCount();
    return indexes ? distinctBelow(*indexes, &QModelIndex::column, count) : allBelow(count);
}

// The columns whose first row holds a text; every column of a model without rows.
QList<int> textColumns(const QAbstractItemModel* model, const std::optional<QModelIndexList>& indexes)
{
    const QList<int> columns = exportColumns(model, indexes);
    if (model->rowCount() == 0)
        return columns;
    QList<int> texts;
    // Row 0 of the model decides, even when the index list leaves that row out. Numbers and dates
    // count as texts because they convert to one.
    for (int column : columns)
        if (model->index(0, column).data(Qt::DisplayRole).canConvert<QString>())
            texts.append(column);
    return texts;
}

QString cellText(const QVariant& value)
{
    // Only a combined date and time takes the system's long format; a plain date or a number goes
    // through QVariant's own conversion.
    if (value.type() == QVariant::DateTime)
        return QLocale::system().toString(value.toDateTime(), QLocale::LongFormat);
    return value.toString();
}

QString headerText(const QAbstractItemModel* model, int column)
{
    return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Judges by type alone, so a null picture counts as well. Its column may then be split although no
// "img" is added for it.
bool holdsPicture(const QVariant& decoration)
{
    return decoration.type() == QVariant::Image || decoration.canConvert<QPixmap>();
}

// Saves the picture as a PNG file of the run's folder and appends its "img"; a picture that is null or
// could not be saved adds nothing.
void appendExportPicture(QDomDocument& document, QDomElement& cell, const QVariant& decoration)
{
    const QImage image
        = decoration.type() == QVariant::Image ? decoration.value<QImage>() : decoration.value<QPixmap>().toImage();
    if (image.isNull())
        return;
    // The name pattern gives a unique file for each picture. Without turning automatic removal
    // off, the file would vanish when this function returns, before the page is ever opened.
    QTemporaryFile file(rowExportFolder() + QStringLiteral("/XXXXXX.png"));
    file.setAutoRemove(false);
    // The flush belongs to the test: data may still sit in the file's buffer after the save, and a
    // full disk may show only when it is written out.
    if (!file.open() || !image.save(&file, "PNG") || !file.flush()) {
        qCWarning(Widgets::lcViews) << "exportToHTMLFile: failed to save a picture to" << file.fileName()
                                    << file.errorString();
        file.close();
        // The name is empty when the file could not be created, and then there is nothing to
        // remove.
        if (!file.fileName().isEmpty())
            file.remove();
        return;
    }
    QDomElement img = appendXmlElement(document, cell, QStringLiteral("img"));
    // The encoded address is pure ASCII, with spaces and other letters as percent codes, so the
    // Latin-1 conversion loses nothing.
    setXmlAttribute(img, QStringLiteral("src"), QString::fromLatin1(QUrl::fromLocalFile(file.fileName()).toEncoded()));
}

void appendExportText(QDomDocument& document, QDomElement& cell, const QVariant& display)
{
    // Empty lines are dropped and breaks go only between lines: "a\n\nb" becomes a, one "br", b.
    // An empty text leaves the cell empty.
    const QStringList lines = cellText(display).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            appendXmlElement(document, cell, QStringLiteral("br"));
        appendXmlText(document, cell, lines.at(i));
    }
}

} // namespace

QString rowExportFolder()
{
    // Removed with its files when the program ends; made again should something have removed it.
    static std::unique_ptr<QTemporaryDir> folder;
    // A new folder is made on the first call, after an earlier failure, and when the old one was
    // deleted meanwhile. The assignment destroys the previous object.
    if (!folder || !folder->isValid() || !QFileInfo(folder->path()).isDir())
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/rizive-export-XXXXXX"));
    // Exports still work without a folder of their own: they then go straight into the system's
    // temporary folder.
    if (!folder->isValid()) {
        qCWarning(Widgets::lcViews) << "rowExportFolder: cannot make a folder in" << QDir::tempPath()
                                    << folder->errorString();
        return QDir::tempPath();
    }
    return folder->path();
}

QString exportToHTMLFile(const QAbstractItemModel* model, const std::optional<QModelIndexList>& indexes,
                         const QString& title, bool withPictures)
{
    qCDebug(Widgets::lcViews) << "exportToHTMLFile:" << model << title;
    if (!model)
        return QString();
    // With pictures no column is left out, since one without text may still hold a picture;
    // without them a column that has no text would be empty.
    const QList<int> columns = withPictures ? exportColumns(model, indexes) : textColumns(model, indexes);
    const QList<int> rows = exportRows(model, indexes);

    QDomDocument document(QDomImplementation().createDocumentType(QStringLiteral("HTML"), QString(), QString()));
    const QDomElement html = appendXmlElement(document, document, QStringLiteral("html"));
    const QDomElement head = appendXmlElement(document, html, QStringLiteral("head"));
    const QDomElement body = appendXmlElement(document, html, QStringLiteral("body"));
    appendXmlAttributeElement(document, head, QStringLiteral("meta"), QStringLiteral("charset"),
                              QStringLiteral("UTF-8"));
    if (!title.isEmpty())
        appendXmlTextElement(document, head, QStringLiteral("title"), title);
    const QDomElement style = appendXmlAttributeElement(document, head, QStringLiteral("style"), QStringLiteral("type"),
                                                        QStringLiteral("text/css"));
    appendXmlText(document, style, rowExportStyle);
    if (!title.isEmpty())
        appendXmlTextElement(document, body, QStringLiteral("h3"), title);
    const QDomElement table = appendXmlElement(document, body, QStringLiteral("table"));

    // A column with a picture and a text in one row gets a cell for each.
    QList<int> split;
    if (withPictures) {
        for (int column : columns) {
            for (int row : rows) {
                const QModelIndex index = model->index(row, column);
                // One such row splits the whole column, so the search stops there. The list has to
                // be complete before the header is written, because the header's colspan depends
                // on it.
                if (holdsPicture(index.data(Qt::DecorationRole)) && index.data(Qt::DisplayRole).canConvert<QString>()) {
                    split.append(column);
                    break;
                }
            }
        }
    }

    const bool anyHeader = std::any_of(columns.cbegin(), columns.cend(),
                                       [model](int column) { return !headerText(model, column).isEmpty(); });
    // When no exported column has a header text, the header row is left out instead of being
    // written empty.
    if (anyHeader) {
        const QDomElement tr = appendXmlElement(document, table, QStringLiteral("tr"));
        for (int column : columns) {
            QDomElement th = appendXmlTextElement(document, tr, QStringLiteral("th"), headerText(model, column));
            if (split.contains(column))
                setXmlAttribute(th, QStringLiteral("colspan"), QStringLiteral("2"));
        }
    }
    for (int row : rows) {
        QDomElement tr = appendXmlElement(document, table, QStringLiteral("tr"));
        for (int column : columns) {
            const QModelIndex index = model->index(row, column);
            QDomElement td = appendXmlElement(document, tr, QStringLiteral("td"));
            if (withPictures) {
                const QVariant decoration = index.data(Qt::DecorationRole);
                if (holdsPicture(decoration))
                    appendExportPicture(document, td, decoration);
            }
            // QDomElement is a handle, so this points td at a second cell and leaves the picture
            // in the first. A split column gets two cells in rows without a picture too: one plain
            // and one split column make three cells, matching header spans of 1 and 2.
            if (split.contains(column))
                td = appendXmlElement(document, tr, QStringLiteral("td"));
            const QVariant display = index.data(Qt::DisplayRole);
            if (display.canConvert<QString>())
                appendExportText(document, td, display);
        }
    }

    QTemporaryFile file(rowExportFolder() + QStringLiteral("/XXXXXX.html"));
    file.setAutoRemove(false);
    if (!file.open()) {
        qCWarning(Widgets::lcViews) << "exportToHTMLFile: - failed to open temporary file" << file.fileName();
        return QString();
    }
    // With no XML declaration naming another encoding, QDom writes UTF-8, which is what the page's
    // charset says. The 4 is the indent.
    const QByteArray bytes = document.toByteArray(4);
    // A short write or a failed flush deletes the page, so the caller gets an empty string and not
    // the path of a partial file.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        qCWarning(Widgets::lcViews) << "exportToHTMLFile: - failed to write temporary file" << file.fileName();
        file.close();
        file.remove();
        return QString();
    }
    return QFileInfo(file.fileName()).absoluteFilePath();
}

QString exportToText(const QAbstractItemModel* model, const std::optional<QModelIndexList>& indexes)
{
    if (!model)
        return QString();
    const QList<int> columns = textColumns(model, indexes);
    const QList<int> rows = exportRows(model, indexes);
    QString text;
    QTextStream stream(&text);
    // QTextStream aligns to the right unless told otherwise.
    stream.setFieldAlignment(QTextStream::AlignLeft);
    const auto endLine = [&stream] {
        // The field width applies to the line break as well: left at 20, it would be padded with
        // 19 spaces that begin the next line. The width stays 0 afterwards, so the row loop sets
        // it again.
        stream.setFieldWidth(0);
        stream << '\n';
    };
    stream.setFieldWidth(20);
    // The header line is written even when the header texts are empty, unlike in the HTML table.
    for (int column : columns)
        stream << headerText(model, column);
    endLine();
    for (int row : rows) {
        stream.setFieldWidth(20);
        // A line break left inside a cell would split the row in two.
        for (int column : columns)
            stream << cellText(model->index(row, column).data(Qt::DisplayRole))
                          .replace(QLatin1Char('\n'), QStringLiteral(", "));
        endLine();
    }
    stream.flush();
    return text;
}
