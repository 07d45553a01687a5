/*
 * Shows one of five views of the music player and turns clicks into calls on the bridge. mode()
 * derives the view from the bridge, the directory and the preferred player each time it is asked,
 * and refresh() follows every change by updating the progress bar, the animations and the click
 * targets. layoutTargets() fills targets_, the one list that painting, hovering and clicking
 * share, so what is drawn and what reacts stay in the same place. Several paint methods repeat
 * offsets used in the layout, and the two have to be changed together.
 */
#include "Features/Media/MediaTab.h"

#include "Features/Media/MediaBridge.h"
#include "Features/Media/MediaSymbols.h"
#include "Features/Media/PlayerDirectory.h"
#include "Features/Media/TrackProgress.h"
#include "KuvoKit/Brand.h"
#include "Support/Text.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

namespace kuvo {

namespace {

// Side and corner radius of the cover, and the gap between it and the text column.
constexpr double kArtwork = 104;
constexpr double kArtworkRadius = 14;
constexpr double kInfoSpacing = 18;

QColor mediaTabWhite(double opacity) {
    // The alpha is cut down, not rounded: 0.5 gives 127.
    return QColor(255, 255, 255, static_cast<int>(opacity * 255));
}

QFont mediaTabFont(double size, QFont::Weight weight = QFont::Normal, bool underline = false) {
    QFont font;
    // Pixel sizes are whole numbers, so halves round up: 10.5 becomes 11 and 12.5 becomes 13.
    font.setPixelSize(static_cast<int>(size + 0.5));
    font.setWeight(weight);
    font.setUnderline(underline);
    return font;
}

// One line, cut with an ellipsis where it does not fit.
void mediaTabLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                  const QColor& color, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    painter.setFont(font);
    painter.setPen(color);
    // Measured with the same font that was set on the painter; another one would cut the text at
    // the wrong place.
    const QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, alignment | Qt::TextSingleLine, elided);
}

QPainterPath mediaTabRounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A null image stands for every kind of missing icon: no directory, no icon name, or a name the
// theme lacks. Callers test for it and draw a note or leave the icon out.
QImage mediaTabIcon(PlayerDirectory* directory, MusicPlayer player, int side) {
    if (!directory) return {};
    const QString name = directory->iconName(player);
    if (name.isEmpty()) return {};
    const QIcon icon = QIcon::fromTheme(name);
    return icon.isNull() ? QImage() : icon.pixmap(side, side).toImage();
}

} // namespace

