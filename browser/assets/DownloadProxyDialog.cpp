/*
 * Downloads the proxy files of a list of clips into a local folder, one after another, with a
 * table row for each clip. The caller hands over entries with setEntries and then calls
 * initialise, which reads the settings and builds the table; each row with a proxy asks at once
 * for its size by a HEAD request. The OK button runs a small state machine in accept: it starts
 * the run, stops it, or closes the dialog once the run is over. A row streams its GET reply to
 * disk and emits finished, which brings startNextDownLoad to the next ticked row. The current row
 * and the state are shared by these steps, so their order of change matters.
 */
#include "browser/assets/DownloadProxyDialog.h"

#include "assetio/AssetXml.h"
#include "assets/entry/ShowInFolder.h"
#include "browser/BrowserLogging.h"
#include "core/files/DefaultFolders.h"
#include "core/files/FileNames.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "core/text/FileSizeText.h"
#include "records/event/AssetEventData.h"
#include "records/session/Apps.h"
#include "rpc/session/AdminSession.h"
#include "services/metadata/QuarnAPI.h"
#include "widgets/delegates/ModelItemDelegate.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/metadata/ThumbnailPainters.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QSignalBlocker>
#include <QtCore/QThreadPool>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QStandardItemModel>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// Holds 1 for original names and 0 for clip names; a missing value reads as 0.
const Key downloadNameKey = registerSettingsKey("downloadproxy/name");
const Key downloadFolderKey = registerSettingsKey("downloadproxy/folder");
const Key downloadMovKey = registerSettingsKey("downloadproxy/mov");
// Spelled so in every stored settings file.
const Key downloadUpperKey = registerSettingsKey("downloadproxy/upercase");

// Ready and Stopped both let the OK button start a run, Downloading makes it stop the run, and
// Done makes it close the dialog. Rebuilding the table, or clicking a name cell outside a run,
// leads back to Ready.
enum DialogState { Ready = 0, Downloading = 1, Stopped = 2, Done = 3 };

// Kept beside the state text under Qt::UserRole, where a running download puts 0 to 100. Both
// constants lie outside that range, so they cannot be taken for a real percentage.
constexpr int progressNone = -1;
constexpr int progressFinished = 101;

// The fallback wherever the stored folder or the path field is empty.
QString desktopFolder()
{
    return Core::defaultSaveFolder();
}

// One plain file name out of a name the server gave: no separators, no "..", no control characters,
// and no leading dot (which would hide the file and leave it without a base name).
QString plainFileComponent(QString name)
{
    // Control characters are turned into dashes first, so the later steps work on printable text.
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('-');
    }
    // A run of dots is broken up from the left: "a...b" becomes "a-.b".
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("-"));
    name = safeFileName(name);
    // Runs last, on the name as safeFileName left it. The loop ends at the first character that is
    // not a dot, so ".mp4" becomes "-mp4" while the dot in "a.mp4" stays.
    for (QChar& c : name) {
        if (c != QLatin1Char('.'))
            break;
        c = QLatin1Char('-');
    }
    return name;
}

} // namespace

// One row of the table: asks the server for the proxy's size, then downloads it into a local file.
class ProxyItem : public QObject
{
    Q_OBJECT

public:
    ProxyItem(QNetworkAccessManager* manager, QStandardItemModel* model, QStandardItem* item,
              const Quarn::ClipPtr& clip, QPixmap thumbnail, QObject* parent);
    ~ProxyItem() override;

    // Opens the local file in the folder and sends the GET; a message for the state column when it
    // could not.
    QString start(const QString& folder, const QString& fileName, const QString& extension);
    void cancel();
    bool isChecked() const { return item->checkState() == Qt::Checked; }
    // Looked up through the name cell's current row, so it works only once that cell has been
    // appended to the model.
    QStandardItem* stateItem() const { return model->item(item->row(), 2); }
    void setState(const QString& text, int progress);

    QString url;
    QNetworkAccessManager* manager;
    QStandardItem* item;
    // Guarded pointers, because a reply is deleted through the event loop or together with its
    // network manager; they turn null by themselves then.
    QPointer<QNetworkReply> headReply;
    QPointer<QNetworkReply> reply;
    QStandardItemModel* model;
    Quarn::ClipPtr clip;
    // Stays set after a completed download, when the file object is gone; the context menu opens
    // the file by this path.
    QString localPath;
    // Exists from a successful open in start until onFinished closes or removes the file.
    std::unique_ptr<QFile> file;
    bool cancelled = false;
    int lastProgress = progressNone;
    // The first disk error of the current download. It is kept apart from the reply's error
    // because a failed write aborts the reply, whose own error would then speak only of the abort.
    QString writeError;
    QByteArray buffer;

signals:
    void finished();

public slots:
    void onReplyMetaDataChanged();
    void onReadyRead();
    void onFinished();
    void onDownLoadProgress(qlonglong bytesReceived, qlonglong bytesTotal);

private:
    QString failureReason() const;
    void dropFile();
};

