/*
 * Keeps one output's media-space combo in step with the configuration, in both directions. Changes
 * in the configuration go to the refresh timer, and updateCombo then refills the model, finds the
 * row for the stored space and, if the output is editable, writes the space it settled on back. A
 * user's pick or a chosen directory is written straight to the configuration. The busy flag is
 * held around the combo's own writes so that the notices they cause do not start another round,
 * and updateWarnings runs at the end of these paths to explain the state of the space.
 */
#include "ingest/panels/MediaSpaceComboWrapper.h"

#include "core/text/FileSizeText.h"
#include "ingest/IngestLogging.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/panels/MediaSpaceModel.h"
#include "ingest/panels/UpdateHelper.h"
#include "logentries/undo/QuarnSignals.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "widgets/chooser/DirectoryChooser.h"
#include "widgets/general/WarningIcon.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>

namespace Ingest {

namespace {

// 1024 * 1024 * 1024 bytes, or 1 GiB. The test is a strict "less than", so exactly this much free
// space gives no warning.
constexpr quint64 lowSpaceBytes = 1073741824;
// Compared with "greater than": 98 percent used is still accepted, 99 warns.
constexpr int fullPercent = 98;

} // namespace

// The button may be null, which is why its uses are guarded throughout. Template changes do not
// come through the configuration's notices, so they are wired to the refresh timer separately.
MediaSpaceComboWrapper::MediaSpaceComboWrapper(QObject* parent, QComboBox* combo, QAbstractButton* riziveButton)
    : ComboWrapper(parent, combo)
    , m_model(new MediaSpaceModel(this))
    , m_button(riziveButton)
{
    combo->setModel(m_model);
    if (m_button)
        connect(m_button, &QAbstractButton::pressed, this, &MediaSpaceComboWrapper::onChooseDirectory);
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, refreshTimer(), &UpdateHelper::update);
}

MediaSpaceComboWrapper::~MediaSpaceComboWrapper() = default;

void MediaSpaceComboWrapper::setConfiguration(Ingest::Configuration* configuration)
{
    ComboWrapper::setConfiguration(configuration);
    if (m_button)
        m_button->setToolTip(idleButtonToolTip());
}

// The base check has to come first: the configuration is dereferenced below without a null test,
// and updateCombo calls this before making its own.
bool MediaSpaceComboWrapper::isEditable()
{
    if (!ComboWrapper::isEditable())
        return false;
    Ingest::Configuration* c = configuration();
    return c->hasSource() && c->hasOutputFormat(outputIndex()) && c->isOutputAllowed(outputIndex());
}

void MediaSpaceComboWrapper::onConfigurationChanged(Channel::Configuration::Field f)
{
    // Notices that arrive during this wrapper's own writes are dropped; whoever set the flag
    // brings the combo and the warnings up to date itself.
    if (isBusy())
        return;
    qCDebug(lcPanels).noquote() << logPrefix() << "onConfigurationChanged:" << f;
    switch (f) {
    case Channel::Configuration::VALID:
    case Channel::Configuration::SERVER_CONNECTION:
    case Channel::Configuration::INGEST_SOURCE:
    case Channel::Configuration::OUTPUT_FORMAT:
    case Channel::Configuration::MOUNT_POINT:
    case Channel::Configuration::ACTIVE:
        refreshTimer()->update();
        break;
    // A control state change leaves the list of spaces alone, so only the enabled state is
    // renewed, at once and without a refill. The warnings follow because they depend on whether
    // the combo is enabled.
    case Channel::Configuration::CONTROL_STATE: {
        const bool editable = isEditable();
        combo()->setEnabled(editable);
        if (m_button)
            m_button->setEnabled(editable);
        updateWarnings();
        break;
    }
    default:
        break;
    }
}

void MediaSpaceComboWrapper::onRefreshTimeout()
{
    updateCombo();
}

