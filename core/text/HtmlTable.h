#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

// A titled table written as a stand-alone HTML page with its own style sheet.
class HtmlTable
{
public:
    struct Cell
    {
        bool isImage = false;
        QString text; // the image's address for an image cell

        static Cell textCell(const QString& text) { return {false, text}; }
        static Cell imageCell(const QString& address) { return {true, address}; }
    };

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QList<Cell> headings() const { return m_headings; }
    void setHeadings(const QList<Cell>& headings) { m_headings = headings; }
    QList<QList<Cell>> rows() const { return m_rows; }
    void addRow(const QList<Cell>& row) { m_rows.append(row); }

    // The page as UTF-8, indented by 4.
    QByteArray toHtml() const;

private:
    QString m_title;
    QList<Cell> m_headings;
    QList<QList<Cell>> m_rows;
};
