/*
 * Runs the bar of channel buttons and decides which channel's configuration is active. Switching
 * to a non-zero mode activates the bar, and the first login seen while active creates a capture
 * and a file configuration for each allowed channel. From then on the mode picks which of the two
 * a lookup returns. Clicks and programmatic switches go through select(), which may first ask the
 * user about a running recording. Server signals refresh the buttons while the bar is active and
 * are ignored otherwise.
 */
#include "ingest/widgets/Channels.h"

#include "core/settings/Settings.h"
#include "ingest/IngestLogging.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/config/ConfigurationPrivate.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/widgets/ChannelButton.h"
#include "ingest/widgets/DiskFilledUp.h"
#include "ingest/widgets/DiskFillingUp.h"
#include "ingest/widgets/RecordingFailed.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/ingestserver/IngestServers.h"
#include "rpc/session/AdminSession.h"
#include "ui_Channels.h"
#include "widgets/splash/SplashScreen.h"

#include <QtCore/QEvent>
#include <QtCore/QMap>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QMessageBox>

#include <memory>
#include <vector>

namespace {

Key channelIdKey()
{
    // The static makes the registration happen once, on the first call.
    static const Key key = registerSettingsKey("ingest/channel-id");
    return key;
}

} // namespace

namespace Ingest {

// One allowed channel with its two configurations. The number is its position, counted from 1, in
// the allowed list when the entries were made; the id is the server's. The pointers are not owned,
// so destroying an entry leaves the configurations alive.
struct Channels::ChannelEntry
{
    int channelId = -1;
    int channelNumber = 0;
    Channel::Configuration* capture = nullptr;
    Channel::Configuration* file = nullptr;
};

class Channels::ChannelsPrivate : public QObject
{
    Q_OBJECT

public:
    explicit ChannelsPrivate(Channels* owner)
        : QObject(owner)
        , owner(owner)
    {}

    Channels* owner;
    Ui::Channels ui;
    QButtonGroup* group = nullptr;
    // In the order of the server's allowed channels: the button at index k stands for the allowed
    // channel at index k.
    QList<ChannelButton*> buttons;
    // The id of the selected channel, not its number; -1 for none.
    int current = -1;
    // The channel id to go back to on the next activation: read from the settings at construction,
    // then overwritten by deactivate(). -1 means none.
    int remembered = -1;
    bool active = false;
    // 1 selects the file configurations, other values the capture ones. switchMode() does not
    // store 0 here, since that value stands for switching off.
    int mode = 2;
    // Channel id to the number counted from 1, filled by updateButtons() and used in the release
    // question.
    QMap<int, int> numbers;
    // Configurations live until the process ends: the bar never deletes them.
    std::vector<std::unique_ptr<ChannelEntry>> entries;

    static Admin::Server& admin() { return Channel::ConfigurationPrivate::adminServer(); }
    static Ingest::Servers& servers() { return Ingest::ConfigurationPrivate::serverSet(); }

    Channel::Configuration* of(const ChannelEntry& entry) const { return mode == 1 ? entry.file : entry.capture; }
    Channel::Configuration* configurationById(int id) const { return lookUp(id, false); }
    Channel::Configuration* configurationByNumber(int number) const { return lookUp(number, true); }
    // A miss is logged and gives null, and that includes looking up the id -1 when no channel is
    // selected.
    Channel::Configuration* lookUp(int value, bool byNumber) const
    {
        for (const auto& entry : entries) {
            if ((byNumber ? entry->channelNumber : entry->channelId) == value)
                return of(*entry);
        }
        qCWarning(Ingest::lcChannel) << (byNumber ? "No configuration for index" : "No configuration for") << value;
        return nullptr;
    }
    ChannelButton* buttonOf(int id) const { return qobject_cast<ChannelButton*>(group->button(id)); }