// The name cell must already sit in the model with its two neighbours, since the constructor
// writes the size and state cells of the same row. Without a thumbnail from the caller it asks for
// the one named in the clip's asset data.
ProxyItem::ProxyItem(QNetworkAccessManager* networkManager, QStandardItemModel* tableModel, QStandardItem* rowItem,
                     const Quarn::ClipPtr& liveClip, QPixmap thumbnail, QObject* parent)
    : QObject(parent)
    , manager(networkManager)
    , item(rowItem)
    , model(tableModel)
    , clip(liveClip)
{
    if (thumbnail.isNull()) {
        const QString name = clip->assetData().thumbnail();
        if (!name.isEmpty())
            thumbnail = QuarnAPI::client()->getThumbnailPixmap(name);
    }
    if (!thumbnail.isNull())
        item->setData(decoratedThumbnail(smallThumbnailIcon(thumbnail), clip->statusFlags(), QColor(), false, false, 0),
                      Qt::DecorationRole);
    url = AssetIO::proxyUrl(clip->data());
    setState(QString(), progressNone);
    item->setCheckable(true);
    // Only a clip with a proxy file name costs a request; such a row starts ticked.
    if (!clip->proxyFilename().isEmpty()) {
        headReply = manager->head(QNetworkRequest(QUrl(url)));
        connect(headReply, &QNetworkReply::metaDataChanged, this, &ProxyItem::onReplyMetaDataChanged);
        // The reply is its own receiver here, so this connection outlives the disconnect from the
        // item: a request that fails before any headers arrive, or is aborted by the destructor,
        // still gets deleted.
        connect(headReply, &QNetworkReply::finished, headReply, &QObject::deleteLater);
        setState(tr("Pending"), progressNone);
        item->setCheckState(Qt::Checked);
    } else {
        model->item(item->row(), 1)->setText(QString());
        setState(tr("No Proxy"), progressNone);
        item->setCheckState(Qt::Unchecked);
        // Without this flag the user cannot tick the row, so startNextDownLoad passes it over for
        // good.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
}

ProxyItem::~ProxyItem()
{
    // Disconnecting comes before abort, because abort emits signals at once and would call slots
    // of an item that is being destroyed.
    if (headReply) {
        headReply->disconnect(this);
        headReply->abort();
    }
    // A download cut short by closing leaves no partial file behind.
    if (reply) {
        // With the connections cut, onFinished will not run for this reply, so its deletion and
        // the removal of the file are done here.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        dropFile();
    }
}

void ProxyItem::setState(const QString& text, int progress)
{
    if (QStandardItem* state = stateItem()) {
        state->setData(text, Qt::EditRole);
        state->setData(progress, Qt::UserRole);
    }
}

// An empty string means that the download is under way and finished will follow. A message means
// that nothing was sent and finished will not come, so the caller has to move on by itself.
QString ProxyItem::start(const QString& folder, const QString& fileName, const QString& extension)
{
    const QFileInfo info(folder + QDir::separator() + fileName);
    const QDir dir = info.absoluteDir();
    // Missing parent folders are made as well, so a typed path need not exist yet.
    if (!dir.exists() && !QDir().mkpath(dir.absolutePath()))
        return tr("Failed to make output directory %1: check that the folder can be written").arg(dir.absolutePath());
    const QString name = findNextFreeFilename(dir, info.baseName(), extension, Qt::CaseSensitive);
    localPath = dir.absoluteFilePath(name);
    // An empty name would make localPath the folder itself, and a name holding a separator would
    // lead to another folder. Comparing the parent paths catches the latter before a file is
    // opened.
    if (name.isEmpty() || QFileInfo(localPath).absolutePath() != dir.absolutePath())
        return tr("Failed to open file for write in %1: the clip's name %2 makes no file name there")
            .arg(dir.absolutePath(), info.baseName());
    // The file is opened before the request goes out, so an unwritable folder costs no network
    // traffic.
    file = std::make_unique<QFile>(localPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString why = file->errorString();
        qCWarning(Browser::lcAssetView) << "DownloadProxyDialog: cannot write" << localPath << why;
        file.reset();
        return tr("Failed to open file for write %1: %2").arg(localPath, why);
    }
    // The same row can be started again after a stop or a finished run, so what the last attempt
    // left is cleared first.
    cancelled = false;
    lastProgress = progressNone;
    writeError.clear();
    reply = manager->get(QNetworkRequest(QUrl(url)));
    connect(reply, &QNetworkReply::downloadProgress, this, &ProxyItem::onDownLoadProgress);
    connect(reply, &QNetworkReply::readyRead, this, &ProxyItem::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &ProxyItem::onFinished);
    return QString();
}

// The flag is set before abort, because abort makes the reply finish and onFinished then reads the
// flag to tell a stop by the user from a failure.
void ProxyItem::cancel()
{
    cancelled = true;
    if (reply && reply->isRunning())
        reply->abort();
}

void ProxyItem::onReplyMetaDataChanged()
{
    auto* head = qobject_cast<QNetworkReply*>(sender());
    if (!head)
        return;
    // A missing length reads as 0. A negative one is raised to 0 before the unsigned conversion,
    // where -1 would turn into 18446744073709551615.
    const qint64 length = head->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    model->item(item->row(), 1)->setText(formatFileSize(quint64(qMax<qint64>(length, 0)), 2, 2));
    // The first set of headers is enough, so the reply is let go without waiting for it to finish.
    head->disconnect(this);
    head->deleteLater();
}

void ProxyItem::onReadyRead()
{
    if (!reply || !file)
        return;
    // One buffer for the whole download: reading each arrival into a new array costs fresh pages every time.
    if (buffer.isEmpty())
        buffer.resize(1 << 20);
    // Reads until nothing is waiting: read gives 0 when the reply is drained for now and -1 on an
    // error. After a failed write nothing more is stored.
    for (;;) {
        const qint64 count = reply->read(buffer.data(), buffer.size());
        if (count <= 0 || !writeError.isEmpty())
            return;
        // A short write counts as a failure too. The error is noted before abort, since onFinished
        // may run inside that call, drop the file and clear the reply; hence the return straight
        // after it.
        if (file->write(buffer.constData(), count) != count) {
            writeError = file->errorString();
            reply->abort();
            return;
        }
    }
}

void ProxyItem::onDownLoadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    // The total is -1 when the server names no length; the state text then stays as it was.
    if (bytesTotal <= 0)
        return;
    // The fraction is cut off, so 999 of 1000 bytes gives 99 and 100 appears only at the end.
    // Signals within the same whole percent leave the cell untouched.
    const int percent = int(float(bytesReceived) / float(bytesTotal) * 100.0f);
    if (percent == lastProgress)
        return;
    lastProgress = percent;
    setState(QStringLiteral("In Progress ( ") + QString::number(percent) + QStringLiteral("%)"), percent);
}

