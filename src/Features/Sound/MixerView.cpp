/*
 * Draws the mixer and turns slider moves into volume callbacks. Data comes in through setState,
 * which stores the state, lets syncAppRows make or drop program rows when the keys or their order
 * differ, then has updateRow write the values into the rows. It goes out through a slider's
 * valueChanged, which calls onSystemVolume or onAppVolume with the position divided by
 * kMixerSteps. updateRow blocks that signal while it writes, so incoming values are not sent back
 * as a user's change. After a sync, appRows_, rowKeys_ and state_.apps run in parallel, index by
 * index.
 */
#include "Features/Sound/MixerView.h"

#include "Features/Sound/VolumePercent.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/SymbolView.h"
#include "Support/Text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <map>

namespace kuvo {

namespace {

namespace M = KuvoSettingsMetrics;

constexpr int kMixerSteps = 1000; // slider positions per 100 %
// The same 52 as MixerPanelController::rowHeight: the two have to change together, or the panel's
// height no longer fits its rows.
constexpr int kMixerRowHeight = 52;

// A slider whose first click goes where the pointer is, as the panel's sliders should act at once.
class MixerSlider : public QSlider {
public:
    // At 1000 positions per 100 %, a page step of 100 moves the volume by ten points.
    MixerSlider() : QSlider(Qt::Horizontal) { setPageStep(100); }

protected:
    // A left press off the handle first moves the value under the pointer, then goes on to
    // QSlider. By then the handle lies under the pointer, so the same press can start a drag.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            QStyleOptionSlider option;
            initStyleOption(&option);
            const QRect handle =
                style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
            if (!handle.contains(event->position().toPoint())) {
                // The handle's left edge travels the width less one handle, so the click is
                // shifted by half a handle to centre it. With a width of 300 and a handle of 20, a
                // click at 150 gives 140 of 280, which is position 500 in a range of 0 to 1000.
                // Clicks beyond either end come out as the minimum or the maximum.
                const int span = width() - handle.width();
                const int at = int(event->position().x()) - handle.width() / 2;
                setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), at, span));
            }
        }
        QSlider::mousePressEvent(event);
    }
};

// Rounds instead of cutting off: 0.29f is stored slightly below 0.29, so a plain cast would give
// 289 where this gives 290.
int mixerPosition(float value) {
    return static_cast<int>(std::lround(double(value) * kMixerSteps));
}

} // namespace