    bool askRelease();
    void deactivate();
    void select(int id);
    void updateButtons();
    void rebuildButtons();
    // The group is exclusive, so checking the current button unchecks the others. After a refused
    // switch this moves the check mark back from the clicked button to the channel still in use.
    void checkCurrent()
    {
        if (current != -1) {
            if (ChannelButton* button = buttonOf(current))
                button->setChecked(true);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The text is rebuilt just before the tool tip shows, and the event is then passed on, so
        // the button itself displays the fresh text.
        if (event->type() == QEvent::ToolTip) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                updateTooltip(button);
        }
        return QObject::eventFilter(watched, event);
    }

public slots:
    void updateTooltip(QAbstractButton* button);
    void onButtonReleased(int id);
    void onChannelsInUseChanged();
    void onLoggedInChanged(bool b);
    void onRecordingJobsChanged();
    void onServerConnectionChanged();
};

// Returns whether the current channel may be left, and sets on its capture configuration whether
// leaving stops it. Callers must ask before they call setActive(false), so that the flag is
// already in place. With no channel selected, or a configuration that is not a capture one, there
// is nothing to ask.
bool Channels::ChannelsPrivate::askRelease()
{
    if (current == -1)
        return true;
    auto* capture = qobject_cast<Ingest::CaptureConfiguration*>(configurationById(current));
    if (!capture)
        return true;
    if (!capture->isRecording()) {
        // Resets a "Keep Active" answer given during an earlier recording.
        capture->setStopOnRelease(true);
        return true;
    }
    QMessageBox question(QMessageBox::Question, tr("Channel in use"),
                         tr("Channel %1 is currently recording.\nDo you want to keep the Channel Active or Release it?")
                             .arg(numbers.value(current, 0)),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, nullptr,
                         Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    question.setInformativeText(tr("Releasing a Channel will stop playback and finalise any recording."));
    question.button(QMessageBox::Yes)->setText(tr("Keep Active"));
    question.button(QMessageBox::No)->setText(tr("Release"));
    // Yes and No carry the texts "Keep Active" and "Release". Cancel, or closing the box, lands in
    // the default branch, and the caller then leaves the channel selected.
    switch (question.exec()) {
    case QMessageBox::Yes:
        capture->setStopOnRelease(false);
        return true;
    case QMessageBox::No:
        capture->setStopOnRelease(true);
        return true;
    default:
        return false;
    }
}

void Channels::ChannelsPrivate::deactivate()
{
    // Cleared before the question because the message box runs its own event loop: server signals
    // arriving meanwhile find the bar inactive and leave the buttons alone. A cancelled question
    // sets it again, and that is how switchMode() learns of the refusal.
    active = false;
    if (!askRelease()) {
        active = true;
        return;
    }
    // Kept for the next activation, and taken before current is cleared.
    remembered = current;
    if (current != -1) {
        if (Channel::Configuration* configuration = configurationById(current))
            configuration->setActive(false);
    }
    current = -1;
}

// Moves the selection to the channel id: ask, deactivate the old configuration, activate the new
// one, save the id, announce it. If the user cancels, nothing changes and current keeps its value,
// so callers run checkCurrent() afterwards to bring the buttons in line. An id without a
// configuration is still stored, and null is announced.
void Channels::ChannelsPrivate::select(int id)
{
    if (!askRelease())
        return;
    if (current != -1) {
        if (Channel::Configuration* configuration = configurationById(current))
            configuration->setActive(false);
    }
    current = id;
    Channel::Configuration* configuration = configurationById(current);
    if (configuration)
        configuration->setActive(true);
    Settings::instance()->setValue(channelIdKey(), current);
    emit owner->currentConfigurationChanged(configuration);
}

void Channels::ChannelsPrivate::rebuildButtons()
{
    if (!admin().isConnected())
        return;
    const int n = admin().allowedChannels().size();
    // Surplus buttons go from the end, so the remaining ones keep their index and number.
    while (buttons.size() > n) {
        ChannelButton* last = buttons.takeLast();
        group->removeButton(last);
        delete last;
    }
    while (buttons.size() < n) {
        auto* button = new ChannelButton(buttons.size() + 1, nullptr);
        button->setCheckable(true);
        ui.button_layout->addWidget(button);
        // The index serves as the group id only until updateButtons() replaces it with the channel
        // id.
        group->addButton(button, buttons.size());
        buttons.append(button);
        button->installEventFilter(this);
    }
    // Positions are set again for the whole row, since a change in length moves the right end:
    // growing from two buttons to three turns the second from Right to Middle. A lone button is
    // Left, as that test comes first.
    for (int i = 0; i < buttons.size(); ++i) {
        const int position = i == 0   ? ChannelButton::Left
            : i == buttons.size() - 1 ? ChannelButton::Right
                                      : ChannelButton::Middle;
        buttons.at(i)->setPosition(position);
    }
}

void Channels::ChannelsPrivate::updateButtons()
{
    // While the admin server is away the buttons are just disabled; their number, ids and other
    // flags stay as they were.
    if (!admin().isConnected()) {
        for (ChannelButton* button : qAsConst(buttons))
            button->setEnabled(false);
        return;
    }
    const QList<int> allowed = admin().allowedChannels();
    if (allowed.isEmpty())
        return;
    if (allowed.size() != buttons.size())
        rebuildButtons();
    const QList<int> free = admin().freeChannels();
    const QList<int> ours = admin().userChannels();
    for (int k = 0; k < allowed.size() && k < buttons.size(); ++k) {
        const int id = allowed.at(k);
        ChannelButton* button = buttons.at(k);
        Channel::Configuration* configuration = configurationById(id);
        auto* server = configuration ? qobject_cast<ManagedServer*>(configuration->managedServer()) : nullptr;
        bool enabled = false;
        bool inUse = false;
        if (server && server->isConnected()) {
            // With allowed 4, 7 and 9, ours 4 and free 7, and their servers connected, the first
            // two buttons are enabled and the third shows as in use. If a channel's server is not
            // connected, both flags stay false and the button shows as unavailable.
            enabled = ours.contains(id) || free.contains(id);
            inUse = !enabled;
        }
        bool recording = false;
        if (auto* ingest = qobject_cast<Ingest::Configuration*>(configuration))
            recording = ingest->server() && ingest->server()->isChannelRecordingByCurrentUser(id);
        button->setEnabled(enabled);
        button->setInUse(inUse);
        button->setRecording(recording);
        button->setPlaying(configuration && configuration->isPlaying());
        // From here on, clicks and buttonOf() work with channel ids, so this must precede
        // checkCurrent().
        group->setId(button, id);
        numbers.insert(id, k + 1);
    }
    checkCurrent();
}

void Channels::ChannelsPrivate::updateTooltip(QAbstractButton* button)
{
    if (!admin().isConnected()) {
        button->setToolTip(tr("Admin Server Offline"));
        return;
    }
    const int id = group->id(button);
    const QList<int> allowed = admin().allowedChannels();
    const QList<int> free = admin().freeChannels();
    const QList<int> ours = admin().userChannels();
    qCDebug(Ingest::lcChannel) << "  allowed:" << allowed;
    qCDebug(Ingest::lcChannel) << "  free:   " << free;
    qCDebug(Ingest::lcChannel) << "  in use: " << ours;
    Channel::Configuration* configuration = configurationById(id);
    // For a channel without a configuration the previous tool tip stays.
    if (!configuration)
        return;
    auto* server = qobject_cast<ManagedServer*>(configuration->managedServer());
    QString serverName = configuration->serverName();
    // An unnamed server is shown by its address.
    if (serverName.isEmpty() && server)
        serverName = server->address().toString();
    QString status;
    bool serverLine = false;
    if (server && server->isConnected()) {
        if (ours.contains(id)) {
            status = tr("Current");
        } else if (free.contains(id)) {
            status = tr("Available");
        } else {
            const QString holder = admin().channelUser(id);
            status = tr("In use by %1").arg(holder.isEmpty() ? tr("someone") : holder);
        }
        serverLine = true;
    } else {
        status = serverName.isEmpty() ? tr("Ingest Server offline") : tr("Ingest Server '%1' offline").arg(serverName);
        // The version text appears only for a server that is not connected, whose version differs
        // from the expected one and is not the default-constructed Version().
        if (server && server->serverInterfaceVersion() != server->interfaceVersion()
            && server->serverInterfaceVersion() != Version())
            status = tr("%1. Server is v%2, expected v%3")
                         .arg(status, server->serverInterfaceVersion().toString(Version::AllParts),
                              server->interfaceVersion().toString(Version::AllParts));
    }
    // Stays empty for a configuration that is not a capture one, and the Sources line is then left
    // out. A capture configuration without sources gets "None available" instead.
    QString sources;
    if (auto* capture = qobject_cast<Ingest::CaptureConfiguration*>(configuration)) {
        QStringList names;
        for (const Ingest::Source& source : capture->availableSources())
            names.append(source.displayName());
        sources = names.isEmpty() ? tr("None available") : names.join(QStringLiteral(", "));
    }
    // Server texts go into rich text: escaped.
    QString text = tr("Status: %1<br/>").arg(status.toHtmlEscaped());
    if (!sources.isEmpty())
        text += tr("Sources: %1<br/>").arg(sources.toHtmlEscaped());
    if (serverLine)
        text += tr("Server: %1<br/>").arg(serverName.toHtmlEscaped());
    // The enclosing qt tag makes Qt treat the text as rich text.
    button->setToolTip(QStringLiteral("<qt>%1</qt>").arg(text));
}

void Channels::ChannelsPrivate::onButtonReleased(int id)
{
    // Releasing the button of the selected channel must not release and reactivate that channel.
    if (id == current)
        return;
    select(id);
    // A click has already moved the check mark by now; if select() was refused, this puts it back.
    checkCurrent();
}

void Channels::ChannelsPrivate::onChannelsInUseChanged()
{
    if (!active)
        return;
    qCDebug(Ingest::lcChannel) << "IngestChannels::channelsInUseChanged";
    updateButtons();
}

// Also called directly by switchMode(), since the login may have happened while the bar was
// inactive and this slot ignored it. Configurations are created when there are none yet, so a
// later login reuses the existing ones. The buttons are refreshed after a logout too.
void Channels::ChannelsPrivate::onLoggedInChanged(bool b)
{
    if (!active)
        return;
    if (b && entries.empty()) {
        const QList<int> allowed = admin().allowedChannels();
        qCDebug(Ingest::lcChannel) << "Allowed channels" << allowed;
        int number = 0;
        for (int id : allowed) {
            // Numbers start at 1 and follow the order of the allowed list, matching the number on
            // the button at the same place.
            ++number;
            if (SplashScreen* splash = SplashScreen::instance())
                splash->setMessage(tr("Configuring Ingest channel %1...").arg(number));
            auto entry = std::make_unique<ChannelEntry>();
            entry->channelId = id;
            entry->channelNumber = number;
            auto* capture = new Ingest::CaptureConfiguration(id, number, nullptr);
            capture->connectRecordingFailed(Ingest::Dialogs::RecordingFailed::instance(), SLOT(failed(QString)));
            capture->connectDiskFillingUp(Ingest::Dialogs::DiskFillingUp::instance(), SLOT(fillingUp(QString, int)));
            capture->connectDiskFilledUp(Ingest::Dialogs::DiskFilledUp::instance(), SLOT(filledUp(QString)));
            entry->capture = capture;
            entry->file = new Ingest::FileConfiguration(id, number, nullptr);
            entries.push_back(std::move(entry));
        }
        // Configurations bind to their server on the server set's next announcement; when its servers
        // are connected already none would come, and the channels would show offline.
        if (!entries.empty())
            emit servers().serversChanged();
        for (Ingest::Server* server : servers().servers()) {
            connect(server, &Ingest::Server::recordingJobsChanged, this, &ChannelsPrivate::onRecordingJobsChanged);
            connect(server, &ManagedServer::connectionChanged, this, &ChannelsPrivate::onServerConnectionChanged);
        }
    }
    rebuildButtons();
    updateButtons();
}

void Channels::ChannelsPrivate::onRecordingJobsChanged()
{
    if (active)
        updateButtons();
}

void Channels::ChannelsPrivate::onServerConnectionChanged()
{
    if (active)
        updateButtons();
}

Channels::Channels(QWidget* parent, Qt::WindowFlags f)
    : QWidget(parent, f)
    , d(new ChannelsPrivate(this))
{
    if (SplashScreen* splash = SplashScreen::instance())
        splash->setMessage(ChannelsPrivate::tr("Configuring Ingest channels..."));
    d->ui.setupUi(this);
    // setupUi() gives an unnamed widget the form's name, which is replaced here; a name set
    // beforehand by someone else survives.
    if (objectName().isEmpty() || objectName() == QLatin1String("Channels"))
        setObjectName(QStringLiteral("IngestChannels"));
    d->group = new QButtonGroup(d);
    d->group->setExclusive(true);
    // Only read here: no channel is selected and no button made until switchMode() activates the
    // bar.
    d->remembered = Settings::instance()->value(channelIdKey(), -1).toInt();
    connect(d->group, &QButtonGroup::idReleased, d, &ChannelsPrivate::onButtonReleased);
    connect(&ChannelsPrivate::admin(), &Admin::Server::loggedInChanged, d, &ChannelsPrivate::onLoggedInChanged);
    connect(&ChannelsPrivate::admin(), &Admin::Server::channelsInUseChanged, d,
            &ChannelsPrivate::onChannelsInUseChanged);
}

Channels::~Channels() = default;

Channel::Configuration* Channels::currentConfiguration()
{
    return d->configurationById(d->current);
}

bool Channels::switchMode(int mode)
{
    blockSignals(true);
    if (mode == 0) {
        ChannelsPrivate::servers().setMonitoringEnabled(false);
        if (d->active)
            d->deactivate();
        if (d->active) {
            blockSignals(false);
            return false;
        }
        return true;
    }
    ChannelsPrivate::servers().setMonitoringEnabled(true);
    // Must run before the new mode is stored. Lookups depend on the mode, so otherwise the
    // channel's other configuration would be deactivated and the active one left running.
    if (d->active)
        d->deactivate();
    d->mode = mode;
    if (d->active) {
        blockSignals(false);
        return true;
    }
    // Has to be set before the next call, which returns at once while the bar is inactive.
    d->active = true;
    d->onLoggedInChanged(ChannelsPrivate::admin().isLoggedIn());
    const QList<int> free = ChannelsPrivate::admin().freeChannels();
    const QList<int> ours = ChannelsPrivate::admin().userChannels();
    qCDebug(Ingest::lcChannel) << "free channels:" << free;
    qCDebug(Ingest::lcChannel) << "channels we're using:" << ours;
    // A remembered channel this user still holds is taken up again directly, without select(), as
    // there is no earlier channel to leave. Next choice is the remembered channel if free, then
    // the first free one: with 7 remembered, 4 ours and 2 and 9 free, channel 2 is selected. With
    // nothing free, current stays -1.
    if (d->remembered != -1 && ours.contains(d->remembered)) {
        d->current = d->remembered;
        Channel::Configuration* configuration = d->configurationById(d->current);
        if (configuration)
            configuration->setActive(true);
        emit currentConfigurationChanged(configuration);
    } else if (d->remembered != -1 && free.contains(d->remembered)) {
        d->select(d->remembered);
    } else if (free.isEmpty()) {
        qCDebug(Ingest::lcChannel) << "No free channels";
    } else {
        d->select(free.first());
    }
    // Comes after the choice so that the button of the new current channel gets checked.
    d->updateButtons();
    blockSignals(false);
    return true;
}

// Takes the channel number as shown on the button, not the id. The request is ignored while the
// bar is inactive, for an unknown number, for a disabled button and for the channel already
// selected.
void Channels::switchToChannel(int number)
{
    if (!d->active)
        return;
    Channel::Configuration* configuration = d->configurationByNumber(number);
    if (!configuration || configuration->channelId() == -1)
        return;
    const int id = configuration->channelId();
    ChannelButton* button = d->buttonOf(id);
    if (button && button->isEnabled() && id != d->current) {
        d->select(id);
        // No click has moved the check mark here, so it must be set from current.
        d->checkCurrent();
    }
}

void Channels::shutdown()
{
    qCDebug(Ingest::lcChannel) << "Ingest::Channels::shutdown >>>";
    // Covers both configurations of a channel, whichever mode is set. The entries remain
    // afterwards, so lookups still find them.
    for (const auto& entry : d->entries) {
        for (Channel::Configuration* configuration : {entry->file, entry->capture}) {
            if (auto* ingest = qobject_cast<Ingest::Configuration*>(configuration))
                ingest->shutdown();
        }
    }
    qCDebug(Ingest::lcChannel) << "Ingest::Channels::shutdown <<<";
}

int Channels::currentChannel() const
{
    return d->current;
}

bool Channels::isActive() const
{
    return d->active;
}

QList<ChannelButton*> Channels::buttons() const
{
    return d->buttons;
}

QString Channels::toolTip(ChannelButton* button)
{
    // Builds the text on the spot, so the caller does not depend on a tool tip event having come
    // first.
    d->updateTooltip(button);
    return button->toolTip();
}

} // namespace Ingest

#include "Channels.moc"