// Returns an empty string for a complete download. The checks run from the most telling cause to
// the least: our own disk error, the HTTP status, the network error, a missing status, and last
// the byte count. A 404 is thus reported by its status and not by the reply's general error text.
QString ProxyItem::failureReason() const
{
    if (!writeError.isEmpty())
        return writeError;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any status other than 200 is a failure, even one such as 204 that is no error in HTTP,
    // because the body would not be the whole proxy.
    if (status.isValid() && status.toInt() != 200)
        return tr("HTTP status %1 %2")
            .arg(status.toInt())
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
            .trimmed();
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    if (!status.isValid())
        return tr("no answer from the server");
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Catches a connection that ended early without an error: with 1000 bytes announced and 600 on
    // disk the row fails. Without a length header there is nothing to compare.
    if (length.isValid() && file && file->size() != length.toLongLong())
        return tr("%1 of %2 bytes received").arg(file->size()).arg(length.toLongLong());
    return QString();
}

// Must run only for an unfinished download. The destructor therefore calls it only while reply is
// set, and onFinished clears reply, which is what keeps completed files on disk.
void ProxyItem::dropFile()
{
    if (file) {
        file->close();
        file->remove();
        file.reset();
    } else if (!localPath.isEmpty()) {
        QFile::remove(localPath);
    }
}