void MediaSpaceComboWrapper::updateCombo()
{
    const bool editable = isEditable();
    // Disabling happens before the early return below, so that a missing or inactive configuration
    // cannot leave the controls usable.
    if (!editable) {
        combo()->setEnabled(false);
        if (m_button)
            m_button->setEnabled(false);
    }
    Ingest::Configuration* c = configuration();
    if (!c || !c->isActive() || !hasOutput())
        return;
    setBusy(true);
    combo()->setEnabled(editable);
    if (m_button)
        m_button->setEnabled(editable);
    const int output = outputIndex();
    Quarn::MediaSpaceData space = c->mediaSpace(output);
    qCDebug(lcPanels).noquote() << logPrefix() << "current mountpoint:" << space.name();

    // With no spaces reported, the stored one stands in so that it can still be offered. The
    // format filter applies to it as well, and without a valid format the list ends up empty.
    QList<Quarn::MediaSpaceData> spaces = c->ingestMediaSpaces();
    if (spaces.isEmpty())
        spaces.append(space);
    const OutputFormat format = c->outputFormat(output);
    spaces = format.isValid() ? c->mediaSpacesForFormat(spaces, format) : QList<Quarn::MediaSpaceData>();
    // The reset discards the combo's current row, so the row is searched for again below and set
    // explicitly.
    m_model->setMediaSpaces(spaces);

    // The uuid decides first, and the name is tried only if no uuid matched. Say the channel holds
    // uuid A named "Media" and the list is "Other", then uuid B named "media": the first loop
    // leaves row at -1, the second stops at row 1 and replaces space with B, which is then stored
    // if the output is editable.
    int row = -1;
    for (int i = 0; i < spaces.size() && row < 0; ++i)
        if (spaces.at(i).uuid() == space.uuid())
            row = i;
    // A space the list no longer holds gives way to the listed one of its name (a space made again):
    // the channel records to the space the combo shows.
    for (int i = 0; i < spaces.size() && row < 0; ++i) {
        if (spaces.at(i).name().compare(space.name(), Qt::CaseInsensitive) == 0) {
            row = i;
            space = spaces.at(i);
        }
    }
    // Neither uuid nor name matched, so the first listed space is taken. For an empty list row 0
    // is the model's placeholder and space becomes a default-constructed one.
    if (row < 0) {
        row = 0;
        space = spaces.isEmpty() ? Quarn::MediaSpaceData() : spaces.first();
    }
    combo()->setCurrentIndex(row);
    // Without this test a mere refresh could change the space of an output that is locked at the
    // moment. The button is set again because a space without a name has no folder to browse.
    if (editable) {
        if (space.isValid())
            c->setMediaSpace(space, output, true);
        if (m_button)
            m_button->setEnabled(!space.name().isEmpty());
    }
    updateWarnings();
    setBusy(false);
}

void MediaSpaceComboWrapper::onComboActivated(int row)
{
    setBusy(true);
    Ingest::Configuration* c = configuration();
    // The placeholder row has no uuid under Qt::UserRole, so picking it gives a null QUuid and
    // nothing is stored.
    const QVariant data = m_model->index(row, 0).data(Qt::UserRole);
    const QUuid uuid = data.canConvert<QUuid>() ? data.toUuid() : QUuid();
    if (c && hasOutput() && !uuid.isNull()) {
        Quarn::MediaSpaceData space;
        // The model hands out only the uuid, so the full record is looked up again in the current
        // list; a space that has gone since the combo was filled is not stored.
        for (const Quarn::MediaSpaceData& candidate : c->ingestMediaSpaces()) {
            if (candidate.uuid() == uuid) {
                space = candidate;
                break;
            }
        }
        if (space.isValid()) {
            qCDebug(lcPanels).noquote() << logPrefix() << "Media space: " << space.name();
            c->setMediaSpace(space, outputIndex(), true);
            if (m_button)
                m_button->setEnabled(true);
        }
    }
    updateWarnings();
    setBusy(false);
}

