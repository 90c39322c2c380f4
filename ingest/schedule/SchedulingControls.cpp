/*
 * Keeps the start, stop and duration of one timed recording consistent while the user edits them,
 * and turns them into a job on the ingest server. A change of configuration or connection enables
 * or disables the strip and may read the source time; until one can be read, a timer asks again.
 * The first source time at a new frame rate proposes the start and brings all three editors to
 * that rate. From then on a changed start or duration moves the stop, and a changed stop rewrites
 * the duration. Handlers write the time editors behind signal blockers, so that one edit does not
 * set off the opposite rule.
 */
#include "ingest/schedule/SchedulingControls.h"

#include "assets/custom/CustomConfiguration.h"
#include "core/settings/Settings.h"
#include "core/text/QuotedPrefix.h"
#include "core/util/Uuid.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/control/Control.h"
#include "records/ingest/JobRecord.h"
#include "records/session/TimeInterval.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "ui_SchedulingControls.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/general/PassiveWarningBox.h"
#include "widgets/general/WarningIcon.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QMessageBox>

#include <algorithm>
#include <utility>

// The calendar button's picture lives in a resource of this static library.
static void initScheduleResources()
{
    // Q_INIT_RESOURCE has to be expanded outside any namespace, so this helper stands ahead of
    // namespace Ingest. Without the call the linker may drop the library's resource data, and the
    // picture would not load.
    Q_INIT_RESOURCE(schedule);
}

namespace Ingest {

namespace {

const Key scheduleDurationKey = registerSettingsKey("scheduling/duration-time");
// A well-formed setting below this key adds an entry to the repeat list: its name is the label,
// its value the interval.
const Key scheduleRepeatsKey = registerSettingsKey("scheduling/repeats");

// Holds the four fields of a stored duration until the source's rate is known; frames up to 999 are
// kept for that rate to judge.
const Media::FrameRate scheduleFieldsRate(1000, 1, false);

// The same four fields in another rate, frames held below the rate's whole frames per second.
Media::Timecode scheduleReRated(const Media::Timecode& fields, const Media::FrameRate& rate)
{
    // Without a rate there is no frame limit to apply, so the result is null too.
    if (rate.isNull())
        return {};
    // Surplus frames are cut off, not carried into the seconds: 00:10:00:40 taken to 25 fps
    // becomes 00:10:00:24.
    return Media::Timecode(fields.hours(), fields.minutes(), fields.seconds(),
                           std::min(fields.frames(), rate.roundedFps() - 1), rate);
}

// Takes the count of the day's last timecode and adds one, because counts begin at zero: at 25 fps
// 23:59:59:24 is frame 2159999, so the day has 2160000. Going through a timecode leaves drop-frame
// counting to Timecode.
qint64 scheduleFramesPerDay(const Media::FrameRate& rate)
{
    return Media::Timecode(23, 59, 59, rate.roundedFps() - 1, rate).toFrameCount() + 1;
}

} // namespace

// A QObject of its own, so that it can take the string-based SLOT connections of setConfiguration
// and be watched by a QPointer while a server reply is pending. Because Q_OBJECT stands in a
// source file, the moc output is included at the end.
class SchedulingControls::SchedulingControlsPrivate : public QObject
{
    Q_OBJECT

public:
    explicit SchedulingControlsPrivate(SchedulingControls* widget);
    ~SchedulingControlsPrivate() override;

    Media::Timecode getFrameTime(bool* timedOut = nullptr);
    bool isServerConnected() const;
    void reRate(TimecodeEdit* edit, const Media::FrameRate& rate);
    void applyDurationRule();

