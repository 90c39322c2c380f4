/*
 * Builds a two-column strip of meters, number labels, sliders and on/off buttons, and turns slider
 * and button states into one gain per channel. A moved slider or a clicked button reaches a slot
 * of the private object, which updates the meters and then emits levelsChanged(); the host answers
 * by calling levels(). Meter levels travel the other way, from the host through setMeterLevels().
 * The sliders' and buttons' own enabled, checked and value states are the only store of the
 * channel settings, so the getters read them straight from the widgets.
 */
#include "widgets/sound/SoundChannels.h"

#include "widgets/PlayerArtwork.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/sound/AudioChannel.h"
#include "widgets/sound/LevelSlider.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

// A QObject of its own, so that it can receive the widgets' signals; its destruction also ends
// those connections. The widgets it points to are children of the owner, which deletes them.
class SoundChannels::SoundChannelsPrivate : public QObject
{
    Q_OBJECT

public:
    explicit SoundChannelsPrivate(SoundChannels* owner)
        : owner(owner)
    {}

    SoundChannels* owner;
    int firstNumber = 0;
    int secondNumber = 0;
    QLabel* firstLabel = nullptr;
    QLabel* secondLabel = nullptr;
    AudioChannel* firstMeter = nullptr;
    AudioChannel* secondMeter = nullptr;
    LevelSlider* firstSlider = nullptr;
    LevelSlider* secondSlider = nullptr;
    ImageButton* firstButton = nullptr;
    ImageButton* secondButton = nullptr;
    QGridLayout* layout = nullptr;

    ImageButton* makeButton()
    {
        auto* button = new ImageButton(owner);
        button->setCheckable(true);
        button->setChecked(true);
        button->setImage(QPixmap(QStringLiteral(":/icons/audio-off")));
        button->setPressedImage(QPixmap(QStringLiteral(":/icons/audio-on")));
        button->setDisabledImage(QPixmap(QStringLiteral(":/icons/audio-disabled")));
        // clicked comes from the user's clicks and not from setChecked(), so code that checks a
        // button by itself runs no slot here and emits no levelsChanged().
        connect(button, &QAbstractButton::clicked, this, &SoundChannelsPrivate::onAudioToggleChanged);
        return button;
    }

    // The pair's switches and sliders as a screen reader says them: by channel number, or as the two
    // sides of the mix.
    void nameControls()
    {
        // One negative number is enough to name both sides as the mix: (-1, 5) gives "Mix 1" and
        // "Mix 2", while (3, 4) gives "Sound channel 3" and "Sound channel 4".
        const bool mix = firstNumber < 0 || secondNumber < 0;
        const std::pair<int, int> sides[] = {{firstNumber, 1}, {secondNumber, 2}};
        ImageButton* switches[] = {firstButton, secondButton};
        LevelSlider* sliders[] = {firstSlider, secondSlider};
        for (int i = 0; i < 2; ++i) {
            const QString channel = mix ? SoundChannels::tr("Mix %1").arg(sides[i].second)
                                        : SoundChannels::tr("Sound channel %1").arg(sides[i].first);
            switches[i]->setAccessibleName(channel);
            switches[i]->setToolTip(SoundChannels::tr("Hear %1").arg(channel));
            sliders[i]->setAccessibleName(SoundChannels::tr("%1 level").arg(channel));
            sliders[i]->setToolTip(SoundChannels::tr("Level of %1").arg(channel));
        }
    }

    double levelOf(const LevelSlider* slider, const ImageButton* button) const
    {
        // The cast keeps the division out of integers: a checked channel at 50 of 100 gives 0.5,
        // an unchecked one 0.0 wherever its slider stands.
        return button->isChecked() ? double(slider->value()) / slider->maximum() : 0.0;
    }

public slots:
    void onLevelSliderValueChanged()
    {
        // Both gains are worked out again whichever slider moved, so one slot serves the two. The
        // meters are set before the signal, so the host finds them up to date.
        firstMeter->setGain(levelOf(firstSlider, firstButton));
        secondMeter->setGain(levelOf(secondSlider, secondButton));
        emit owner->levelsChanged();
    }

    void onAudioToggleChanged()
    {
        firstMeter->setMuted(!firstButton->isChecked());
        secondMeter->setMuted(!secondButton->isChecked());
        emit owner->levelsChanged();
    }
};