void MediaSpaceComboWrapper::onChooseDirectory()
{
    Ingest::Configuration* c = configuration();
    Server* server = c ? c->server() : nullptr;
    if (!server || !hasOutput())
        return;
    if (m_button)
        m_button->setDown(true);
    // A local copy taken before the dialog opens: the directory is stored for the space that was
    // browsed, even if the channel's space changes meanwhile.
    const Quarn::MediaSpaceData space = c->mediaSpace(outputIndex());
    DirectoryChooser chooser(server->address(), server->rpcPort(), c->outputDirectory(space, outputIndex()), space);
    chooser.setWindowTitle(tr("Choose Output Destination..."));
    const bool accepted = chooser.exec() == QDialog::Accepted;
    if (m_button)
        m_button->setDown(false);
    // The dialog's loop may have outlived the configuration.
    if (accepted && configuration() && hasOutput())
        configuration()->setOutputDirectory(space, chooser.directory(), outputIndex(), true);
    updateWarnings();
}

void MediaSpaceComboWrapper::updateWarnings()
{
    Ingest::Configuration* c = configuration();
    // Relies on the combo's enabled state, so callers must set that before calling. A disabled
    // combo shows the idle texts and no warning.
    if (!c || !combo()->isEnabled() || !hasOutput()) {
        warningIcon()->setText(QString());
        combo()->setToolTip(idleToolTip());
        if (m_button)
            m_button->setToolTip(idleButtonToolTip());
        return;
    }
    const int output = outputIndex();
    const Quarn::MediaSpaceData space = c->mediaSpace(output);
    const QString dir = c->outputDirectory(space, output);
    QString info;
    QString warning;
    Server* server = c->server();
    if (space.isValid() && server && server->isConnected()) {
        // One warning at most is chosen, in the order not mounted, little free space, high
        // percentage. A 4000 GB disk at 99 percent still has 40 GB free, so it passes the
        // free-space test and is caught by the percentage.
        if (!server->mounted(space)) {
            warning = tr("Not mounted");
        } else {
            const DiskInfo disk = server->getMountDiskInfo(space, 0);
            info = tr("Capacity: %1<br/>Used: %2 (%3%)")
                       .arg(formatFileSize(disk.totalBytes(), 0, 2), formatFileSize(disk.usedBytes(), 0, 2))
                       .arg(disk.percentUsed());
            if (disk.freeBytes() < lowSpaceBytes)
                warning = tr("Less than %1 of available space.").arg(formatFileSize(lowSpaceBytes, 0, 2));
            else if (disk.percentUsed() > fullPercent)
                warning = tr("Media Space usage exceeds %1%.").arg(fullPercent);
        }
        if (!warning.isEmpty()) {
            // The disk figures move into the warning text and info is cleared, so they are not
            // repeated in the combo's tool tip. A directory warning, set later, leaves them there.
            warning = QStringLiteral("%1<br/><i>%2</i>").arg(warning, info);
            info.clear();
        }
    }
    // The directory comes from the settings or a linked job: plain text in the rich-text warning.
    if (space.isValid() && warning.isEmpty() && !space.isMediaFilesFolder(dir, c->outputFormat(output).wrapper()))
        warning = tr("The output directory '%1' is not valid for this type of media space").arg(dir.toHtmlEscaped());
    warningIcon()->setText(warning.isEmpty() ? QString() : QStringLiteral("<qt>%1</qt>").arg(warning));
    combo()->setToolTip(info.isEmpty() ? idleToolTip() : QStringLiteral("<qt>%1</qt>").arg(info));
    // Space names and directories come from the servers: plain text, never markup.
    if (m_button)
        m_button->setToolTip(
            QStringLiteral("<qt>%1</qt>").arg(QStringLiteral("%1/%2").arg(space.name(), dir).toHtmlEscaped()));
}

QString MediaSpaceComboWrapper::idleToolTip()
{
    return tr("The media space the recording goes to");
}

QString MediaSpaceComboWrapper::idleButtonToolTip()
{
    return tr("Choose the folder of the media space that the recording goes to");
}

} // namespace Ingest