    // This and the control belong to others; the guarded pointers read as null once the objects
    // are destroyed.
    QPointer<CaptureConfiguration> configuration;
    QPointer<Control> control;
    SchedulingControls* widget;
    Ui::IngestSchedulingControls form;
    std::unique_ptr<QCalendarWidget> calendar;
    // The start date that goes into the job, kept in step with the date editor and the calendar.
    QDate date;
    WarningIcon* warning = nullptr;
    // The rate of the last source time taken over. While it is null, the next source time counts
    // as new.
    Media::FrameRate sourceRate;
    QTimer pollTimer;

public slots:
    void onConfigurationChanged(Channel::Configuration::Field f);
    void onCheckTimecode();
    void onDatePickedClicked();
    void onDateEditEdited(QDate date);
    void onCalendarWidgetActivated(QDate date);
    void onRepeatActivated();
    void onRepeatEnabled(bool b);
    void onRepeatForeverEnabled(bool b);
    void onStartTimeChanged(const Media::Timecode&);
    void onStopTimeChanged(const Media::Timecode& stopTime);
    void onDurationChanged(const Media::Timecode&);
    void onAddToScheduleClicked();

public:
    // Says why a job was not scheduled, in a box that leaves the keyboard to the window.
    void tellFailure(const QString& error);
    PassiveWarningBox failureBox{tr("Failed To Create Job"), tr("Why the job was not scheduled")};
};

SchedulingControls::SchedulingControlsPrivate::SchedulingControlsPrivate(SchedulingControls* widget)
    : QObject(widget)
    , widget(widget)
    , date(QDate::currentDate())
{
    // setupUi builds the calendar button, so the resource has to be registered first.
    initScheduleResources();
    pollTimer.setInterval(pollIntervalMinMs);
    connect(&pollTimer, &QTimer::timeout, this, &SchedulingControlsPrivate::onCheckTimecode);

    form.setupUi(widget);
    form.durationTimeEdit->setMode(TimecodeEdit::DURATION);
    form.startTimeLabel->setBuddy(form.startTimeEdit);
    form.stopTimeLabel->setBuddy(form.stopTimeEdit);
    form.durationLabel->setBuddy(form.durationTimeEdit);
    form.repeatIntervalLabel->setBuddy(form.repeatComboBox);
    form.repeatCountLabel->setBuddy(form.repeatCountSpinBox);
    // The form's controls as a screen reader says them, with their tool tips; the calendar's is its own.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {form.dateEdit,
         {QT_TRANSLATE_NOOP("Ingest::SchedulingControls", "Recording date"),
          QT_TRANSLATE_NOOP("Ingest::SchedulingControls", "The day the recording starts")}},
        {form.datePickBtn, {QT_TRANSLATE_NOOP("Ingest::SchedulingControls", "Calendar"), nullptr}},
        {form.startTimeEdit,
         {nullptr,
          QT_TRANSLATE_NOOP("Ingest::SchedulingControls",
                            "The timecode the recording starts at, as "
                            "hh:mm:ss:ff")}},
        {form.stopTimeEdit,
         {nullptr,
          QT_TRANSLATE_NOOP("Ingest::SchedulingControls",
                            "The timecode the recording ends at, as "
                            "hh:mm:ss:ff")}},
        {form.durationTimeEdit,
         {nullptr, QT_TRANSLATE_NOOP("Ingest::SchedulingControls", "How long the recording lasts, as hh:mm:ss:ff")}},
        {form.repeatCheckBox,
         {nullptr, QT_TRANSLATE_NOOP("Ingest::SchedulingControls", "Repeat the recording at a regular interval")}},
        {form.repeatComboBox,
         {nullptr, QT_TRANSLATE_NOOP("Ingest::SchedulingControls", "How often the recording repeats")}},
        {form.repeatCountSpinBox,
         {nullptr, QT_TRANSLATE_NOOP("Ingest::SchedulingControls", "How many times the recording repeats, 1 to 999")}},
        {form.repreatForeverCheckBox,
         {nullptr, QT_TRANSLATE_NOOP("Ingest::SchedulingControls", "Repeat the recording until it is stopped")}},
        {form.applyBtn,
         {nullptr, QT_TRANSLATE_NOOP("Ingest::SchedulingControls", "Add the recording to the channel's schedule")}},
    };
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "Ingest::SchedulingControls", texts);
    warning = new WarningIcon(form.applyBtn);

    // A popup window without a parent, so the unique_ptr is what deletes it.
    calendar = std::make_unique<QCalendarWidget>();
    calendar->setWindowFlags(Qt::Popup);
    calendar->setMinimumDate(QDate::currentDate());
    calendar->setGridVisible(true);

    // Without a stored duration, or with one that does not read, one hour at the source's rate.
    const QString stored = Settings::instance()->value(scheduleDurationKey).toString();
    Media::Timecode duration = Media::Timecode::fromSimpleString(stored, scheduleFieldsRate);
    if (duration.isNull()) {
        if (!stored.isEmpty())
            qCWarning(lcSchedule) << "SchedulingControls: the stored duration does not read:"
                                  << Core::quotedPrefix(stored);
        form.durationTimeEdit->setTimecode(Media::Timecode(1, 0, 0, 0, scheduleFieldsRate));
    } else {
        form.durationTimeEdit->setTimecode(duration);
    }

    // Connected only after the duration has been loaded, so that loading it does not run
    // applyDurationRule.
    connect(form.applyBtn, &QPushButton::clicked, this, &SchedulingControlsPrivate::onAddToScheduleClicked);
    connect(form.datePickBtn, &QPushButton::clicked, this, &SchedulingControlsPrivate::onDatePickedClicked);
    connect(form.dateEdit, &QDateEdit::dateChanged, this, &SchedulingControlsPrivate::onDateEditEdited);
    connect(form.startTimeEdit, &TimecodeEdit::timecodeChanged, this, &SchedulingControlsPrivate::onStartTimeChanged);
    connect(form.stopTimeEdit, &TimecodeEdit::timecodeChanged, this, &SchedulingControlsPrivate::onStopTimeChanged);
    connect(form.durationTimeEdit, &TimecodeEdit::timecodeChanged, this, &SchedulingControlsPrivate::onDurationChanged);
    connect(calendar.get(), &QCalendarWidget::clicked, this, &SchedulingControlsPrivate::onCalendarWidgetActivated);
    connect(form.repeatComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &SchedulingControlsPrivate::onRepeatActivated);
    connect(form.repeatCheckBox, &QCheckBox::toggled, this, &SchedulingControlsPrivate::onRepeatEnabled);
    connect(form.repreatForeverCheckBox, &QCheckBox::toggled, this, &SchedulingControlsPrivate::onRepeatForeverEnabled);

    form.dateEdit->setMinimumDate(QDate::currentDate());
    form.dateEdit->setEnabled(true);
    form.repeatComboBox->clear();
    // Months, days and hours are the second, third and fourth arguments, so a week is given as
    // seven days.
    form.repeatComboBox->addItem(tr("Hourly"), QVariant::fromValue(TimeInterval(0, 0, 0, 1, 0, 0)));
    form.repeatComboBox->addItem(tr("Daily"), QVariant::fromValue(TimeInterval(0, 0, 1, 0, 0, 0)));
    form.repeatComboBox->addItem(tr("Weekly"), QVariant::fromValue(TimeInterval(0, 0, 7, 0, 0, 0)));
    form.repeatComboBox->addItem(tr("Monthly"), QVariant::fromValue(TimeInterval(0, 1, 0, 0, 0, 0)));
    Settings* settings = Settings::instance();
    for (const Key child : settings->keys(scheduleRepeatsKey)) {
        const QString value = settings->value(Key::join(scheduleRepeatsKey, child)).toString();
        // The text must be "YYYY-MM-DDTHH:MM:SS": a part that does not read stays negative.
        const TimeInterval interval(value);
        // A malformed entry is logged and skipped, and the entries after it still load.
        if (!value.contains(QLatin1Char('T')) || interval.isInvalid()) {
            qCWarning(lcSchedule) << "badly formed setting for:" << child.name() << Core::quotedPrefix(value);
            qCWarning(lcSchedule) << "expected value of the form 'name#YYYY-MM-DDTHH:MM:SS'";
            continue;
        }
        form.repeatComboBox->addItem(child.name(), QVariant::fromValue(interval));
    }

    form.dateEdit->setDate(date.isValid() ? date : QDate::currentDate());
    form.durationTimeEdit->setWrapping(true);
    form.startTimeEdit->setWrapping(true);
    form.stopTimeEdit->setWrapping(true);
    form.dateEdit->setWrapping(true);
    // Stays disabled until onConfigurationChanged finds a connected server.
    widget->setEnabled(false);
    form.repeatCheckBox->setChecked(false);
    // setChecked emits toggled only on a change, so the repeat row is hidden here directly.
    form.repeatWidget->hide();
}