void ProxyItem::onFinished()
{
    if (!reply)
        return;
    // Tested first, because an aborted reply also carries an error and would otherwise be shown as
    // failed.
    if (cancelled) {
        setState(QStringLiteral("Cancelled %1%").arg(lastProgress), progressFinished);
        dropFile();
    } else {
        // Writes are buffered, so a full disk may show only at this flush. It comes before
        // failureReason, which reads writeError and the file's size; an earlier error is not
        // overwritten.
        if (file && !file->flush() && writeError.isEmpty())
            writeError = file->errorString();
        const QString reason = failureReason();
        if (reason.isEmpty()) {
            setState(tr("Completed"), progressFinished);
            file->close();
            file.reset();
        } else {
            qCWarning(Browser::lcAssetView) << "DownloadProxyDialog: download of" << url << "failed:" << reason;
            setState(tr("Failed: %1").arg(reason), progressNone);
            dropFile();
        }
    }
    reply->disconnect(this);
    // Deleted later and not at once, because this slot runs inside a signal of the reply.
    reply->deleteLater();
    reply = nullptr;
    // Comes last, with the reply and file already released: the connected slot may start the next
    // row within this very call.
    emit finished();
}

// Holds the widgets and the state of the run. It is a child of the dialog, which deletes it, and
// in turn the parent of the network manager, the model and the rows.
class DownloadProxyDialog::DownloadProxyDialogPrivate : public QObject
{
    Q_OBJECT

public:
    explicit DownloadProxyDialogPrivate(DownloadProxyDialog* owner);

    void buildForm();
    void applySettings();
    void saveSettings();
    void buildTable();
    void setControlsEnabled(bool enabled);
    QString extension() const;
    QString folder() const;
    QPushButton* okButton() const { return buttonBox->button(QDialogButtonBox::Ok); }
    QPushButton* closeButton() const { return buttonBox->button(QDialogButtonBox::Close); }
    void postDownloadEvent(const Quarn::ClipPtr& clip);

    DownloadProxyDialog* dialog;
    QRadioButton* fromClip = nullptr;
    QRadioButton* original = nullptr;
    QCheckBox* mov = nullptr;
    QCheckBox* upper = nullptr;
    QTableView* table = nullptr;
    QLineEdit* pathEdit = nullptr;
    QPushButton* pathButton = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Filled by setEntries with distinct clips; the table is rebuilt from it whenever a naming
    // option changes.
    QList<AssetEntry> entries;
    // The row being downloaded, or -1 before a run and after its end. The search for work starts
    // at the row after it.
    int currentRow = -1;
    QNetworkAccessManager* manager = nullptr;
    // The item at index n belongs to table row n; buildTable adds to both together, and code that
    // looks up an item by row relies on this.
    QList<ProxyItem*> items;
    QStandardItemModel* model = nullptr;
    int state = Ready;

public slots:
    void startNextDownLoad();
    void onCustomContextMenuRequested(const QPoint& pt);
    void onExploreToProxy();
    void onOpenProxy();
    void onItemClicked(const QModelIndex& idx);
    void onUpdateDisplay();
    void onSelectDownloadPath();

private:
    QString selectedCompletedPath() const;
};

DownloadProxyDialog::DownloadProxyDialogPrivate::DownloadProxyDialogPrivate(DownloadProxyDialog* owner)
    : QObject(owner)
    , dialog(owner)
{
    buildForm();
}

