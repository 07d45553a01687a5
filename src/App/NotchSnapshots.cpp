/*
 * Draws the notch's tabs, the headphones card, sample notices, the mascot gallery and the status
 * menu into picture files, one timed step after another on the event loop. render() fills a
 * SnapshotRun with sample sources, a model and a view, and then the steps chain in that order. A
 * step changes the model or the window, waits on the scheduler, saves the window and starts the
 * next. The run owns the samples that the views refer to; its end() tidies up, reports that it has
 * finished and deletes the run.
 */
#include "App/NotchSnapshots.h"

#include "App/Snapshots.h"
#include "App/StatusMenuBuilder.h"
#include "Features/KeepAwake/BatteryMonitor.h"
#include "Features/Media/MediaBridge.h"
#include "Features/Media/MediaTab.h"
#include "Features/Media/TrackProgress.h"
#include "Features/Notch/Agenda/CalendarBridge.h"
#include "Features/Notch/Agenda/CalendarTab.h"
#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchPeekRow.h"
#include "Features/Notch/NotchView.h"
#include "Features/Notch/Pilwick/PilwickEar.h"
#include "Features/Notch/Timer/NotchTimer.h"
#include "Features/Notch/Timer/TimerTab.h"
#include "Features/Notch/Tray/AirDropPresenter.h"
#include "Features/Notch/Tray/ShelfStore.h"
#include "Features/Notch/Tray/TrayRouting.h"
#include "Features/Performance/PerformanceServices.h"
#include "Features/Performance/PerformanceTab.h"
#include "Features/Performance/SystemStats.h"
#include "Features/Sound/SoundFeature.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/PilwickMood.h"
#include "KuvoKit/PilwickView.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Support/Defaults.h"
#include "Support/Text.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace kuvo {

namespace {

using namespace std::chrono_literals;

// The waits between changing a view and saving it. A picture shows whatever the widgets have
// reached by then, so a wait shorter than an animation would catch it halfway.
constexpr auto kTabStep = 700ms;
constexpr auto kCardStep = 1400ms;
constexpr auto kNoticeStep = 900ms;
constexpr auto kMenuStep = 600ms;
constexpr int kNoticePeekWidth = 470;
// 72 wider than the peek, the same surplus that notchWindow() gives the expanded notch.
constexpr int kNoticeWindowWidth = 542;

QColor snapshotBlue() {
    return QColor(10, 132, 255);
}

// A window that is drawn but never shown on a screen.
QWidget* snapshotCanvas(QSize size) {
    auto* canvas = new QWidget;
    // With this attribute show() still lays the widgets out and sends their show events, but no
    // window appears. The caller owns the returned widget.
    canvas->setAttribute(Qt::WA_DontShowOnScreen);
    canvas->setAttribute(Qt::WA_TranslucentBackground);
    canvas->setFixedSize(size);
    return canvas;
}

// The notch's own size, marked in red over the pictures with "--debug-notch".
class SnapshotNotchMark : public QWidget {
public:
    SnapshotNotchMark(QSizeF notch, QWidget* parent) : QWidget(parent), notch_(notch) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Centred at the top edge: a 200 wide notch in a 696 wide window starts at (696 − 200) / 2
        // = 248.
        painter.fillRect(QRectF((width() - notch_.width()) / 2, 0, notch_.width(), notch_.height()),
                         QColor::fromRgbF(1, 0, 0, 0.45));
    }

private:
    QSizeF notch_;
};

// The mascot's moods under a closed notch with the resident mascot working in its ear, on a dark card.
class SnapshotGallery : public QWidget {
public:
    static constexpr double earWidth = 60;
    // The notch covers the ear's trailing edge by this much.
    static constexpr double earOverlap = 14;