SchedulingControls::SchedulingControlsPrivate::~SchedulingControlsPrivate() = default;

bool SchedulingControls::SchedulingControlsPrivate::isServerConnected() const
{
    Server* server = configuration ? configuration->server() : nullptr;
    return server && server->isConnected();
}

// Refreshes the enabled state on every call, but reads the source time, which blocks, only when
// the connection or the source is what changed.
void SchedulingControls::SchedulingControlsPrivate::onConfigurationChanged(Channel::Configuration::Field f)
{
    qCDebug(lcSchedule) << "[scheduler]onConfigurationChanged!";
    if (isServerConnected()) {
        widget->setEnabled(true);
        warning->setText(QString());
        if (f == Channel::Configuration::SERVER_CONNECTION || f == Channel::Configuration::INGEST_SOURCE)
            onCheckTimecode();
    } else {
        warning->setText(tr("Not connected"));
        widget->setEnabled(false);
        // Nothing can answer while the server is away; a SERVER_CONNECTION change once it is back
        // starts the check again.
        pollTimer.stop();
    }
}

// Gives an empty timecode without a configuration or control and hands on an invalid source time
// as it came, so the result has to be tested before use. The timedOut flag is cleared first, so
// that an early return does not leave an old value in it.
Media::Timecode SchedulingControls::SchedulingControlsPrivate::getFrameTime(bool* timedOut)
{
    if (timedOut)
        *timedOut = false;
    if (!configuration || !control)
        return {};
    const Media::Timecode now = control->currentServerSourceTime(timedOut);
    if (!now.isValid())
        return now;
    // A tape's position is where the recording starts.
    if (configuration->source().vtrControl())
        return now;
    // A live feed: the first frame of the next second, one minute on.
    const Media::FrameRate rate = now.frameRate();
    // At 25 fps a source time of 10:20:30:12 is first raised to 10:20:30:24; one frame more gives
    // 10:20:31:00, and the minute added below makes it 10:21:31:00.
    Media::Timecode start
        = Media::Timecode(now.hours(), now.minutes(), now.seconds(), rate.roundedFps() - 1, rate).addFrames(1);
    Media::Timecode minute(0, 1, 0, 0, rate);
    // Drop-frame counting has no 00:01:00:00, since it skips the first two frame numbers of that
    // minute. The round trip through the frame count gives a legal timecode to add.
    if (!minute.isLegal())
        minute = Media::Timecode::fromFrameCount(minute.toFrameCount(), rate);
    start += minute;
    return start;
}