// Connects only part of the signals; the folder button, the name choices and clicks in the table
// are connected by initialise.
void DownloadProxyDialog::DownloadProxyDialogPrivate::buildForm()
{
    dialog->setObjectName(QStringLiteral("DownloadProxy"));
    dialog->resize(507, 515);
    dialog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    dialog->setWindowTitle(DownloadProxyDialog::tr("Proxy Download"));
    auto* layout = new QVBoxLayout(dialog);
    auto* nameLabel = new QLabel(DownloadProxyDialog::tr("Name:"), dialog);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    layout->addWidget(nameLabel);
    fromClip = new QRadioButton(DownloadProxyDialog::tr("Use Clip Name"), dialog);
    fromClip->setObjectName(QStringLiteral("radioButton_fromClip"));
    fromClip->setChecked(true);
    layout->addWidget(fromClip);
    original = new QRadioButton(DownloadProxyDialog::tr("Use Original Name"), dialog);
    original->setObjectName(QStringLiteral("radioButton_Original"));
    layout->addWidget(original);
    mov = new QCheckBox(DownloadProxyDialog::tr("Save with .mov extension"), dialog);
    mov->setObjectName(QStringLiteral("checkBox_mov"));
    mov->setToolTip(DownloadProxyDialog::tr("Proxy relinking in Final Cut and Premiere requires proxy files to have "
                                            "the same extension as the hi-res"));
    layout->addWidget(mov);
    upper = new QCheckBox(DownloadProxyDialog::tr("Save with uppercase extension"), dialog);
    upper->setObjectName(QStringLiteral("checkBox_upper"));
    layout->addWidget(upper);
    auto* filesLabel = new QLabel(DownloadProxyDialog::tr("Files:"), dialog);
    filesLabel->setObjectName(QStringLiteral("filesLabel"));
    layout->addWidget(filesLabel);
    table = new QTableView(dialog);
    table->setObjectName(QStringLiteral("tableView_files"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(table, 1);
    auto* toLabel = new QLabel(DownloadProxyDialog::tr("Download to:"), dialog);
    toLabel->setObjectName(QStringLiteral("downloadToLabel"));
    layout->addWidget(toLabel);
    auto* pathRow = new QHBoxLayout;
    pathEdit = new QLineEdit(dialog);
    pathEdit->setObjectName(QStringLiteral("lineEdit_DownloadPath"));
    pathRow->addWidget(pathEdit);
    pathButton = new QPushButton(DownloadProxyDialog::tr("Folder"), dialog);
    pathButton->setObjectName(QStringLiteral("pushButton_DownloadPath"));
    pathRow->addWidget(pathButton);
    layout->addLayout(pathRow);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Close, Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("dialogButtons"));
    // The standard button keeps its role under any label, so Download, Stop and Done all arrive at
    // accept.
    okButton()->setText(DownloadProxyDialog::tr("Download"));
    closeButton()->setText(DownloadProxyDialog::tr("Close"));
    layout->addWidget(buttonBox);
    toLabel->setBuddy(pathEdit);

    // The form's controls as a screen reader says them, with their tool tips; the .mov box's is its own.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {fromClip, {nullptr, QT_TRANSLATE_NOOP("DownloadProxyDialog", "Name each proxy file after its clip")}},
        {original,
         {nullptr, QT_TRANSLATE_NOOP("DownloadProxyDialog", "Name each proxy file after the clip's original file")}},
        {upper,
         {nullptr, QT_TRANSLATE_NOOP("DownloadProxyDialog", "Write the file name's extension in capitals, as .MOV")}},
        {table,
         {QT_TRANSLATE_NOOP("DownloadProxyDialog", "Files"),
          QT_TRANSLATE_NOOP("DownloadProxyDialog", "Tick the proxies to download")}},
        {pathEdit, {nullptr, QT_TRANSLATE_NOOP("DownloadProxyDialog", "The folder the proxy files are saved in")}},
        {pathButton,
         {nullptr, QT_TRANSLATE_NOOP("DownloadProxyDialog", "Choose the folder the proxy files are saved in")}},
        {okButton(),
         {nullptr,
          QT_TRANSLATE_NOOP("DownloadProxyDialog",
                            "Download the ticked proxies into the folder; while they "
                            "download it stops them, once they are done it closes")}},
        {closeButton(),
         {nullptr, QT_TRANSLATE_NOOP("DownloadProxyDialog", "Close the dialog; downloads under way stop")}},
    };
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "DownloadProxyDialog", texts);

    connect(buttonBox, &QDialogButtonBox::accepted, dialog, &DownloadProxyDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(table, &QWidget::customContextMenuRequested, this,
            &DownloadProxyDialogPrivate::onCustomContextMenuRequested);
    // Changing the extension changes the names shown, so the table is built anew.
    connect(mov, &QCheckBox::stateChanged, this, &DownloadProxyDialogPrivate::onUpdateDisplay);
    connect(upper, &QCheckBox::stateChanged, this, &DownloadProxyDialogPrivate::onUpdateDisplay);
}

void DownloadProxyDialog::DownloadProxyDialogPrivate::applySettings()
{
    Settings* settings = Settings::instance();
    const bool byOriginal = settings->value(downloadNameKey, 0).toInt() == 1;
    // Setting these boxes would otherwise emit stateChanged and rebuild the table for each of
    // them, before initialise does so once. The radio buttons need no blocker, as they are
    // connected through clicked, which setChecked does not emit.
    QSignalBlocker blockMov(mov);
    QSignalBlocker blockUpper(upper);
    original->setChecked(byOriginal);
    fromClip->setChecked(!byOriginal);
    const QString folder = settings->value(downloadFolderKey, QString()).toString();
    pathEdit->setText(folder.isEmpty() ? desktopFolder() : folder);
    mov->setChecked(settings->value(downloadMovKey, false).toBool());
    upper->setChecked(settings->value(downloadUpperKey, false).toBool());
}

void DownloadProxyDialog::DownloadProxyDialogPrivate::saveSettings()
{
    Settings* settings = Settings::instance();
    settings->setValue(downloadNameKey, original->isChecked() ? 1 : 0);
    // An empty field is stored as empty, so the default folder is looked up afresh next time.
    settings->setValue(downloadFolderKey, pathEdit->text().trimmed());
    settings->setValue(downloadMovKey, mov->isChecked());
    settings->setValue(downloadUpperKey, upper->isChecked());
}