    SnapshotGallery(QSizeF notch, Clock& clock, QWidget* parent) : QWidget(parent), notch_(notch) {
        dock_.setShown(true);
        dock_.setMood(PilwickMood::working);
        ear_ = new PilwickEar(dock_, notch.height(), clock, nullptr, this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(30, 30, 30, 30);
        column->setSpacing(28);
        // Keeps the moods below the notch, which is painted in the same 30 px inset and is not
        // part of the layout.
        column->addSpacing(static_cast<int>(notch.height()));
        auto* row = new QHBoxLayout;
        row->setSpacing(22);
        row->addStretch();
        for (const PilwickMood mood : PilwickMoods::allCases) {
            auto* cell = new QVBoxLayout;
            cell->setSpacing(10);
            cell->addWidget(new PilwickView(mood, PilwickView::Options{.size = 40}), 0, Qt::AlignHCenter);
            auto* name = new QLabel(PilwickMoods::rawValue(mood));
            QFont font = kuvoFont(11, QFont::Medium);
            font.setStyleHint(QFont::Monospace);
            font.setFamily(QStringLiteral("monospace"));
            name->setFont(font);
            name->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 153);"));
            name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            cell->addWidget(name);
            row->addLayout(cell);
        }
        row->addStretch();
        column->addLayout(row);
        column->addStretch();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The ear is not in the layout either, so it is placed by hand at each resize, from the
        // same box the notch is painted in.
        ear_->setGeometry(
            QRectF(notchBox().left() - earWidth + earOverlap, 30, earWidth, notch_.height()).toRect());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor::fromRgbF(0.11, 0.11, 0.11));
        QPainterPath notch;
        const QRectF box = notchBox();
        notch.addRoundedRect(box, 10, 10);
        notch.addRect(box.adjusted(0, 0, 0, -10));
        painter.fillPath(notch.simplified(), Qt::black);
    }

private:
    // The ear and the notch together are centred; the notch is drawn over the ear's trailing edge.
    QRectF notchBox() const {
        // In a 980 wide card with a 200 wide notch the pair takes 60 − 14 + 200 = 246, so it
        // starts at 367 and the notch at 413. The ear then spans 367 to 427 and shares its last 14
        // px with the notch.
        const double row = earWidth - earOverlap + notch_.width();
        return {(width() - row) / 2 + earWidth - earOverlap, 30, notch_.width(), notch_.height()};
    }

    QSizeF notch_;
    PilwickDockModel dock_;
    PilwickEar* ear_ = nullptr;
};

// What a picture run keeps from step to step; the application owns it until its last step.
struct SnapshotRun : QObject {
    SnapshotRun(NotchSnapshots::Options o, NotchSnapshots::Services s, std::function<void()> f)
        : QObject(QCoreApplication::instance()), options(std::move(o)), services(std::move(s)),
          finished(std::move(f)) {}

    NotchSnapshots::Options options;
    NotchSnapshots::Services services;
    std::function<void()> finished;
    std::unique_ptr<MediaBridge> media;
    std::unique_ptr<BatteryMonitor> battery;
    std::unique_ptr<CalendarBridge> calendar;
    std::unique_ptr<SystemStats> stats;
    // The tray's sample store, in a suite of its own; the user's store is the shared one again at the end.
    std::unique_ptr<Defaults> traySuite;
    std::unique_ptr<ShelfStore> shelf;
    std::unique_ptr<AirDropPresenter> airDrop;
    std::unique_ptr<TrayContext> tray;
    // Not owned: the store that was shared before the run, kept so that end() can put it back.
    ShelfStore* userShelf = nullptr;
    QString sampleFolder;
    std::unique_ptr<NotchModel> model;
    // Declared after the model and the sample sources, so the window and its views are destroyed
    // before the objects they refer to.
    std::unique_ptr<QWidget> window;
    NotchView* view = nullptr;
    std::vector<NotchTab> tabsLeft;
    std::vector<std::pair<QString, PeekInfo>> noticesLeft;

    // One step pending at a time; the one running is kept until the next is scheduled.
    ScheduledHandle pending;
    ScheduledHandle running;

