/*
 * Builds a dialog around a server folder tree and hands its caller the chosen folder as a path.
 * The private object lays out the widgets and serves the Make Folder button, while the dialog's
 * constructor gives the tree its server and media space, connects the buttons and selects the
 * starting folder. Nothing is copied out on acceptance: directory() asks the tree for its
 * selection each time.
 */
#include "widgets/chooser/DirectoryChooser.h"

#include "core/files/FolderPaths.h"
#include "widgets/WidgetsLogging.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/servertree/ServerDirTree.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

// A QObject so that it can have a slot of its own and be deleted as a child of the dialog.
// Q_OBJECT in a source file needs the DirectoryChooser.moc include at the end.
class DirectoryChooser::DirectoryChooserPrivate : public QObject
{
    Q_OBJECT

public:
    explicit DirectoryChooserPrivate(DirectoryChooser* dialog)
        : QObject(dialog)
    {
        dialog->setObjectName(QStringLiteral("DirectoryChooser"));
        dialog->resize(400, 254);
        dialog->setWindowTitle(tr("directory chooser"));
        auto* layout = new QVBoxLayout(dialog);
        layout->setObjectName(QStringLiteral("dialogLayout"));
        treeView = new ServerDirTree(dialog);
        treeView->setObjectName(QStringLiteral("directoryTree"));
        layout->addWidget(treeView);
        auto* row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("newFolderRow"));
        lineEdit = new QLineEdit(dialog);
        lineEdit->setObjectName(QStringLiteral("newFolderName"));
        row->addWidget(lineEdit);
        pushButtonMakeFolder = new QPushButton(tr("Make Folder"), dialog);
        pushButtonMakeFolder->setObjectName(QStringLiteral("pushButtonMakeFolder"));
        // Push buttons in a dialog are auto-default unless told otherwise; with the focus on this
        // one, Enter would press it instead of the dialog's default button.
        pushButtonMakeFolder->setAutoDefault(false);
        row->addWidget(pushButtonMakeFolder);
        layout->addLayout(row);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
        buttonBox->setObjectName(QStringLiteral("dialogButtons"));
        layout->addWidget(buttonBox);

        // QT_TRANSLATE_NOOP only marks a text for translation and yields it unchanged, so the same
        // context has to be named again in the call below. The first text is null for the two
        // buttons, which already carry captions.
        const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
            {treeView,
             {QT_TRANSLATE_NOOP("DirectoryChooser::DirectoryChooserPrivate", "Folders"),
              QT_TRANSLATE_NOOP("DirectoryChooser::DirectoryChooserPrivate",
                                "The folders of the media space: choose one, or double-click it to take it")}},
            {lineEdit,
             {QT_TRANSLATE_NOOP("DirectoryChooser::DirectoryChooserPrivate", "New folder name"),
              QT_TRANSLATE_NOOP("DirectoryChooser::DirectoryChooserPrivate",
                                "The name of a folder to make in the chosen one, without slashes")}},
            {pushButtonMakeFolder,
             {nullptr,
              QT_TRANSLATE_NOOP("DirectoryChooser::DirectoryChooserPrivate",
                                "Make a folder of the name typed beside in the chosen folder")}},
            {buttonBox->button(QDialogButtonBox::Ok),
             {nullptr, QT_TRANSLATE_NOOP("DirectoryChooser::DirectoryChooserPrivate", "Take the chosen folder")}},
        };
        for (const auto& [control, texts] : explained)
            Widgets::applyControlTexts(control, "DirectoryChooser::DirectoryChooserPrivate", texts);
    }

    // All four are children of the dialog, which deletes them.
    ServerDirTree* treeView = nullptr;
    QLineEdit* lineEdit = nullptr;
    QPushButton* pushButtonMakeFolder = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    // Trimming turns " takes " into "takes"; the dialog stays open and the field keeps its text.
    void onMakeFolder()
    {
        // The tree refuses a name that is not one plain folder name before it reaches the server.
        treeView->makeDirectory(lineEdit->text().trimmed());
    }
};

DirectoryChooser::DirectoryChooser(const QHostAddress& host, quint16 port, const QString& path,
                                   const Quarn::MediaSpaceData& mediaSpace, QWidget* parent)
    : QDialog(parent)
    , d(new DirectoryChooserPrivate(this))
{
    qCDebug(Widgets::lcViews) << "DirectoryChooser: media space:" << mediaSpace.name();
    // The tree has its port and media space before it gets the host, and the path is selected
    // last, once all three are set; keep that order.
    d->treeView->setPort(port);
    d->treeView->setMediaSpace(mediaSpace);
    d->treeView->setHost(host);
    connect(d->treeView, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(d->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(d->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(d->pushButtonMakeFolder, &QPushButton::clicked, d, &DirectoryChooserPrivate::onMakeFolder);
    d->treeView->setSelected(host, path);
}

// d needs no delete here: as a child object it goes with the dialog.
DirectoryChooser::~DirectoryChooser() = default;

QString DirectoryChooser::directory() const
{
    return Util::cleanFolderPath(d->treeView->selectedDirectory());
}

ServerDirTree* DirectoryChooser::tree() const
{
    return d->treeView;
}

#include "DirectoryChooser.moc"