void SchedulingControls::SchedulingControlsPrivate::reRate(TimecodeEdit* edit, const Media::FrameRate& rate)
{
    // The editor's QTime carries the frame number in its milliseconds. Working from the fields
    // keeps the digits on screen: 01:00:00:12 stays 01:00:00:12 when the rate goes from 1000 to 25
    // fps.
    const QTime shown = edit->time();
    edit->setTimecode(scheduleReRated(
        Media::Timecode(shown.hour(), shown.minute(), shown.second(), std::min(shown.msec(), 999), scheduleFieldsRate),
        rate));
}

// Runs from the timer and directly after a change of source or connection. The timer keeps going
// until a source time is read; after that only such a change leads here again.
void SchedulingControls::SchedulingControlsPrivate::onCheckTimecode()
{
    if (!isServerConnected())
        return;
    bool timedOut = false;
    const Media::Timecode now = getFrameTime(&timedOut);
    qCDebug(lcSchedule) << "Source timecode:" << now;
    if (now.isNull()) {
        qCDebug(lcSchedule) << "check" << QTime::currentTime();
        // Each poll blocks the main thread for as long as the server takes: one that ran out of time
        // waits twice as long before the next.
        if (timedOut)
            pollTimer.setInterval(std::min(pollTimer.interval() * 2, int(pollIntervalMaxMs)));
        // With one timeout after another the interval goes from 1000 through 2000, 4000, 8000 and
        // 16000 to the cap of 30000 ms; a failure of another kind leaves it as it is.
        if (!pollTimer.isActive())
            pollTimer.start();
        return;
    }
    pollTimer.stop();
    // The next time polling is needed, it begins at the short interval again.
    pollTimer.setInterval(pollIntervalMinMs);
    // At an unchanged rate the editors keep what the user entered. Only a new rate, or one
    // forgotten by setConfiguration, lets the proposed start replace theirs.
    if (now.frameRate() == sourceRate)
        return;
    sourceRate = now.frameRate();
    {
        // The editors pass through a state of mixed rates here. A signal from the stop would
        // rewrite the duration from it, so all three stay silent and applyDurationRule runs once
        // at the end.
        const QSignalBlocker durationBlock(form.durationTimeEdit);
        const QSignalBlocker stopBlock(form.stopTimeEdit);
        const QSignalBlocker startBlock(form.startTimeEdit);
        form.startTimeEdit->setTimecode(now);
        reRate(form.durationTimeEdit, sourceRate);
        reRate(form.stopTimeEdit, sourceRate);
    }
    applyDurationRule();
}

