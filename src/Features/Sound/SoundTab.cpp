/*
 * Builds the tab's widget tree from the sound module and keeps it current in two ways. Both
 * connected signals end in changed(), which compares layoutKey() with the key of the last build: a
 * difference schedules a whole rebuild(), while an equal key just runs the updaters_ that header()
 * and appLine() registered. Those updaters hold raw pointers to widgets under body_, so body_ and
 * updaters_ have to be replaced together. User input goes the other way, from a bar's onChange to
 * the module or its mixer, and the widgets follow when a signal comes back.
 */
#include "Features/Sound/SoundTab.h"

#include "Features/Sound/SoundFeature.h"
#include "Features/Sound/VolumeBar.h"
#include "Features/Sound/VolumePercent.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/SymbolView.h"
#include "KuvoKit/Symbols.h"
#include "Support/Text.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kuvo {

namespace {

// Rounds the opacity to the nearest alpha step: 0.5 gives 127.5 and so 128.
QColor tabWhite(double opacity) {
    return QColor(255, 255, 255, int(std::lround(opacity * 255)));
}

QLabel* tabLabel(const QString& text, double size, QFont::Weight weight, double opacity,
                 bool rounded = false) {
    auto* label = new QLabel(text);
    label->setFont(kuvoFont(size, weight, rounded));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, tabWhite(opacity));
    label->setPalette(palette);
    return label;
}

// Gives both halves of the adaptive colour the same white, so a symbol looks the same whichever
// half is picked.
KuvoAdaptiveColor tabInk(double opacity) {
    return {tabWhite(opacity), tabWhite(opacity)};
}

// A button that is only its symbol, dimmed while held: no panel under the pointer, which the style would
// draw in its own light colour over the notch's black.
class PlainSymbolButton : public QAbstractButton {
public:
    // The size is fixed because the button has no text or icon to derive one from; without focus,
    // a click leaves keyboard focus where it was.
    PlainSymbolButton(QString symbol, double opacity, QSize size)
        : symbol_(std::move(symbol)), opacity_(opacity) {
        setFixedSize(size);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        constexpr double side = 11;
        // Centres the symbol: on a 20 by 18 button the box starts at 4.5, 3.5.
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        Symbols::paint(painter, box, symbol_, tabWhite(isDown() ? opacity_ / 2 : opacity_));
    }

private:
    QString symbol_;
    double opacity_;
};

} // namespace

SoundTab::SoundTab(SoundFeature& sound, QWidget* parent) : QWidget(parent), sound_(sound) {
    setObjectName(QStringLiteral("kuvo.sound.tab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs the layout made above, since rebuild() adds the body to it. Running it before the
    // signals are connected means changed() has a built key to compare with from its first call.
    rebuild();
    connect(&sound_, &SoundFeature::stateChanged, this, &SoundTab::changed);
    connect(&sound_.mixer(), &AppVolumeMixer::appsChanged, this, &SoundTab::changed);
}

void SoundTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    sound_.refresh();
    // A show event can arrive while a watch is already held, so held() keeps it to one at a time.
    // Sample mode takes none.
    if (!sound_.mixer().sampleMode() && !watch_.held()) watch_ = sound_.mixer().watchers().take();
}

void SoundTab::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    watch_.release();
}

void SoundTab::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}

// Lists what the widgets are fixed to when built: the output's name, whether the next button is
// there, and each program's key, name and playing state, in order. Going from one device to two
// turns the second part from 0 to 1 and forces a rebuild; going from two to three does not.
// Volumes are left out on purpose of this split, as the updaters handle them; anything new that is
// set just once at build time belongs in here.
QString SoundTab::layoutKey() const {
    QStringList parts{sound_.outputName(), QString::number(sound_.outputDevices().size() >= 2)};
    for (const AudioApp& app : sound_.mixer().apps())
        parts << app.key + app.name + QString::number(app.isPlaying);
    return parts.join(QChar(0x1f));
}

void SoundTab::changed() {
    // The rebuild is scheduled because this may run inside a bar's own onChange, and deleting that
    // bar there would pull it from under its mouse handler. The updaters are skipped, since the
    // coming build reads fresh values anyway.
    if (layoutKey() != builtKey_) return rebuildSoon_.schedule();
    for (const auto& update : updaters_)
        update();
}