MediaTab::MediaTab(MediaBridge& media, Clock& clock, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), media_(media), directory_(media.directory()), clock_(clock), scheduler_(scheduler) {
    // Without tracking, move events arrive only while a button is held, and hovering would neither
    // highlight nor show a tip.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // Read once here; afterwards only choose() and the "switch" target change this copy.
    if (directory_) preferred_ = directory_->preferred();
    connect(&playingAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        playing_ = value.toDouble();
        update();
    });
    spinner_.setStartValue(0.0);
    spinner_.setEndValue(360.0);
    spinner_.setDuration(900);
    // -1 repeats without end; refresh() stops it when the view is no longer the launching one.
    spinner_.setLoopCount(-1);
    connect(&spinner_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Whether the chosen player runs decides between its closed view and the empty one.
    if (directory_) connect(&directory_->players(), &MediaPlayers::playersChanged, this, &MediaTab::refresh);
    connect(&media_, &MediaBridge::nowPlayingChanged, this, &MediaTab::refresh);
    connect(&media_, &MediaBridge::launchingChanged, this, &MediaTab::refresh);
    const auto takeArtwork = [this] {
        // The glow is made once per picture and kept, so painting only has to draw it. Without
        // artwork it stays null and paintArtwork() skips it.
        glow_ = QImage();
        if (!media_.artwork().isNull()) {
            // A tiny copy with a clear border, scaled up smoothly, is a blur with soft edges.
            QImage tiny(12, 12, QImage::Format_ARGB32_Premultiplied);
            tiny.fill(Qt::transparent);
            QPainter painter(&tiny);
            painter.drawImage(QRect(2, 2, 8, 8),
                              media_.artwork().scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            // The painter has to let go of the image before it is scaled.
            painter.end();
            // Enlarged 15 times, so the clear border of 2 pixels becomes a soft edge about 30
            // wide.
            glow_ = tiny.scaled(180, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        update();
    };
    connect(&media_, &MediaBridge::artworkChanged, this, takeArtwork);
    // The bridge may already hold a picture and a track from before this tab existed, and no
    // signal would come for those.
    takeArtwork();
    refresh();
}

MediaTab::Mode MediaTab::mode() const {
    // Pictures fill a bridge of their own with a track, whatever is installed here.
    if (media_.sampleMode() && media_.nowPlaying()) return Mode::player;
    // The order of these checks is the rule: without an installed choice the picker comes first,
    // and launching hides any older record. A record then wins over "closed", so a track from
    // another running player is shown even when the chosen one is not running.
    if (!preferred_ || !directory_ || !directory_->isInstalled(*preferred_)) return Mode::picker;
    if (media_.launching()) return Mode::launching;
    if (media_.nowPlaying()) return Mode::player;
    if (!directory_->isRunning(*preferred_)) return Mode::closed;
    return Mode::nothingPlaying;
}

// Brings everything that depends on the mode up to date. It may be called at any time and
// repeatedly; an unchanged state restarts no cover animation.
void MediaTab::refresh() {
    const Mode shown = mode();
    if (shown == Mode::player) {
        const NowPlayingInfo& info = *media_.nowPlaying();
        // The bar is created on the first record and then only updated, so it survives from one
        // poll to the next.
        if (!progress_) {
            progress_ =
                new TrackProgress(info.position, info.duration, info.isPlaying, clock_, scheduler_, this);
            progress_->onSeek = [this](int seconds) { media_.seek(seconds); };
            // Needed because a child added to a parent that is already visible stays hidden until
            // shown.
            progress_->show();
        } else {
            progress_->setTrack(info.position, info.duration, info.isPlaying);
        }
        // Starting grows and lights the cover quickly; pausing lets it sink back slowly.
        if (shownPlaying_ != info.isPlaying) {
            const double target = info.isPlaying ? 1 : 0;
            // The first record after another view sets the value directly, so a cover that appears
            // already playing does not grow into place.
            if (!shownPlaying_) {
                playing_ = target;
            } else {
                playingAnimation_.stop();
                // Starts from the current value, not from 0 or 1, so a pause halfway through the
                // growth turns back without a jump.
                playingAnimation_.setStartValue(playing_);
                playingAnimation_.setEndValue(target);
                playingAnimation_.setDuration(info.isPlaying ? 600 : 1200);
                playingAnimation_.setEasingCurve(info.isPlaying ? QEasingCurve::OutCubic
                                                                : QEasingCurve::InOutCubic);
                playingAnimation_.start();
            }
            shownPlaying_ = info.isPlaying;
        }
    } else {
        // Deleted later, not at once: refresh() can run inside the bar's own onSeek, because
        // seek() signals a changed record.
        if (progress_) progress_->deleteLater();
        progress_ = nullptr;
        // Forgotten so that the next record counts as the first again.
        shownPlaying_.reset();
    }
    // start() leaves a running spinner alone, so repeated refreshes do not throw it back to 0
    // degrees. Left running in other views, it would keep repainting the tab.
    if (shown == Mode::launching)
        spinner_.start();
    else
        spinner_.stop();
    // Has to follow the creation or removal of the bar above, since the layout also positions it.
    layoutTargets();
    update();
}

QRectF MediaTab::infoColumn() const {
    // The column starts at 104 + 18 = 122, so a tab 400 wide leaves it 278.
    return QRectF(kArtwork + kInfoSpacing, 0, width() - kArtwork - kInfoSpacing, height());
}

void MediaTab::choose(MusicPlayer player) {
    // Stored in the directory and copied here; the explicit refresh() then leaves the picker
    // without waiting for a signal.
    if (directory_) directory_->setPreferred(player);
    preferred_ = player;
    refresh();
}

// Rebuilds the list from nothing for the current mode, which invalidates every reference into
// targets_. Views without buttons leave it empty.
void MediaTab::layoutTargets() {
    targets_.clear();
    const QRectF bounds = rect();
    switch (mode()) {
    case Mode::picker: {
        const auto players = directory_ ? directory_->installed() : std::vector<MusicPlayer>{};
        const QFont nameFont = mediaTabFont(11, QFont::Medium);
        std::vector<double> widths;
        double total = 0;
        for (const MusicPlayer player : players) {
            // A tile is as wide as its name, but at least the 42 of the icon, plus 20 on either
            // side: a name 30 wide gives 82, one 60 wide gives 100.
            const double w =
                std::max(42.0, QFontMetricsF(nameFont).horizontalAdvance(directory_->displayName(player))) +
                40;
            widths.push_back(w);
            total += w;
        }
        // One gap of 12 between neighbours, so three tiles add 24. The size is made signed before
        // subtracting, since an empty list would otherwise wrap round to a huge number.
        total += 12.0 * std::max<int>(0, static_cast<int>(players.size()) - 1);
        double x = bounds.center().x() - total / 2;
        // Margin, icon, gap, name and margin, 80 in all; paintPicker() places the icon and name by
        // the same numbers.
        const double height = 9 + 42 + 6 + 14 + 9;
        const double top = bounds.center().y() - height / 2;
        for (std::size_t i = 0; i < players.size(); ++i) {
            const MusicPlayer player = players[i];
            // The raw value serves as the target's name, and paintPicker() turns it back into the
            // player.
            targets_.push_back({MusicPlayers::rawValue(player),
                                QRectF(x, top, widths[i], height),
                                [this, player] { choose(player); },
                                {}});
            x += widths[i] + 12;
        }
        break;
    }
    case Mode::closed: {
        // A circle of 46 with a margin of 6 on the right; paintClosed() finds it again by its
        // name.
        const QRectF play(bounds.right() - 6 - 46, bounds.center().y() - 23, 46, 46);
        // mode() returns closed only with a directory and a preferred player set, so both can be
        // dereferenced here.
        targets_.push_back({QStringLiteral("launch"), play, [this] { media_.launchAndPlay(*preferred_); },
                            T("Play in %@", directory_->displayName(*preferred_))});
        // The text begins at 6 without an icon and at 76 with one, the same steps paintClosed()
        // takes.
        const double left = mediaTabIcon(directory_, *preferred_, 54).isNull() ? 6 : 6 + 54 + 16;
        const QString label = T("Switch app");
        const double w = QFontMetricsF(mediaTabFont(10.5)).horizontalAdvance(label);
        targets_.push_back({QStringLiteral("switch"),
                            QRectF(left, bounds.center().y() + 17, w, 15),
                            [this] {
                                // Clears the stored choice as well as the copy, which brings the
                                // picker back.
                                if (directory_) directory_->setPreferred(std::nullopt);
                                preferred_.reset();
                                refresh();
                            },
                            {}});
        break;
    }
    case Mode::player: {
        const QRectF column = infoColumn();
        // The button row is 44 high at the column's foot. The outer buttons are 34 high and sit 5
        // lower, so all three share a centre line. With the column's middle at 261 they span 197
        // to 231, 239 to 283 and 291 to 325.
        const double rowTop = column.bottom() - 44;
        const double middle = column.center().x();
        targets_.push_back({QStringLiteral("previous"),
                            QRectF(middle - 22 - 8 - 34, rowTop + 5, 34, 34),
                            [this] { media_.previousTrack(); },
                            {}});
        targets_.push_back({QStringLiteral("play"),
                            QRectF(middle - 22, rowTop, 44, 44),
                            [this] { media_.playPause(); },
                            {}});
        targets_.push_back({QStringLiteral("next"),
                            QRectF(middle + 22 + 8, rowTop + 5, 34, 34),
                            [this] { media_.nextTrack(); },
                            {}});
        if (progress_) {
            // The bar sits 4 above the buttons at a column height of 119, and half of any further
            // height is added to that gap: at 139 it moves up by 10 more.
            const double progressTop =
                rowTop - 4 - progress_->sizeHint().height() - (column.height() - 119) / 2;
            progress_->setGeometry(
                QRectF(column.left(), progressTop, column.width(), progress_->sizeHint().height()).toRect());
        }
        break;
    }
    case Mode::launching:
    case Mode::nothingPlaying:
        break;
    }
}

QRectF MediaTab::target(const QString& name) const {
    for (const Target& target : targets_)
        if (target.name == name) return target.rect;
    // An empty rectangle stands for a name the current mode does not have.
    return {};
}

void MediaTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTargets();
}

void MediaTab::mouseMoveEvent(QMouseEvent* event) {
    hover_ = event->position();
    QString tip;
    // The tip starts empty, so moving off a target removes the old one.
    for (const Target& target : targets_)
        if (target.rect.contains(*hover_)) tip = target.tip;
    setToolTip(tip);
    update();
}

void MediaTab::leaveEvent(QEvent*) {
    // No move event comes once the pointer is outside, so without this the last button would stay
    // highlighted.
    hover_.reset();
    update();
}

void MediaTab::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (const Target& target : targets_) {
        if (!target.rect.contains(event->position())) continue;
        // Copied before the call: an action can reach refresh(), which clears targets_ and would
        // destroy the function while it runs. For the same reason the loop must not go on
        // afterwards and returns.
        const auto action = target.action;
        action();
        return;
    }
}

void MediaTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The mode is worked out afresh, while targets_ dates from the last layout; a change that
    // shifts buttons therefore has to go through refresh().
    switch (mode()) {
    case Mode::picker:
        paintPicker(painter);
        break;
    case Mode::launching:
        paintLaunching(painter);
        break;
    case Mode::player:
        // A record is certain here, because mode() answers player only when there is one.
        paintPlayer(painter, *media_.nowPlaying());
        break;
    case Mode::closed:
        paintClosed(painter);
        break;
    case Mode::nothingPlaying:
        paintNothing(painter);
        break;
    }
}