// Start and duration lead here, and the stop follows. If either is null there is nothing to
// record: the stop falls back to the start and the button goes off.
void SchedulingControls::SchedulingControlsPrivate::applyDurationRule()
{
    const Media::Timecode duration = form.durationTimeEdit->duration();
    const Media::Timecode start = form.startTimeEdit->timecode();
    // Setting the stop would otherwise call onStopTimeChanged, which writes the duration this rule
    // is working from.
    const QSignalBlocker stopBlock(form.stopTimeEdit);
    if (duration.isNull() || start.isNull()) {
        form.stopTimeEdit->setTimecode(start);
        form.applyBtn->setEnabled(false);
        return;
    }
    form.applyBtn->setEnabled(true);
    Media::Timecode stop = start;
    // The sum is made at the start's rate, whatever rate the duration has: 10:00:00:00 plus
    // 00:30:00:00 gives 10:30:00:00.
    stop += scheduleReRated(duration, start.frameRate());
    form.stopTimeEdit->setTimecode(stop);
    // Saved as text, which the constructor reads back to fill the editor next time.
    Settings::instance()->setValue(scheduleDurationKey, form.durationTimeEdit->timecode().toString());
}

void SchedulingControls::SchedulingControlsPrivate::onStartTimeChanged(const Media::Timecode&)
{
    applyDurationRule();
}

void SchedulingControls::SchedulingControlsPrivate::onDurationChanged(const Media::Timecode&)
{
    applyDurationRule();
}

// The stop leads here, and the duration follows. A stop equal to the start means no duration, not
// a full day, and turns the button off.
void SchedulingControls::SchedulingControlsPrivate::onStopTimeChanged(const Media::Timecode& stopTime)
{
    {
        // Without the block setDuration would run applyDurationRule, which sets the stop again and
        // stores this derived duration as the user's setting.
        const QSignalBlocker durationBlock(form.durationTimeEdit);
        const Media::Timecode start = form.startTimeEdit->timecode();
        if (stopTime.isNull() || start.isNull() || stopTime == start) {
            form.durationTimeEdit->setDuration(Media::Timecode());
        } else {
            const Media::FrameRate rate = stopTime.frameRate();
            // Frame counts can be subtracted only at one rate, so the start is brought to the
            // stop's.
            const Media::Timecode from = start.frameRate() == rate ? start : start.convertedTo(rate);
            // At 25 fps a start of 23:30:00:00 and a stop of 00:30:00:00 give 45000 - 2115000 =
            // -2070000 frames; adding the day's 2160000 leaves 90000, which is one hour.
            qint64 frames = stopTime.toFrameCount() - from.toFrameCount();
            // A stop before the start is on the next day.
            if (frames < 0)
                frames += scheduleFramesPerDay(rate);
            form.durationTimeEdit->setDuration(Media::Timecode::fromFrameCount(frames, rate));
        }
    }
    form.applyBtn->setEnabled(!form.durationTimeEdit->duration().isNull());
}

void SchedulingControls::SchedulingControlsPrivate::onDateEditEdited(QDate d)
{
    date = d;
}