// With both boxes ticked the result is "MOV". Only the file name is affected; the bytes are
// written as they arrive.
QString DownloadProxyDialog::DownloadProxyDialogPrivate::extension() const
{
    const QString ext = mov->isChecked() ? QStringLiteral("mov") : QStringLiteral("mp4");
    return upper->isChecked() ? ext.toUpper() : ext;
}

QString DownloadProxyDialog::DownloadProxyDialogPrivate::folder() const
{
    const QString text = pathEdit->text().trimmed();
    return text.isEmpty() ? desktopFolder() : text;
}

// Starts from scratch: ticks and state texts are lost, rows with a proxy are ticked again and
// their sizes are asked for again.
void DownloadProxyDialog::DownloadProxyDialogPrivate::buildTable()
{
    currentRow = -1;
    // The items go before the old model, because they hold pointers to its cells; deleting them
    // also aborts their open requests.
    qDeleteAll(items);
    items.clear();
    QStandardItemModel* previous = model;
    model = new QStandardItemModel(0, 3, this);
    model->setHorizontalHeaderLabels(
        {DownloadProxyDialog::tr("Name"), DownloadProxyDialog::tr("Size"), DownloadProxyDialog::tr("State")});
    QAbstractItemDelegate* previousDelegate = table->itemDelegate();
    auto* delegate = new Quarn::ModelItemDelegate(table);
    delegate->setProgressColumn(2);
    table->setItemDelegate(delegate);
    table->setModel(model);
    // A view does not own its delegate, so the replaced one would pile up with each rebuild; one
    // with another parent is left to its owner.
    if (previousDelegate && previousDelegate->parent() == table)
        previousDelegate->deleteLater();
    // Deleted only now that the view shows the new model.
    delete previous;

    const QString ext = extension();
    const bool byOriginal = original->isChecked();
    for (AssetEntry entry : qAsConst(entries)) {
        if (!entry.hasValidClip())
            continue;
        const Quarn::ClipPtr& clip = entry.clip;
        // A clip without a proxy yields no file, so its plain name is shown instead of a file
        // name.
        const QString name = clip->proxyFilename().isEmpty()
            ? clip->name()
            : DownloadProxyDialog::localFileName(clip, byOriginal, ext);
        auto* nameItem = new QStandardItem(name);
        // The row is appended before the item is made, as the ProxyItem constructor looks up its
        // cells through the row number.
        model->appendRow({nameItem, new QStandardItem(), new QStandardItem()});
        QPixmap thumbnail = entry.thumbnailPixmap().isNull() ? entry.thumbnail() : entry.thumbnailPixmap();
        auto* item = new ProxyItem(manager, model, nameItem, clip, thumbnail, this);
        // This connection chains the downloads: the end of one row starts the next.
        connect(item, &ProxyItem::finished, this, &DownloadProxyDialogPrivate::startNextDownLoad);
        items.append(item);
    }
    table->horizontalHeader()->resizeSection(0, 300);
    table->horizontalHeader()->resizeSection(1, 80);
    table->horizontalHeader()->resizeSection(2, 100);
}

// The OK button is left out because it serves as Stop during a run. The table stays usable too, so
// rows not yet reached can still be ticked or unticked.
void DownloadProxyDialog::DownloadProxyDialogPrivate::setControlsEnabled(bool enabled)
{
    closeButton()->setEnabled(enabled);
    fromClip->setEnabled(enabled);
    original->setEnabled(enabled);
    mov->setEnabled(enabled);
    upper->setEnabled(enabled);
    pathEdit->setEnabled(enabled);
    pathButton->setEnabled(enabled);
}

void DownloadProxyDialog::DownloadProxyDialogPrivate::postDownloadEvent(const Quarn::ClipPtr& clip)
{
    // Built here and copied into the job, so the worker thread needs neither the clip nor the
    // dialog, which may be closed by then.
    Quarn::AssetEventData event(Quarn::AssetEventProxyDownload, clip->assetData().assetID(),
                                Admin::Server::instance().credentials().first, clip->displayName(), QString(),
                                QDateTime::currentDateTimeUtc());
    // A blocking call that must not hold the downloads up; its answer is not needed.
    QThreadPool::globalInstance()->start([event]() mutable { QuarnAPI::client()->createAssetEvent(event); });
}