void SoundTab::rebuild() {
    // Deleting the old body also takes it out of the layout and destroys the bars and labels the
    // updaters point to, so they are cleared before anything can run them. On the first build
    // body_ is null and the delete does nothing.
    delete body_;
    updaters_.clear();
    builtKey_ = layoutKey();
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(header());
    const auto& apps = sound_.mixer().apps();
    if (apps.empty()) {
        auto* empty = new QWidget;
        auto* texts = new QVBoxLayout(empty);
        texts->setSpacing(4);
        // This stretch and the one after the hint share the spare height, which centres the two
        // texts.
        texts->addStretch(1);
        auto* title = tabLabel(T("No app is playing"), 12.5, QFont::DemiBold, 1);
        title->setAlignment(Qt::AlignCenter);
        texts->addWidget(title);
        auto* hint = tabLabel(T("When one plays audio you can give it its own volume here."), 10.5,
                              QFont::Normal, 0.5);
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        texts->addWidget(hint);
        texts->addStretch(1);
        column->addWidget(empty, 1);
    } else {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("kuvo.sound.tab.apps"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        auto* list = new QWidget;
        auto* lines = new QVBoxLayout(list);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(5);
        for (const AudioApp& app : apps)
            lines->addWidget(appLine(app.key));
        // Takes the spare height, so a short list stays at the top instead of spreading out.
        lines->addStretch(1);
        scroll->setWidget(list);
        list->setAutoFillBackground(false); // setWidget turned it on: the notch's black shows through
        column->addWidget(scroll, 1);
    }
    // The body was made without a parent; adding it here makes the tab its owner.
    layout()->addWidget(body_);
}

QWidget* SoundTab::header() {
    auto* header = new QWidget;
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new SymbolView(QStringLiteral("speaker.wave.2.fill"), tabInk(0.7), 12));
    line->addWidget(tabLabel(sound_.outputName(), 11.5, QFont::DemiBold, 1));
    // The previous button died with the old body. With fewer than two outputs this stays null, so
    // callers of nextOutput() must expect that.
    next_ = nullptr;
    if (sound_.outputDevices().size() >= 2) {
        next_ = new PlainSymbolButton(QStringLiteral("arrow.triangle.2.circlepath"), 0.65, QSize(20, 18));
        next_->setObjectName(QStringLiteral("kuvo.sound.tab.next"));
        next_->setToolTip(T("Next output"));
        connect(next_, &QAbstractButton::clicked, this, [this] { sound_.cycleOutput(); });
        line->addWidget(next_);
    }
    line->addStretch(1);
    line->addSpacing(8);
    auto* bar = new VolumeBar(sound_.outputVolume(), true);
    bar->setObjectName(QStringLiteral("kuvo.sound.tab.output"));
    bar->setFixedWidth(110);
    bar->onChange = [this](float value) { sound_.setOutputVolume(value); };
    line->addWidget(bar);
    auto* percent = tabLabel(volumePercent(sound_.outputVolume()), 10, QFont::Medium, 0.6, true);
    // A fixed width keeps the bar beside it in place as the text goes from "5%" to "100%".
    percent->setFixedWidth(32);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(percent);
    updaters_.push_back([this, bar, percent] {
        bar->setValue(sound_.outputVolume());
        percent->setText(volumePercent(sound_.outputVolume()));
    });
    return header;
}

// Builds one program's row. The row keeps the key rather than a pointer into the mixer's list,
// because that list can change while the row lives; each later use looks the program up again.
QWidget* SoundTab::appLine(const QString& key) {
    AppVolumeMixer& mixer = sound_.mixer();
    const auto find = [&mixer, key]() -> const AudioApp* {
        for (const AudioApp& each : mixer.apps())
            if (each.key == key) return &each;
        return nullptr;
    };
    // Dereferenced unchecked: the key must belong to a program in the list now, as it does when
    // rebuild() passes it. The reference serves for building and is not captured below.
    const AudioApp& app = *find();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("kuvo.sound.tab.app"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    if (!app.iconName.isEmpty() && QIcon::hasThemeIcon(app.iconName)) {
        auto* icon = new QLabel;
        icon->setPixmap(QIcon::fromTheme(app.iconName).pixmap(18, 18));
        icon->setFixedSize(18, 18);
        line->addWidget(icon);
    } else {
        // Same 18-point size as a theme icon, so the names line up in both cases.
        line->addWidget(new SymbolView(QStringLiteral("app.fill"), tabInk(0.5), 18));
    }
    auto* name = tabLabel(app.name, 11.5, QFont::Medium, app.isPlaying ? 1 : 0.55);
    name->setFixedWidth(110);
    line->addWidget(name);
    auto* bar = new VolumeBar(app.volume, false);
    // A drag on a row whose program has left the list is ignored until the rebuild removes the
    // row.
    bar->onChange = [&mixer, find](float value) {
        if (const AudioApp* current = find()) mixer.setVolume(value, *current);
    };
    line->addWidget(bar, 1);
    auto* percent = tabLabel(volumePercent(app.volume), 10, QFont::Medium, 0.55, true);
    percent->setFixedWidth(32);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(percent);
    // The bar stops at full while the text does not: a volume of 1.5 shows a full bar beside
    // "150%".
    updaters_.push_back([find, bar, percent] {
        if (const AudioApp* current = find()) {
            bar->setValue(current->volume);
            percent->setText(volumePercent(current->volume));
        }
    });
    return row;
}

} // namespace kuvo