void SchedulingControls::SchedulingControlsPrivate::onDatePickedClicked()
{
    calendar->setSelectedDate(date);
    const QPoint corner(form.datePickBtn->x(), form.datePickBtn->y() + form.datePickBtn->height() / 2);
    calendar->move(widget->mapToGlobal(corner));
    calendar->show();
}

void SchedulingControls::SchedulingControlsPrivate::onCalendarWidgetActivated(QDate d)
{
    date = d;
    // When this changes the editor's date, its signal runs onDateEditEdited, which sets the same
    // field to what the editor accepted.
    form.dateEdit->setDate(date.isValid() ? date : QDate::currentDate());
    calendar->hide();
}

void SchedulingControls::SchedulingControlsPrivate::onRepeatActivated()
{
    qCDebug(lcSchedule) << "Repeat:" << form.repeatComboBox->currentData().value<TimeInterval>().toString();
}

void SchedulingControls::SchedulingControlsPrivate::onRepeatEnabled(bool b)
{
    form.repeatWidget->setVisible(b);
}

void SchedulingControls::SchedulingControlsPrivate::onRepeatForeverEnabled(bool b)
{
    // The count plays no part in an endless repeat, for which onAddToScheduleClicked sends -1.
    form.repeatCountSpinBox->setEnabled(!b);
}

// All checks come before the server call, so a check that fails returns without a job having been
// made.
void SchedulingControls::SchedulingControlsPrivate::onAddToScheduleClicked()
{
    if (!configuration || !configuration->checkRequiredFields())
        return;
    // Read again for its frame rate, which is compared with the editors' below; the job's start is
    // still the one shown in the editor.
    const Media::Timecode source = getFrameTime();
    const Media::Timecode start = form.startTimeEdit->timecode();
    const Media::Timecode stop = form.stopTimeEdit->timecode();
    const bool repeating = form.repeatCheckBox->isChecked();
    TimeInterval interval;
    int count = 0;
    if (repeating) {
        interval = form.repeatComboBox->currentData().value<TimeInterval>();
        count = form.repreatForeverCheckBox->isChecked() ? -1 : form.repeatCountSpinBox->value();
    }
    qCDebug(lcSchedule) << "Source Time Code:" << source;
    qCDebug(lcSchedule) << "Start Time Code:" << start;
    qCDebug(lcSchedule) << "Stop Time Code:" << stop;
    qCDebug(lcSchedule) << "Start date:" << date;
    if (repeating) {
        qCDebug(lcSchedule) << "Repeat:" << interval.toString();
        qCDebug(lcSchedule) << "Repeats:" << count;
    } else {
        qCDebug(lcSchedule) << "No repeats";
    }
    // The source may have changed its rate since the editors were filled, and the job's times must
    // count in the source's frames.
    if (source.frameRate() != start.frameRate() || source.frameRate() != stop.frameRate()) {
        qCWarning(lcSchedule) << "Frame rate mismatch - not adding to schedule";
        return;
    }
    if (start.isNull() || stop.isNull()) {
        qCWarning(lcSchedule) << "Invalid times - not adding to schedule";
        return;
    }
    JobRecord record = configuration->captureJobRecord();
    // Each test guards the first() after it, which must not be called on an empty list. Only the
    // first output of the first source of the first channel is looked at.
    const bool hasDestination = !record.channels().isEmpty() && !record.channels().first().sources().isEmpty()
        && !record.channels().first().sources().first().outputs().isEmpty()
        && !record.channels().first().sources().first().outputs().first().locations.isEmpty();
    if (!hasDestination) {
        qCWarning(lcSchedule) << "no valid outputs in job";
        return;
    }
    record.setRequestedStartTimecode(start);
    record.setRequestedEndTimecode(stop);
    ScheduleRecord schedule;
    if (repeating) {
        schedule.setRepeatCount(count);
        schedule.setRepeatInterval(interval);
    }
    schedule.setStartDate(date);
    record.setSchedule(schedule);
    if (const Quarn::CustomConfiguration* current = currentTemplate()) {
        record.setCustomConfigurationId(current->id());
        record.setCustomConfigurationName(current->name());
    }
    // Each post carries a name made for it, so that a job whose answer was lost is known by it.
    record.setName(uuidToString(newUuid()));
    // Settled at the click, because the configuration may have another source by the time the
    // reply comes.
    const bool startsHere = !configuration->source().vtrControl();
    // The reply may come after the configuration or this strip is gone, so the callback holds
    // guarded pointers. It starts the job on the configuration that created it, even if the strip
    // has since been given another.
    QPointer<CaptureConfiguration> target = configuration;
    QPointer<SchedulingControlsPrivate> self(this);
    configuration->requestCreateJob(record, [self, target, record, startsHere](const QUuid& id, const JobCallEnd& end) {
        // Success is handled before self is tested, so that a new job is started even when the
        // strip no longer exists.
        if (!id.isNull()) {
            JobRecord created = record;
            // The start request needs the id the server gave; the captured record is const inside
            // the lambda, hence the copy.
            created.setJobId(id);
            if (startsHere && target)
                target->requestStartJob(created);
            return;
        }
        // What remains is only telling the user, which needs the strip's window.
        if (!self)
            return;
        QString error = end.reason;
        // A post that got no answer may have made its job: it shows in the schedule when it did.
        if (end.unanswered)
            error = tr("The ingest server did not answer in time (%1). The job shows in the schedule if the server "
                       "made it; add it again only if it does not.")
                        .arg(end.reason);
        if (error.isEmpty())
            return;
        qCWarning(lcSchedule) << "onAddToScheduleClicked: Failed to add new job: " << Core::quotedPrefix(error);
        self->tellFailure(error);
    });
}