    QString path(const QString& name) const { return QDir(options.folder).filePath(name); }
    void save(const QString& name) {
        // The hook gets the window before its picture is written.
        if (services.drawn) services.drawn(*window, name);
        Snapshots::save(*window, path(name));
    }
    void after(std::chrono::milliseconds delay, std::function<void()> step) {
        // When a step schedules the next one, pending still holds the handle of the step that is
        // executing. Moving it aside keeps that handle, and the callback it stands for, from being
        // replaced in the middle of its own run.
        running = std::move(pending);
        pending = services.scheduler.after(delay, std::move(step));
    }
    void end() {
        if (NotchTimer* timer = NotchTimer::shared()) timer->stop();
        // The window goes first, since its tab widgets refer to the shelf, the tray context and
        // the other samples.
        window.reset();
        // The user's store is put back only if the sample one is still the shared one, so a store
        // set by someone else in the meantime is kept.
        if (shelf && ShelfStore::shared() == shelf.get()) ShelfStore::setShared(userShelf);
        // The name stays empty when no tray samples were made, and QDir would take an empty path
        // for the working directory.
        if (!sampleFolder.isEmpty()) QDir(sampleFolder).removeRecursively();
        finished();
        // Deletion waits for the event loop because end() is called from within a callback whose
        // handle this object holds.
        deleteLater();
    }
};

void snapshotNextTab(SnapshotRun* run);
void snapshotNextNotice(SnapshotRun* run);

// The calendar, tray and performance tabs on their samples; a tab whose services the run lacks keeps
// its symbol and title.
void snapshotSampleTabs(SnapshotRun* run, NotchViewSources& sources) {
    Clock& clock = run->services.clock;
    const auto now = clock.now();
    // The tab factories below capture references to these objects, so the run has to keep them for
    // as long as the view exists.
    run->calendar = std::make_unique<CalendarBridge>();
    run->calendar->enterSampleMode();
    run->calendar->setLink(AgendaLink::ready);
    run->calendar->setEvents(NotchSnapshots::sampleEvents(QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count())));
    CalendarBridge& calendar = *run->calendar;
    sources.tabs.push_back(
        {NotchTabs::rawValue(NotchTab::calendar), [&calendar](QWidget* parent) -> QWidget* {
             return new CalendarTab(calendar, calendar.clock, parent);
         }});

    if (Workspace* workspace = run->services.workspace) {
        const QString suite = Defaults::suiteFilePath(QLatin1String(NotchSnapshots::traySuite));
        // A suite left by an earlier run is removed first, so the sample shelf does not start with
        // old entries.
        QFile::remove(suite);
        run->traySuite = std::make_unique<Defaults>(suite);
        // Every sample path counts as there, made or not; the retention is the suite's default too.
        run->shelf = std::make_unique<ShelfStore>(
            *run->traySuite, [](const QString&) { return true; }, *run->traySuite, now);
        // Also fills in the sample folder's name, which end() needs to remove the files.
        run->shelf->add(Snapshots::sampleFiles(QDir::tempPath(), &run->sampleFolder), now);
        // Read before the next line replaces it; the other way round the user's store would be
        // lost to end().
        run->userShelf = ShelfStore::shared();
        ShelfStore::setShared(run->shelf.get());
        run->airDrop = std::make_unique<AirDropPresenter>(run->services.sharing,
                                                          [](const QString&, const QString&, double) {});
        run->tray.reset(new TrayContext{*run->shelf, *run->airDrop, *workspace, clock, {}, {}});
        sources.tabs.push_back(TrayRouting::tab(*run->model, *run->tray));
    }

    if (const PerformanceServices* performance = run->services.performance) {
        run->stats = performance->makeStats();
        run->stats->setSampleMode(true);
        auto histories = NotchSnapshots::sampleHistories();
        run->stats->setSampleHistories(std::move(histories.cpu), std::move(histories.gpu),
                                       std::move(histories.memory), std::move(histories.networkIn),
                                       std::move(histories.networkOut));
        SystemStats& stats = *run->stats;
        sources.tabs.push_back(
            {NotchTabs::rawValue(NotchTab::performance),
             [&stats](QWidget* parent) -> QWidget* { return new PerformanceTab(stats, parent); }});
    }
}