void MediaTab::paintPicker(QPainter& painter) {
    const QRectF bounds = rect();
    const auto players = directory_ ? directory_->installed() : std::vector<MusicPlayer>{};
    const QString question = T("Which app do you listen to music with?");
    if (players.empty()) {
        mediaTabLine(painter, QRectF(0, bounds.center().y() - 22, width(), 18), question,
                     mediaTabFont(13, QFont::DemiBold), Qt::white, Qt::AlignCenter);
        mediaTabLine(painter, QRectF(0, bounds.center().y() + 4, width(), 16),
                     T("I can't find a music player on this computer."), mediaTabFont(11), mediaTabWhite(0.5),
                     Qt::AlignCenter);
        return;
    }
    // The question and the hint are placed around the tiles as laid out; with no targets both fall
    // back to the middle.
    const double buttonsTop = targets_.empty() ? bounds.center().y() : targets_.front().rect.top();
    const double buttonsBottom = targets_.empty() ? bounds.center().y() : targets_.front().rect.bottom();
    mediaTabLine(painter, QRectF(0, buttonsTop - 10 - 18, width(), 18), question,
                 mediaTabFont(13, QFont::DemiBold), Qt::white, Qt::AlignCenter);
    for (const Target& target : targets_) {
        const auto player = MusicPlayers::fromRawValue(target.name);
        // Skips any target whose name is not a player.
        if (!player) continue;
        const bool over = hover_ && target.rect.contains(*hover_);
        painter.fillPath(mediaTabRounded(target.rect, 12), mediaTabWhite(over ? 0.14 : 0.08));
        const QImage icon = mediaTabIcon(directory_, *player, 42);
        const QRectF iconRect(target.rect.center().x() - 21, target.rect.top() + 9, 42, 42);
        if (!icon.isNull())
            painter.drawImage(iconRect, icon);
        else
            MediaSymbols::paint(painter, iconRect.adjusted(6, 6, -6, -6), QStringLiteral("music.note"),
                                mediaTabWhite(0.6));
        mediaTabLine(painter, QRectF(target.rect.left(), iconRect.bottom() + 6, target.rect.width(), 14),
                     directory_->displayName(*player), mediaTabFont(11, QFont::Medium), mediaTabWhite(0.85),
                     Qt::AlignCenter);
    }
    mediaTabLine(painter, QRectF(0, buttonsBottom + 10, width(), 14),
                 T("You can change it any time in Settings › Notch"), mediaTabFont(9.5), mediaTabWhite(0.35),
                 Qt::AlignCenter);
}