MixerView::MixerView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("kuvo.sound.mixer"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);

    // The panel's height is 96 of chrome (padding, title, the "Everything" row) plus 52 per program row.
    auto* title = new KuvoLabel(T("Mixer"), M::textSecondary(), kuvoFont(13, QFont::DemiBold));
    // The fixed heights from here to the divider make up the 96: 14 + 18 + 6 + 34 + 9 + 1 + 14,
    // paddings included. Changing one of them means changing MixerPanelController::chrome too.
    title->setFixedHeight(18);
    layout->addWidget(title);
    layout->addSpacing(6);
    everything_ = makeRow(QStringLiteral("speaker.wave.3.fill"), nullptr, this);
    everything_.widget->setFixedHeight(34);
    // The callback is tested at each move, so the owner may set it after construction.
    connect(everything_.slider, &QSlider::valueChanged, this, [this](int position) {
        if (onSystemVolume) onSystemVolume(float(position) / kMixerSteps);
    });
    layout->addWidget(everything_.widget);
    layout->addSpacing(9); // and the divider's line: 10

    divider_ = new QFrame;
    divider_->setFixedHeight(1);
    divider_->setAutoFillBackground(true);
    divider_->setStyleSheet(QStringLiteral("background: rgba(128,128,128,70);"));
    layout->addWidget(divider_);

    list_ = new QScrollArea;
    list_->setObjectName(QStringLiteral("kuvo.sound.mixer.list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFocusPolicy(Qt::NoFocus);
    // The panel's height decides the list's, never the other way round.
    list_->setMinimumHeight(0);
    list_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setAttribute(Qt::WA_TranslucentBackground);
    list_->viewport()->setAutoFillBackground(false);
    listBody_ = new QWidget;
    listLayout_ = new QVBoxLayout(listBody_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    // The stretch stays last, because syncAppRows inserts rows at indexes before it; it keeps a
    // short list at the top.
    listLayout_->addStretch(1);
    list_->setWidget(listBody_);
    listBody_->setAutoFillBackground(false); // setWidget turned it on
    layout->addWidget(list_, 100);

    empty_ = new KuvoLabel(T("Nothing is playing right now."), M::textSecondary(), kuvoFont(12));
    empty_->setContentsMargins(0, 6, 0, 6);
    empty_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(empty_);
    boostNote_ = new KuvoLabel(T("Boost is on: you can go past 100%."), M::textTertiary(), kuvoFont(10));
    layout->addWidget(boostNote_);
    layout->addStretch(1);
    // Has to come last, since it touches the widgets made above. It leaves the view in its empty
    // form, with the "Everything" slider's range set.
    setState({});
}

// A null `app` means the "Everything" row, which takes `symbol` and secondary ink. A program whose
// icon is not in the theme, passed with an empty symbol, gets no icon at all. The labels and the
// slider end up as children of row.widget through its layout, so deleting that widget deletes the
// whole row.
MixerView::Row MixerView::makeRow(const QString& symbol, const AudioApp* app, QWidget* parent) {
    Row row{};
    row.widget = new QWidget(parent);
    auto* line = new QHBoxLayout(row.widget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(9);
    if (app && !app->iconName.isEmpty() && QIcon::hasThemeIcon(app->iconName)) {
        auto* icon = new QLabel;
        icon->setPixmap(QIcon::fromTheme(app->iconName).pixmap(18, 18));
        icon->setFixedSize(18, 18);
        line->addWidget(icon);
    } else if (!symbol.isEmpty()) {
        auto* icon = new SymbolView(symbol, M::textSecondary(), 16);
        icon->setFixedWidth(18);
        line->addWidget(icon);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* top = new QHBoxLayout;
    row.name = new KuvoLabel(QString(), app ? M::textPrimary() : M::textSecondary(), kuvoFont(12));
    row.percent = new KuvoLabel(QString(), M::textSecondary(), kuvoFont(11, QFont::Normal, true));
    top->addWidget(row.name);
    top->addStretch(1);
    top->addSpacing(6);
    top->addWidget(row.percent);
    column->addLayout(top);
    row.slider = new MixerSlider;
    row.slider->setObjectName(QStringLiteral("kuvo.sound.mixer.slider"));
    row.slider->setAttribute(Qt::WA_MacSmallSize);
    column->addWidget(row.slider);
    line->addLayout(column, 1);
    return row;
}

void MixerView::updateRow(Row& row, const QString& name, float value, float max, bool playing) {
    row.name->setText(name);
    const QColor ink = playing ? M::textPrimary().resolve(this) : M::textSecondary().resolve(this);
    QPalette palette = row.name->palette();
    palette.setColor(QPalette::WindowText, ink);
    row.name->setPalette(palette);
    row.percent->setText(volumePercent(value));
    // The name and the percentage above are still updated during a drag; the range and the
    // position wait for a later update.
    if (row.slider->isSliderDown()) return; // the hand on it wins
    const QSignalBlocker quiet(row.slider);
    // The range goes first, because setValue clamps to it: 1.3 written while the old maximum is
    // 1000 would end up at 1000 instead of 1300.
    row.slider->setRange(0, mixerPosition(max));
    row.slider->setValue(mixerPosition(value));
}

void MixerView::syncAppRows() {
    // Rows are kept by key: only a program that came gets a row made, only one that went loses its row.
    std::map<QString, Row> kept;
    for (std::size_t i = 0; i < appRows_.size(); ++i)
        kept.emplace(rowKeys_[i], appRows_[i]);
    std::vector<Row> rows;
    std::vector<QString> keys;
    for (const AudioApp& app : state_.apps) {
        Row row;
        if (const auto it = kept.find(app.key); it != kept.end()) {
            row = it->second;
            kept.erase(it);
        } else {
            row = makeRow({}, &app, listBody_);
            row.widget->setFixedHeight(kMixerRowHeight);
            // Connected once, when the row is made, and kept with it. It therefore captures the
            // key and looks the program up at each move, as state_.apps is replaced by every
            // setState. Returning straight after the callback also means the loop does not go on
            // over a list the callback may have replaced.
            connect(row.slider, &QSlider::valueChanged, this, [this, key = app.key](int position) {
                for (const AudioApp& each : state_.apps)
                    if (each.key == key && onAppVolume)
                        return onAppVolume(each, float(position) / kMixerSteps);
            });
        }
        rows.push_back(row);
        keys.push_back(app.key);
    }
    // What is left in `kept` matched no program. From rows A, B, C to programs B, D, this deletes
    // A and C; B is then already at index 0 and stays untouched, while D is inserted at 1.
    for (const auto& [key, row] : kept)
        delete row.widget;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (listLayout_->indexOf(rows[i].widget) != int(i)) {
            listLayout_->removeWidget(rows[i].widget);
            listLayout_->insertWidget(int(i), rows[i].widget);
        }
    appRows_ = std::move(rows);
    rowKeys_ = std::move(keys);
}

void MixerView::setState(State state) {
    state_ = std::move(state);
    std::vector<QString> keys;
    for (const AudioApp& app : state_.apps)
        keys.push_back(app.key);
    // The keys are compared in order, so a mere reordering also syncs. state_ must be set before
    // this, since syncAppRows reads the programs from it.
    if (keys != rowKeys_) syncAppRows();
    updateRow(everything_, T("Everything"), state_.systemVolume, 1, false);
    for (std::size_t i = 0; i < appRows_.size(); ++i) {
        const AudioApp& app = state_.apps[i];
        updateRow(appRows_[i], app.name, app.volume, state_.maxVolume, app.isPlaying);
    }
    const bool none = state_.apps.empty();
    divider_->setVisible(!none);
    list_->setVisible(!none);
    // The 8 matches MixerPanelController::rowsShown.
    list_->setVerticalScrollBarPolicy(state_.apps.size() > 8 ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
    empty_->setVisible(none);
    boostNote_->setVisible(state_.boostEnabled);
}

std::vector<QSlider*> MixerView::sliders() const {
    std::vector<QSlider*> result{everything_.slider};
    for (const Row& row : appRows_)
        result.push_back(row.slider);
    return result;
}

void MixerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the one-pixel outline inside the widget, so its outer half is
    // not cut off at the edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlpha(245);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(QColor(255, 255, 255, 31), 1));
    painter.drawPath(shape);
}

} // namespace kuvo