void snapshotGallery(SnapshotRun* run) {
    // Replacing the window deletes the last notice's view while the model it refers to still
    // exists.
    run->window.reset(snapshotCanvas({980, 260}));
    auto* gallery =
        new SnapshotGallery(NotchSnapshots::notchSize(run->options), run->services.clock, run->window.get());
    gallery->setGeometry(run->window->rect());
    run->window->show();
    run->after(kNoticeStep, [run] {
        run->save(QStringLiteral("pilwick-galeria.png"));
        run->window.reset();
        // With no menu to draw, the gallery is the last picture.
        if (!run->services.fillMenu) {
            run->end();
            return;
        }
        QMenu menu;
        run->services.fillMenu(menu);
        // The lines are copied out of the menu here, because the menu itself is gone when this
        // step returns and the picture is taken later.
        const auto lines = NotchSnapshots::menuLines(menu);
        run->window.reset(snapshotCanvas(MenuSnapshotView::pictureSize(lines)));
        // The title has to equal the translated text of the menu's own entry; otherwise no line is
        // highlighted.
        auto* view = new MenuSnapshotView(lines, T("Keep awake for 1 hour"), run->window.get());
        view->move(0, 0);
        run->window->show();
        run->after(kMenuStep, [run] {
            run->save(QStringLiteral("menu.png"));
            run->end();
        });
    });
}

void snapshotNextNotice(SnapshotRun* run) {
    if (run->noticesLeft.empty()) {
        snapshotGallery(run);
        return;
    }
    // Name and notice are copied before the erase below destroys the entry they come from.
    const QString name = run->noticesLeft.front().first;
    const PeekInfo info = run->noticesLeft.front().second;
    run->noticesLeft.erase(run->noticesLeft.begin());
    const QSizeF notch = NotchSnapshots::notchSize(run->options);
    // The old window has to go before the model is replaced on the next line, because its view
    // refers to that model.
    run->window.reset();
    run->model = std::make_unique<NotchModel>(true, notch, NotchSnapshots::expandedSize(notch));
    run->window.reset(snapshotCanvas(NotchSnapshots::noticeWindow(notch)));
    auto* view = new NotchView(*run->model, run->services.clock, run->window.get());
    view->setGeometry(run->window->rect());
    new NotchPeekRow(*run->model, *view);
    // The peek is set without a spring, unlike the headphones card, so the notice does not depend
    // on an animation's progress.
    view->animate(std::nullopt, [&] {
        run->model->setBlackVisible(true);
        run->model->setPeekWidth(kNoticePeekWidth);
        run->model->setPeek(info);
    });
    run->window->show();
    // The name is captured by value, since this function has returned by the time the step runs.
    run->after(kNoticeStep, [run, name] {
        run->save(QStringLiteral("pilwick-aviso-%1.png").arg(name));
        snapshotNextNotice(run);
    });
}

void snapshotNextTab(SnapshotRun* run) {
    if (run->tabsLeft.empty()) {
        // The countdown was for the timer tab alone.
        if (NotchTimer* timer = NotchTimer::shared()) timer->stop();
        run->view->animate(KuvoSpring{0.5, 0.7, 0},
                           [&] { run->model->setDeviceCard(NotchSnapshots::sampleHeadphones()); });
        // The card arrives on a spring, so it gets twice the wait of a tab.
        run->after(kCardStep, [run] {
            run->save(QStringLiteral("notch-headphones.png"));
            // Filled here, once the tabs are done; snapshotNextNotice() then takes one entry at a
            // time until the list is empty.
            run->noticesLeft = NotchSnapshots::sampleNotices();
            snapshotNextNotice(run);
        });
        return;
    }
    const NotchTab tab = run->tabsLeft.front();
    run->tabsLeft.erase(run->tabsLeft.begin());
    run->view->animate(std::nullopt, [&] { run->model->setTab(tab); });
    // The tab is taken off the list before the wait, so the call at the end of this step goes on
    // with the next one.
    run->after(kTabStep, [run, tab] {
        run->save(QStringLiteral("notch-%1.png").arg(NotchTabs::rawValue(tab)));
        snapshotNextTab(run);
    });
}

} // namespace