void MediaTab::paintLaunching(QPainter& painter) {
    const QPointF centre(width() / 2.0, height() / 2.0 - 12);
    painter.save();
    // Moved to the centre first, so the rotation turns the spokes around it and not around the
    // widget's corner.
    painter.translate(centre);
    painter.rotate(spinner_.currentValue().toDouble());
    // Eight spokes 45 degrees apart close the circle, and their opacity climbs from 0.2 to 0.9,
    // which reads as a tail while it turns.
    for (int i = 0; i < 8; ++i) {
        painter.setPen(QPen(mediaTabWhite(0.2 + 0.1 * i), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -5), QPointF(0, -8));
        painter.rotate(45);
    }
    painter.restore();
    const QString name = preferred_ && directory_ ? directory_->displayName(*preferred_) : T("the player");
    mediaTabLine(painter, QRectF(0, centre.y() + 18, width(), 16), T("Opening %@…", name), mediaTabFont(12),
                 mediaTabWhite(0.7), Qt::AlignCenter);
}

void MediaTab::paintClosed(QPainter& painter) {
    const double middle = height() / 2.0;
    double x = 6;
    const QImage icon = mediaTabIcon(directory_, *preferred_, 54);
    if (!icon.isNull()) {
        painter.drawImage(QRectF(x, middle - 27, 54, 54), icon);
        // Only a drawn icon moves the text, from 6 to 76.
        x += 54 + 16;
    }
    const QRectF play = target(QStringLiteral("launch"));
    // The text ends 8 before the play button, and longer names are elided there.
    const double textWidth = play.left() - 8 - x;
    mediaTabLine(painter, QRectF(x, middle - 26, textWidth, 18), directory_->displayName(*preferred_),
                 mediaTabFont(14, QFont::DemiBold), Qt::white);
    mediaTabLine(painter, QRectF(x, middle - 5, textWidth, 15), T("Closed · press play and it starts"),
                 mediaTabFont(11), mediaTabWhite(0.5));
    const QRectF link = target(QStringLiteral("switch"));
    const bool over = hover_ && link.contains(*hover_);
    // Drawn 4 wider than measured, so rounding cannot put an ellipsis into a label that fits
    // exactly. The area that reacts keeps the measured width.
    mediaTabLine(painter, link.adjusted(0, 0, 4, 0), T("Switch app"), mediaTabFont(10.5, QFont::Normal, true),
                 mediaTabWhite(over ? 0.7 : 0.45));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(play);
    // Shifted right by 1, since a triangle centred by its box looks too far left in a circle.
    MediaSymbols::paint(painter, QRectF(play.center().x() - 9 + 1, play.center().y() - 9, 18, 18),
                        QStringLiteral("play.fill"), Qt::black);
}