void SchedulingControls::SchedulingControlsPrivate::tellFailure(const QString& error)
{
    failureBox.show(widget->window(), error);
}

// The private object is parented to this widget and deleted with it. The QWidget base is built
// first, so setupUi has a widget to fill.
SchedulingControls::SchedulingControls(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , d(new SchedulingControlsPrivate(this))
{}

SchedulingControls::~SchedulingControls() = default;

void SchedulingControls::setConfiguration(CaptureConfiguration* configuration)
{
    if (d->configuration)
        d->configuration->disconnectValueChanged(d, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
    d->configuration = configuration;
    if (configuration)
        configuration->connectConfigurationChanged(d, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
    // Without this a new configuration at the same rate would leave onCheckTimecode early and keep
    // the old start.
    d->sourceRate = Media::FrameRate();
    d->onConfigurationChanged(Channel::Configuration::CONTROL_STATE);
    // Naming the source as changed makes a connected server's time be read at once. With a null
    // configuration this takes the unconnected branch, which disables the strip and stops the
    // poll.
    d->onConfigurationChanged(Channel::Configuration::INGEST_SOURCE);
}

void SchedulingControls::setControl(Control* control)
{
    d->control = control;
    // getFrameTime has no source time without a control, so a new one is handled like a change of
    // source.
    d->onConfigurationChanged(Channel::Configuration::INGEST_SOURCE);
}

void SchedulingControls::setTrimIn(const Media::Timecode& timecode)
{
    qCDebug(lcSchedule) << "ScheduleControls::setTrimIn:" << timecode.toString();
    if (!d->isServerConnected())
        return;
    {
        // Unlike a start typed by hand, which moves the stop, a trim keeps the stop: from 10:00 to
        // 11:00, a trim in at 10:15 leaves 45 minutes. An unblocked signal would shift the stop to
        // 11:15 instead.
        const QSignalBlocker startBlock(d->form.startTimeEdit);
        d->form.startTimeEdit->setTimecode(timecode);
    }
    d->onStopTimeChanged(d->form.stopTimeEdit->timecode());
}

void SchedulingControls::setTrimOut(const Media::Timecode& timecode)
{
    qCDebug(lcSchedule) << "ScheduleControls::setTrimOut:" << timecode.toString();
    {
        const QSignalBlocker stopBlock(d->form.stopTimeEdit);
        d->form.stopTimeEdit->setTimecode(timecode);
    }
    // Called directly because the blocked editor does not report the change.
    d->onStopTimeChanged(timecode);
}

int SchedulingControls::pollIntervalMs() const
{
    return d->pollTimer.interval();
}

bool SchedulingControls::isPolling() const
{
    return d->pollTimer.isActive();
}

} // namespace Ingest

#include "SchedulingControls.moc"