NotchSnapshots::Options NotchSnapshots::options(const QStringList& arguments, const QString& folder) {
    Options result;
    result.folder = folder;
    const auto at = arguments.indexOf(QStringLiteral("--notch-width"));
    // The option needs a value after it. "--notch-width 200" gives 200, while a missing value, a
    // word, zero, a negative number or an infinite one leaves the width unset here.
    if (at >= 0 && at + 1 < arguments.size()) {
        bool ok = false;
        const double width = arguments[at + 1].toDouble(&ok);
        if (ok && std::isfinite(width) && width > 0) result.notchWidth = width;
    }
    result.debugNotch = arguments.contains(QStringLiteral("--debug-notch"));
    return result;
}

QSizeF NotchSnapshots::expandedSize(QSizeF notch) {
    // A 200 wide notch expands to 624; a 100 wide one would give 524 and is raised to 580. The
    // height does not depend on the notch.
    return {std::max(notch.width() + 424, 580.0), 196};
}

QSize NotchSnapshots::notchWindow(QSizeF notch) {
    // Leaves room around the expanded notch: 72 more in width and 232 − 196 = 36 more in height. A
    // 200 wide notch gets a window of 696 by 232.
    return QSizeF(expandedSize(notch).width() + 72, 232).toSize();
}

QSize NotchSnapshots::noticeWindow(QSizeF notch) {
    // The width is fixed and only the height follows the notch: one 32 high gives 542 by 98.
    return QSizeF(kNoticeWindowWidth, notch.height() + 66).toSize();
}

// These names repeat the ones the steps save under, in the same order, so a change to either has
// to be made in both. The menu picture is listed here even though a run without a menu filler does
// not write it.
QStringList NotchSnapshots::fileNames() {
    QStringList names;
    for (const NotchTab tab : tabs)
        names << QStringLiteral("notch-%1.png").arg(NotchTabs::rawValue(tab));
    names << QStringLiteral("notch-headphones.png");
    for (const auto& [name, info] : sampleNotices())
        names << QStringLiteral("pilwick-aviso-%1.png").arg(name);
    names << QStringLiteral("pilwick-galeria.png") << QStringLiteral("menu.png");
    return names;
}

NowPlayingInfo NotchSnapshots::sampleTrack() {
    NowPlayingInfo track;
    track.playerName = QStringLiteral("Spotify");
    track.bundleID = QStringLiteral("com.spotify.client");
    track.title = Brand::tagline();
    track.artist = QStringLiteral("Kuvo Control");
    track.isPlaying = true;
    // 72 of 188 puts the progress at about 38 percent.
    track.position = 72;
    track.duration = 188;
    return track;
}

QImage NotchSnapshots::sampleArtwork() {
    // A new QImage holds undefined pixels; the opaque gradient below covers the whole area, so
    // none of them remain.
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // −45 degrees: from the bottom left to the top right.
    QLinearGradient gradient(QPointF(0, 300), QPointF(300, 0));
    gradient.setColorAt(0, QColor::fromRgbF(0.97, 0.65, 0.75));
    gradient.setColorAt(0.5, QColor::fromRgbF(0.49, 0.42, 0.94));
    gradient.setColorAt(1, QColor::fromRgbF(0.23, 0.82, 1.0));
    painter.fillRect(image.rect(), gradient);
    // The 180 px icon is centred by a margin of 60 on each side.
    painter.drawImage(QRectF(60, 60, 180, 180), Brand::appIcon(180));
    return image;
}

