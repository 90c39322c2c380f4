/*
 * Fills the form's label and text view with import messages and reads both back as plain text. The
 * widgets themselves hold the shown state, so the getters return whatever was last set. The
 * constructor installs the paragraph colours that the markup built for each result list relies on.
 */
#include "ingest/schedule/ImportResultsDialog.h"

#include "ui_ImportResultsDialog.h"

#include <QtGui/QTextDocument>
#include <QtWidgets/QPushButton>

namespace Ingest {

ImportResultsDialog::ImportResultsDialog(QWidget* parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::ImportResultsDialog>())
{
    m_form->setupUi(this);
    m_form->textEdit->setAccessibleName(tr("Import results"));
    m_form->textEdit->setToolTip(tr("The errors and warnings the file gave, one a line"));
    m_form->buttonBox->button(QDialogButtonBox::Ok)->setToolTip(tr("Go on and schedule the jobs the file holds"));
    m_form->textEdit->setStyleSheet(QStringLiteral("background-color: white; "));
    // These class names must match the ones written in setResults. Qt applies a default style
    // sheet only to HTML set afterwards, so it has to be in place before the first setHtml.
    m_form->textEdit->document()->setDefaultStyleSheet(
        QStringLiteral("p.error { color: red; } p.warning { color: orange; } "));
}

// Defined here because the unique_ptr needs the complete form type to delete it.
ImportResultsDialog::~ImportResultsDialog() = default;

void ImportResultsDialog::setFilePath(const QString& path)
{
    m_form->label_filepath->setText(path);
}

QString ImportResultsDialog::filePath() const
{
    return m_form->label_filepath->text();
}

void ImportResultsDialog::setResults(const QStringList& errors, const QStringList& warnings)
{
    // Errors decide the heading: with one error and three warnings it speaks of errors, though all
    // four are listed.
    if (!errors.isEmpty())
        m_form->label_message->setText(tr("The following errors were reported:"));
    else if (!warnings.isEmpty())
        m_form->label_message->setText(tr("The following warnings were reported:"));
    else
        m_form->label_message->clear();
    // Names from the file and texts from the server are shown as they are, never read as markup.
    QStringList paragraphs;
    for (const QString& error : errors)
        paragraphs.append(QStringLiteral("<p class='error'>%1</p>").arg(error.toHtmlEscaped()));
    for (const QString& warning : warnings)
        paragraphs.append(QStringLiteral("<p class='warning'>%1</p>").arg(warning.toHtmlEscaped()));
    m_form->textEdit->clear();
    m_form->textEdit->setHtml(paragraphs.join(QLatin1Char('\n')));
}

QString ImportResultsDialog::message() const
{
    return m_form->label_message->text();
}

QString ImportResultsDialog::resultsText() const
{
    // Gives the text without tags and with escapes undone, so "a<b" comes back as "a<b".
    return m_form->textEdit->toPlainText();
}

} // namespace Ingest