void MediaTab::paintNothing(QPainter& painter) {
    const double middle = height() / 2.0;
    const QRectF square(0, middle - 33, 66, 66);
    painter.fillPath(mediaTabRounded(square, 14), mediaTabWhite(0.07));
    MediaSymbols::paint(painter, QRectF(square.center().x() - 11, square.center().y() - 11, 22, 22),
                        QStringLiteral("music.note.list"), mediaTabWhite(0.4));
    const double x = square.right() + 14;
    mediaTabLine(painter, QRectF(x, middle - 26, width() - x, 18), T("Nothing playing"),
                 mediaTabFont(14, QFont::DemiBold), Qt::white);
    painter.setFont(mediaTabFont(11.5));
    painter.setPen(mediaTabWhite(0.5));
    // Drawn directly because the text has two lines; mediaTabLine() would force it onto one.
    painter.drawText(QRectF(x, middle - 4, width() - x, 34), Qt::AlignLeft | Qt::AlignTop,
                     T("Play something in any player that supports MPRIS\nand control it from here."));
}

void MediaTab::paintPlayer(QPainter& painter, const NowPlayingInfo& info) {
    paintArtwork(painter, QRectF(0, (height() - kArtwork) / 2, kArtwork, kArtwork), info);
    const QRectF column = infoColumn();
    // Half the height beyond 119, never negative. At 139 it is 10, so the title starts 5 below the
    // top and the artist 21 below that.
    const double extra = std::max(0.0, (column.height() - 119) / 2);
    mediaTabLine(painter, QRectF(column.left(), column.top() + extra / 2, column.width(), 19), info.title,
                 mediaTabFont(15, QFont::Bold), Qt::white);
    mediaTabLine(painter, QRectF(column.left(), column.top() + extra / 2 + 21, column.width(), 16),
                 info.artist, mediaTabFont(12.5), mediaTabWhite(0.6));
    // The symbol follows from the target's name, and whatever is neither "play" nor "next" gets
    // the backward arrow, so a further target needs a branch of its own.
    for (const Target& target : targets_) {
        if (target.name == QLatin1String("play"))
            paintButton(painter, target,
                        info.isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), 24);
        else
            paintButton(painter, target,
                        target.name == QLatin1String("next") ? QStringLiteral("forward.fill")
                                                             : QStringLiteral("backward.fill"),
                        18);
    }
}