std::vector<CalendarEvent> NotchSnapshots::sampleEvents(const QDateTime& now) {
    QDateTime base = now;
    // Cuts the time to the full hour and then goes one hour on, so the events lie ahead of now. At
    // 14:20 the base is 15:00, and the three run 15:00 to 15:45, 17:00 to 18:00 and 20:00 to
    // 21:00. Late in the evening adding seconds carries them into the next day.
    base.setTime(QTime(now.time().hour(), 0));
    base = base.addSecs(3600);
    const auto event = [&](const char* id, QString title, qint64 from, qint64 length, QColor color) {
        const QDateTime start = base.addSecs(from);
        return CalendarEvent{QString::fromLatin1(id), std::move(title), start, start.addSecs(length), false,
                             std::move(color),        std::nullopt};
    };
    return {event("1", T("Team meeting"), 0, 2700, snapshotBlue()),
            event("2", T("Lunch with ") + QStringLiteral("Marta"), 7200, 3600, PilwickMoods::systemOrange()),
            event("3", T("Gym"), 18000, 3600, PilwickMoods::systemGreen())};
}

HeadphonesInfo NotchSnapshots::sampleHeadphones() {
    // The values are positional, so their order has to match the fields of HeadphonesInfo.
    return {QStringLiteral("AirPods Pro"),
            QStringLiteral("airpodspro"),
            QStringLiteral("airpodpro.left"),
            QStringLiteral("airpodpro.right"),
            QStringLiteral("airpodspro.chargingcase.wireless"),
            85,
            90,
            62,
            std::nullopt};
}

NotchSnapshots::SampleHistories NotchSnapshots::sampleHistories() {
    // Adds a slower sine with 35 percent of the amplitude to the main one, so the curve does not
    // simply repeat. The first value equals the base. The first wave could fall to 14 − 12 − 4.2 =
    // −2.2, which is why values are cut off at zero.
    const auto wave = [](double period, double amplitude, double base) {
        std::vector<double> values;
        for (int i = 0; i < 60; ++i)
            values.push_back(std::max(0.0, base + amplitude * std::sin(2 * std::numbers::pi * i / period) +
                                               0.35 * amplitude * std::sin(i / 3.1)));
        return values;
    };
    return {wave(17, 12, 14), wave(11, 18, 22), wave(23, 0.5, 11.2), wave(9, 160, 180), wave(13, 30, 40)};
}

std::vector<std::pair<QString, PeekInfo>> NotchSnapshots::sampleNotices() {
    // The first string of each pair becomes part of the picture's file name, so it has to be
    // unique or a later notice would overwrite an earlier one.
    return {
        {QStringLiteral("musica"),
         {QStringLiteral("music.note"), Brand::tagline(), QStringLiteral("Kuvo Control"), std::nullopt,
          std::nullopt, PilwickMood::music, false}},
        {QStringLiteral("volume"),
         {QStringLiteral("speaker.wave.2.fill"), {}, {}, std::nullopt, 0.62, PilwickMood::looking, false}},
        {QStringLiteral("rede"),
         {QStringLiteral("wifi.slash"), T("No network"), T("the computer disconnected"),
          PilwickMoods::systemRed(), std::nullopt, PilwickMood::surprised, false}},
        {QStringLiteral("permissao"),
         {QStringLiteral("hand.raised.fill"), T("Claude asks for permission"), QStringLiteral("Bash · pmo"),
          PilwickMoods::systemOrange(), std::nullopt, PilwickMood::waiting, false}},
        {QStringLiteral("pronto"),
         {QStringLiteral("checkmark.circle.fill"), T("Claude is done"), QStringLiteral("pmo"),
          PilwickMoods::systemGreen(), std::nullopt, PilwickMood::done, false}},
    };
}