// Runs once from accept and again after each finished row. With row 0 done and row 1 unticked, the
// loop starts at 1, skips it and starts row 2. It returns as soon as one download is under way,
// and the end of the loop is reached only when no ticked row is left.
void DownloadProxyDialog::DownloadProxyDialogPrivate::startNextDownLoad()
{
    // Stopping a download also emits finished; without this test the stop would just begin the
    // next row.
    if (state == Stopped)
        return;
    const QString ext = extension();
    const bool byOriginal = original->isChecked();
    for (int row = currentRow + 1; row < items.size(); ++row) {
        ProxyItem* item = items.at(row);
        if (!item->isChecked())
            continue;
        currentRow = row;
        const QString failure
            = item->start(folder(), DownloadProxyDialog::localFileName(item->clip, byOriginal, ext), ext);
        if (!failure.isEmpty()) {
            // This row failed; the rows after it are still wanted.
            item->setState(failure, progressNone);
            continue;
        }
        table->scrollTo(model->index(row, 0));
        // Recorded once the request is sent, so a download that later fails or is stopped has its
        // event as well.
        postDownloadEvent(item->clip);
        return;
    }
    setControlsEnabled(true);
    okButton()->setText(DownloadProxyDialog::tr("Done"));
    // A further run, after a click has led back to Ready, starts from the first row again.
    currentRow = -1;
    state = Done;
}

// Gives the local path only when exactly one row is selected and its state cell shows the
// completed text, otherwise an empty string. The menu and both its actions ask here, so they
// follow the same rule.
QString DownloadProxyDialog::DownloadProxyDialogPrivate::selectedCompletedPath() const
{
    // The view has no selection model until it has been given a model.
    const QModelIndexList rows = table->selectionModel() ? table->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.size() != 1)
        return QString();
    const int row = rows.first().row();
    if (row < 0 || row >= items.size() || model->item(row, 2)->text() != DownloadProxyDialog::tr("Completed"))
        return QString();
    return items.at(row)->localPath;
}

void DownloadProxyDialog::DownloadProxyDialogPrivate::onCustomContextMenuRequested(const QPoint& pt)
{
    if (selectedCompletedPath().isEmpty())
        return;
    QMenu menu(table);
    menu.addAction(DownloadProxyDialog::tr("Explore to..."), this, &DownloadProxyDialogPrivate::onExploreToProxy);
    menu.addAction(DownloadProxyDialog::tr("Open..."), this, &DownloadProxyDialogPrivate::onOpenProxy);
    // The point comes in the viewport's coordinates, so it is mapped from the viewport and not
    // from the table, whose header would shift it.
    menu.exec(table->viewport()->mapToGlobal(pt));
}

void DownloadProxyDialog::DownloadProxyDialogPrivate::onExploreToProxy()
{
    const QString path = selectedCompletedPath();
    if (!path.isEmpty())
        Assets::showFileInFolder(path);
}