SoundChannels::SoundChannels(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<SoundChannelsPrivate>(this))
{
    Widgets::initPlayerArtwork();
    d->firstLabel = new QLabel(this);
    d->secondLabel = new QLabel(this);
    d->firstMeter = new AudioChannel(this);
    d->secondMeter = new AudioChannel(this);
    d->firstSlider = new LevelSlider(this);
    d->secondSlider = new LevelSlider(this);
    d->firstButton = d->makeButton();
    d->secondButton = d->makeButton();
    // The sliders are already at their starting value by now, so building the strip emits no
    // levelsChanged().
    for (LevelSlider* slider : {d->firstSlider, d->secondSlider})
        connect(slider, &QAbstractSlider::valueChanged, d.get(), &SoundChannelsPrivate::onLevelSliderValueChanged);

    d->layout = new QGridLayout(this);
    d->layout->setHorizontalSpacing(0);
    d->layout->setContentsMargins(0, 0, 0, 0);
    // Right and left alignment bring the two meters together at the middle of the strip.
    d->layout->addWidget(d->firstMeter, 0, 0, Qt::AlignRight);
    d->layout->addWidget(d->secondMeter, 0, 1, Qt::AlignLeft);
    d->layout->addWidget(d->firstLabel, 1, 0, Qt::AlignCenter);
    d->layout->addWidget(d->secondLabel, 1, 1, Qt::AlignCenter);
    d->layout->addWidget(d->firstSlider, 2, 0, Qt::AlignCenter);
    d->layout->addWidget(d->secondSlider, 2, 1, Qt::AlignCenter);
    d->layout->addWidget(d->firstButton, 3, 0, Qt::AlignCenter);
    d->layout->addWidget(d->secondButton, 3, 1, Qt::AlignCenter);
}

// Defined here because unique_ptr needs the complete private type to delete it.
SoundChannels::~SoundChannels() = default;

void SoundChannels::setChannelNumbers(int first, int second)
{
    d->firstNumber = first;
    d->secondNumber = second;
    // Both labels leave the grid first, since the first one changes between a single cell and a
    // span of two columns. As the mix, the second label stays hidden and out of the grid until a
    // pair of non-negative numbers brings it back.
    d->layout->removeWidget(d->firstLabel);
    d->layout->removeWidget(d->secondLabel);
    d->nameControls();
    if (first < 0 || second < 0) {
        d->firstLabel->setText(tr("M"));
        d->secondLabel->hide();
        d->layout->addWidget(d->firstLabel, 1, 0, 1, 2, Qt::AlignCenter);
    } else {
        d->firstLabel->setText(QString::number(first));
        d->secondLabel->setText(QString::number(second));
        d->secondLabel->show();
        d->layout->addWidget(d->firstLabel, 1, 0, Qt::AlignCenter);
        d->layout->addWidget(d->secondLabel, 1, 1, Qt::AlignCenter);
    }
    update();
}

void SoundChannels::setLevelSlidersVisible(bool visible)
{
    // Hiding changes no value: levels() still counts a hidden slider.
    d->firstSlider->setVisible(visible);
    d->secondSlider->setVisible(visible);
}

void SoundChannels::setToggleButtonsVisible(bool visible)
{
    d->firstButton->setVisible(visible);
    d->secondButton->setVisible(visible);
}

void SoundChannels::setChannelsEnabled(bool first, bool second)
{
    // Only the sliders are compared. A repeated call with the same states returns here and so
    // keeps what the user has since checked or unchecked; a real change overwrites both buttons'
    // checks.
    if (d->firstSlider->isEnabled() == first && d->secondSlider->isEnabled() == second)
        return;
    d->firstSlider->setEnabled(first);
    d->secondSlider->setEnabled(second);
    d->firstButton->setEnabled(first);
    d->firstButton->setChecked(first);
    d->secondButton->setEnabled(second);
    d->secondButton->setChecked(second);
}

void SoundChannels::channelsEnabled(bool& first, bool& second) const
{
    first = d->firstSlider->isEnabled();
    second = d->secondSlider->isEnabled();
}

void SoundChannels::setChannelsChecked(bool first, bool second)
{
    // A disabled channel keeps its check and its meter as they are. The meter is set here directly
    // because setChecked() does not emit clicked.
    if (d->firstButton->isEnabled()) {
        d->firstButton->setChecked(first);
        d->firstMeter->setMuted(!first);
    }
    if (d->secondButton->isEnabled()) {
        d->secondButton->setChecked(second);
        d->secondMeter->setMuted(!second);
    }
}

void SoundChannels::channelsChecked(bool& first, bool& second) const
{
    first = d->firstButton->isChecked();
    second = d->secondButton->isChecked();
}

void SoundChannels::disableChannels()
{
    if (d->firstSlider->isEnabled() || d->secondSlider->isEnabled()) {
        for (LevelSlider* slider : {d->firstSlider, d->secondSlider})
            slider->setEnabled(false);
        for (ImageButton* button : {d->firstButton, d->secondButton}) {
            button->setEnabled(false);
            button->setChecked(false);
        }
    }
    // This runs even when both channels were disabled already. A slider that was not at 100 emits
    // valueChanged, and through it levelsChanged(); the buttons unchecked above make the gains 0
    // by then.
    d->firstSlider->setValue(100);
    d->secondSlider->setValue(100);
}

void SoundChannels::levels(double& first, double& second) const
{
    first = d->levelOf(d->firstSlider, d->firstButton);
    second = d->levelOf(d->secondSlider, d->secondButton);
}

void SoundChannels::setMeterLevels(double first, double second)
{
    d->firstMeter->setLevel(first);
    d->secondMeter->setLevel(second);
}

#include "SoundChannels.moc"