// Turns the visible actions into plain lines that no longer depend on the menu. The separator test
// comes first, then the header property, and what remains is an item; headers and separators keep
// the default values for the other fields.
std::vector<MenuSnapshotView::Line> NotchSnapshots::menuLines(const QMenu& menu) {
    using Line = MenuSnapshotView::Line;
    const QString mute = T("Mute the output");
    std::vector<Line> lines;
    for (const QAction* action : menu.actions()) {
        if (!action->isVisible()) continue;
        Line line;
        if (action->isSeparator()) {
            line.kind = Line::Kind::separator;
        } else if (action->property(StatusMenuBuilder::headerProperty).toBool()) {
            line.kind = Line::Kind::header;
            line.title = action->text();
        } else {
            line.title = action->text();
            line.submenu = action->menu() != nullptr;
            // The mute entry is drawn without its tick even when it is checked, so the output's
            // present state does not show. It is recognised by its translated text, which has to
            // match the menu's.
            line.checked = action->isCheckable() && action->isChecked() && line.title != mute;
            line.enabled = action->isEnabled();
            // The portable form does not follow the platform's own notation. An action without a
            // shortcut gives an empty string, and the view then draws no keys.
            line.keys = action->shortcut().toString(QKeySequence::PortableText);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Returns once the first step is scheduled; the pictures are made later on the event loop, and the
// callback runs after the last one. The scheduler, the clock and the modules passed in therefore
// have to outlive the run.
void NotchSnapshots::render(Options options, Services services, std::function<void()> finished) {
    auto* run = new SnapshotRun(std::move(options), std::move(services), std::move(finished));
    // Read from the run, because the parameter has been moved from.
    const QSizeF notch = notchSize(run->options);
    run->media = std::make_unique<MediaBridge>(nullptr, run->services.scheduler, run->services.clock);
    run->media->setSampleMode();
    run->media->setNowPlaying(sampleTrack());
    run->media->setArtwork(sampleArtwork());
    run->battery = std::make_unique<BatteryMonitor>(run->services.power);
    run->battery->setSampleMode(true);
    run->battery->setState(BatteryState{true, 84, false, false});
    if (run->services.sound) {
        // The sound module is the caller's own object, not one made for the run, so the samples go
        // straight into its mixer.
        run->services.sound->prepareSample();
        run->services.sound->mixer().setApps(SoundFeature::sampleApps());
    }

    run->model = std::make_unique<NotchModel>(true, notch, expandedSize(notch));
    run->window.reset(snapshotCanvas(notchWindow(notch)));
    run->view = new NotchView(*run->model, run->services.clock, run->window.get());
    run->view->setGeometry(run->window->rect());
    NotchViewSources sources;
    sources.keepAwake = run->services.keepAwake;
    sources.battery = run->battery.get();
    sources.agents = AgentMonitor::shared();
    sources.sound = run->services.sound;
    sources.showSettings = [] {};
    // Capturing these references binds the tab factories to the objects themselves and not to
    // local variables, so the factories stay usable after this function returns.
    MediaBridge& media = *run->media;
    Scheduler& scheduler = run->services.scheduler;
    Clock& clock = run->services.clock;
    sources.tabs.push_back(
        {NotchTabs::rawValue(NotchTab::media), [&media, &clock, &scheduler](QWidget* parent) -> QWidget* {
             return new MediaTab(media, clock, scheduler, parent);
         }});
    snapshotSampleTabs(run, sources);
    if (NotchTimer* timer = NotchTimer::shared()) {
        // The timer tab shows a countdown rather than its chooser; stopped after the last tab.
        timer->start(25, NotchTimer::Mode::simple);
        NotchModel& model = *run->model;
        sources.tabs.push_back(
            {NotchTabs::rawValue(NotchTab::timer), [timer, &model](QWidget* parent) -> QWidget* {
                 return new TimerTab(*timer, model.hover(), parent);
             }});
    }
    // Tabs that the modules bring are added after the ones built here.
    for (BaseFeature* feature : run->services.features)
        for (NotchTabContent& tab : feature->notchTabs())
            sources.tabs.push_back(std::move(tab));
    run->view->host(std::move(sources));
    if (run->options.debugNotch) {
        auto* mark = new SnapshotNotchMark(notch, run->window.get());
        mark->setGeometry(run->window->rect());
        // Raised after the view has its contents, so the red mark lies on top of them.
        mark->raise();
    }
    // The notch is opened without a spring before the window is shown, so the first picture does
    // not catch it opening.
    run->view->animate(std::nullopt, [&] {
        run->model->setBlackVisible(true);
        run->model->setExpanded(true);
        run->model->setShowContent(true);
    });
    run->window->show();
    // A copy that the steps use up from the front; the pictures follow this order.
    run->tabsLeft.assign(tabs.begin(), tabs.end());
    snapshotNextTab(run);
}

} // namespace kuvo