void DownloadProxyDialog::DownloadProxyDialogPrivate::onOpenProxy()
{
    const QString path = selectedCompletedPath();
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Keeps the state text in step with the tick: unticking a pending row clears it, ticking a row
// with an empty state makes it pending. Other texts, such as a failure, stay.
void DownloadProxyDialog::DownloadProxyDialogPrivate::onItemClicked(const QModelIndex& idx)
{
    if (idx.column() != 0 || idx.row() >= items.size())
        return;
    ProxyItem* item = items.at(idx.row());
    const QString text = item->stateItem()->text();
    if (!item->isChecked() && text == DownloadProxyDialog::tr("Pending"))
        item->setState(QString(), progressNone);
    else if (item->isChecked() && text.isEmpty())
        item->setState(DownloadProxyDialog::tr("Pending"), progressNone);
    // Outside a run a click makes the button offer a download again, even after Done. During a run
    // the button must remain Stop.
    if (state != Downloading) {
        okButton()->setText(DownloadProxyDialog::tr("Download"));
        state = Ready;
    }
}

void DownloadProxyDialog::DownloadProxyDialogPrivate::onUpdateDisplay()
{
    buildTable();
    okButton()->setText(DownloadProxyDialog::tr("Download"));
    state = Ready;
}

void DownloadProxyDialog::DownloadProxyDialogPrivate::onSelectDownloadPath()
{
    const QString text = pathEdit->text().trimmed();
    const QString chosen = QFileDialog::getExistingDirectory(
        dialog, DownloadProxyDialog::tr("Download Proxy"), text.isEmpty() ? desktopFolder() : text,
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // An empty result means the folder choice was cancelled, and the field keeps its text. The new
    // folder is stored only when accept saves the settings.
    if (!chosen.isEmpty())
        pathEdit->setText(chosen);
}

DownloadProxyDialog::DownloadProxyDialog(QWidget* parent)
    : QDialog(parent)
    , d(new DownloadProxyDialogPrivate(this))
{}

// Replies are children of the network manager. If it were deleted first, the items would find
// their reply pointers null and leave a partial file on disk.
DownloadProxyDialog::~DownloadProxyDialog()
{
    // Items first: they abort their replies before the network manager goes.
    qDeleteAll(d->items);
    d->items.clear();
}

// Flattens clips and sequences into one list in which a clip appears once, at its first place:
// clip 7 followed by a sequence of clips 7 and 9 gives 7, 9. The table does not change until it is
// next built, so initialise is called after this.
void DownloadProxyDialog::setEntries(const QList<AssetEntry>& entries)
{
    QList<AssetEntry> taken;
    QSet<int> clipIds;
    auto take = [&](const Quarn::ClipPtr& clip, const AssetEntry* entry) {
        if (!clip || clipIds.contains(clip->clipId()))
            return;
        clipIds.insert(clip->clipId());
        // A clip given directly keeps its entry, along with any thumbnail the entry carries; one
        // found in a sequence gets a new entry.
        taken.append(entry ? *entry : AssetEntry(clip));
    };
    for (const AssetEntry& entry : entries) {
        if (entry.hasValidClip()) {
            take(entry.clip, &entry);
        } else if (entry.hasValidSequence()) {
            const QList<Quarn::SequenceEntry> sequenceEntries = entry.sequence->entries();
            for (const Quarn::SequenceEntry& sequenceEntry : sequenceEntries) {
                if (sequenceEntry.hasValidClip())
                    take(sequenceEntry.clip(), nullptr);
            }
        }
    }
    d->entries = taken;
}

// May be called again for a new set of entries: the manager is made once, and the unique
// connections keep a click from being handled twice.
void DownloadProxyDialog::initialise()
{
    // Must exist before buildTable, whose rows send their size requests through it.
    if (!d->manager)
        d->manager = new QNetworkAccessManager(d);
    d->applySettings();
    d->buildTable();
    d->okButton()->setText(tr("Download"));
    d->state = Ready;
    connect(d->pathButton, &QPushButton::clicked, d, &DownloadProxyDialogPrivate::onSelectDownloadPath,
            Qt::UniqueConnection);
    connect(d->fromClip, &QRadioButton::clicked, d, &DownloadProxyDialogPrivate::onUpdateDisplay, Qt::UniqueConnection);
    connect(d->original, &QRadioButton::clicked, d, &DownloadProxyDialogPrivate::onUpdateDisplay, Qt::UniqueConnection);
    connect(d->table, &QTableView::clicked, d, &DownloadProxyDialogPrivate::onItemClicked, Qt::UniqueConnection);
}

// Gives an empty name for a null clip. The result has passed through plainFileComponent, so it can
// be joined to a folder path.
QString DownloadProxyDialog::localFileName(const Quarn::ClipPtr& clip, bool originalName, const QString& extension)
{
    if (!clip)
        return QString();
    QString name;
    if (originalName) {
        name = clip->proxyFilename();
        // Takes off three characters and leaves the dot, so it counts on a three-letter extension:
        // "A001.mp4" becomes "A001." and then "A001.MOV".
        name.chop(3);
        name += extension;
    } else {
        name = clip->name() + QLatin1Char('.') + extension;
    }
    return plainFileComponent(name);
}

// Replaces the usual closing of the dialog, so pressing the button closes it only in the Done
// state.
void DownloadProxyDialog::accept()
{
    switch (d->state) {
    case Ready:
    case Stopped:
        d->saveSettings();
        // State, controls and label are set before the first row is started, because
        // startNextDownLoad may find nothing to do and switch at once to Done; set afterwards,
        // they would overwrite that.
        d->state = Downloading;
        d->setControlsEnabled(false);
        d->okButton()->setText(tr("Stop"));
        d->startNextDownLoad();
        break;
    case Downloading:
        // Must precede cancel, whose finished signal leads to startNextDownLoad; that call returns
        // only because it sees Stopped.
        d->state = Stopped;
        if (d->currentRow >= 0 && d->currentRow < d->items.size())
            d->items.at(d->currentRow)->cancel();
        d->okButton()->setText(tr("Download"));
        d->setControlsEnabled(true);
        // Steps back so that a resumed run begins with the interrupted row: stopped at row 3,
        // currentRow becomes 2 and the search starts at 3 again, from the first byte.
        --d->currentRow;
        break;
    case Done:
        d->saveSettings();
        reject();
        break;
    default:
        break;
    }
}

#include "DownloadProxyDialog.moc"