void MediaTab::paintButton(QPainter& painter, const Target& target, const QString& symbol, double iconSize) {
    const bool over = hover_ && target.rect.contains(*hover_);
    if (over) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(mediaTabWhite(0.16));
        painter.drawEllipse(target.rect);
    }
    const QPointF centre = target.rect.center();
    // The icon is centred in its target whatever its size, so the larger click area does not
    // affect the drawing.
    MediaSymbols::paint(painter,
                        QRectF(centre.x() - iconSize / 2, centre.y() - iconSize / 2, iconSize, iconSize),
                        symbol, mediaTabWhite(over ? 1 : 0.55));
}

void MediaTab::paintArtwork(QPainter& painter, const QRectF& box, const NowPlayingInfo& info) {
    // Runs from 0 for paused to 1 for playing; size, glow, shadow and colour all follow this one
    // value and so change together.
    const double a = playing_;
    const QImage& artwork = media_.artwork();
    // Built around the origin, because the painter is moved to the cover's centre and scaled
    // there; the cover then grows evenly on all sides.
    const QPainterPath shape =
        mediaTabRounded(QRectF(-kArtwork / 2, -kArtwork / 2, kArtwork, kArtwork), kArtworkRadius);
    // The glow: the picture blurred under the cover.
    if (!glow_.isNull() && a > 0) {
        painter.save();
        painter.translate(box.center() + QPointF(0, 8));
        // Grows from 0.92 to 1.06 while the opacity rises to 0.62, so the glow fades in as it
        // spreads.
        const double scale = 0.92 + 0.14 * a;
        painter.scale(scale, scale);
        painter.setOpacity(0.62 * a);
        painter.drawImage(QRectF(-90, -90, 180, 180), glow_);
        painter.restore();
    }
    painter.save();
    painter.translate(box.center());
    // Paused, the cover is drawn at 94 percent, about 98 instead of 104.
    const double scale = 0.94 + 0.06 * a;
    painter.scale(scale, scale);
    // The shadow, in a few soft rings below.
    for (int ring = 5; ring >= 1; --ring) {
        // Each ring reaches 2 further out than the one inside it, up to 124 across, and all lie 6
        // lower than the cover. One ring has an alpha of at most 14; where they overlap they add
        // up, darkest near the cover.
        painter.fillPath(mediaTabRounded(QRectF(-kArtwork / 2 - ring * 2, -kArtwork / 2 - ring * 2 + 6,
                                                kArtwork + ring * 4, kArtwork + ring * 4),
                                         kArtworkRadius + ring * 2),
                         QColor(0, 0, 0, static_cast<int>(0.55 * a * 255 / 10)));
    }
    // Set only after the shadow, which lies mostly outside this shape and would be cut away.
    painter.setClipPath(shape);
    const QRectF cover(-kArtwork / 2, -kArtwork / 2, kArtwork, kArtwork);
    if (!artwork.isNull()) {
        // Scaled to cover the square with its proportions kept: a 200 by 100 picture becomes 208
        // by 104, and the clip removes 52 on each side.
        const QSize filled = artwork.size().scaled(
            QSize(static_cast<int>(kArtwork), static_cast<int>(kArtwork)), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(
            QRectF(-filled.width() / 2.0, -filled.height() / 2.0, filled.width(), filled.height()), artwork);
        // Less colour while paused: the grey picture laid over it.
        if (a < 1) {
            painter.setOpacity((1 - a) * 0.45);
            painter.drawImage(
                QRectF(-filled.width() / 2.0, -filled.height() / 2.0, filled.width(), filled.height()),
                artwork.convertToFormat(QImage::Format_Grayscale8));
            // Back to full opacity, or the veil drawn after this block would come out weaker.
            painter.setOpacity(1);
        }
    } else {
        // Without a picture, a dimmed brand gradient with a note takes its place.
        QLinearGradient gradient = Brand::gradient(cover);
        painter.setOpacity(0.55);
        painter.fillRect(cover, gradient);
        painter.setOpacity(1);
        MediaSymbols::paint(painter, QRectF(-17, -17, 34, 34), QStringLiteral("music.note"),
                            mediaTabWhite(0.85));
    }
    // A grey veil over either kind of cover: alpha 140 when paused, fading to 0 when playing.
    painter.fillRect(cover, QColor(128, 128, 128, static_cast<int>(0.55 * (1 - a) * 255)));
    painter.restore();

    // The player's badge at the bottom trailing corner.
    const auto player = MusicPlayers::fromRawValue(info.bundleID);
    // A bundleID that matches no known player gives no badge.
    const QImage badge = player ? mediaTabIcon(directory_, *player, 26) : QImage();
    if (!badge.isNull()) {
        // The plate sticks out 6 beyond the cover's right and bottom edges. It is placed from
        // `box` after the restore, so it keeps its size and place while the cover grows and
        // shrinks.
        const QRectF plate(box.right() + 6 - 30, box.bottom() + 6 - 30, 30, 30);
        painter.fillPath(mediaTabRounded(plate, 8), Qt::black);
        painter.save();
        // The icon is clipped to a smaller rounded square, which leaves a black rim of 2 around
        // it.
        painter.setClipPath(mediaTabRounded(plate.adjusted(2, 2, -2, -2), 6));
        painter.drawImage(plate.adjusted(2, 2, -2, -2), badge);
        painter.restore();
    }
}

} // namespace kuvo
