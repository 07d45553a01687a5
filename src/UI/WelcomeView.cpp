/*
 * Shows either the intro or the permissions page and builds a fresh page for each change instead
 * of keeping both. build() reads step_, retires the old page and lets buildIntro() or
 * buildPermissions() supply the new one along with the button and row pointers, so those pointers
 * are good only until the next build. setStep() adds a fade to that, while a changed grant calls
 * build() alone and the rows update without one. Skip and Get Started both end in finish(), which
 * reports at most once.
 */
#include "UI/WelcomeView.h"

#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoLanguage.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/KuvoOnboardingPanelChrome.h"
#include "KuvoKit/KuvoPermissionRow.h"
#include "KuvoKit/KuvoPillButton.h"
#include "KuvoKit/KuvoSpringCurve.h"
#include "KuvoKit/KuvoStepDots.h"
#include "KuvoKit/KuvoTheme.h"
#include "Support/PermissionsMonitor.h"
#include "Support/Text.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

QLabel* welcomeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    // The colour goes into a copy of the label's own palette, so its other roles stay as they
    // were.
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// English is the fallback: a language other than Portuguese or Spanish gets the English text. The
// strings go through fromUtf8 because they hold accented letters.
QString welcomeByLanguage(AppLanguage language, const char* english, const char* portuguese,
                          const char* spanish) {
    if (language == AppLanguage::portuguese) return QString::fromUtf8(portuguese);
    if (language == AppLanguage::spanish) return QString::fromUtf8(spanish);
    return QString::fromUtf8(english);
}

} // namespace

WelcomeView::WelcomeView(PermissionsMonitor* permissions, Step step, AppLanguage language,
                         std::function<void()> onFinish, QWidget* parent)
    : QWidget(parent), permissions_(permissions), step_(step), language_(language),
      onFinish_(std::move(onFinish)), fade_(new QVariantAnimation(this)) {
    // The chrome's paddings come off panelSize, so this view and the paddings around it add up to
    // exactly 380 by 245.
    setFixedSize(panelSize.width() - 2 * KuvoOnboardingPanelChrome::sidePadding,
                 panelSize.height() - KuvoOnboardingPanelChrome::topPadding -
                     KuvoOnboardingPanelChrome::bottomPadding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The kit's step spring carries the new step's opacity from 0 to 1.
    const double settle = KuvoSpringCurve::settleSeconds(KuvoMotion::step);
    // The animated value is the elapsed time in seconds, not the opacity. It runs evenly from 0 to
    // `settle`, and the spring turns each moment into a progress. Rounding up keeps the fade from
    // ending before the spring settles: 0.3504 s becomes 351 ms.
    fade_->setDuration(static_cast<int>(std::ceil(settle * 1000)));
    fade_->setStartValue(0.0);
    fade_->setEndValue(settle);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& seconds) {
        // The page may carry no effect, for instance when a changed grant rebuilt it in the middle
        // of a fade. The remaining ticks then do nothing and the new page stays fully opaque. The
        // clamp is needed because a spring can overshoot 1.
        if (auto* effect = page_ ? qobject_cast<QGraphicsOpacityEffect*>(page_->graphicsEffect()) : nullptr)
            effect->setOpacity(
                std::clamp(KuvoSpringCurve::progress(KuvoMotion::step, seconds.toDouble()), 0.0, 1.0));
    });
    connect(fade_, &QVariantAnimation::finished, this, [this] {
        // Once opaque, the page drops its effect and paints directly again.
        // setGraphicsEffect(nullptr) also deletes the effect.
        if (page_) page_->setGraphicsEffect(nullptr);
    });
    if (permissions_) {
        connect(permissions_, &PermissionsMonitor::accessibilityGrantedChanged, this, [this] {
            // Only the permissions page shows grants, so the intro is left alone. It needs no
            // catching up later, since buildPermissions() reads the current grants whenever it
            // runs.
            if (step_ == Step::permissions) build();
        });
        connect(permissions_, &PermissionsMonitor::screenRecordingGrantedChanged, this, [this] {
            if (step_ == Step::permissions) build();
        });
    }
    // The first page comes from build() and not setStep(), which would return at once for an
    // unchanged step. It therefore appears without a fade.
    build();
}

QString WelcomeView::nextText(AppLanguage language) {
    return welcomeByLanguage(language, "Next", "Avançar", "Siguiente");
}
QString WelcomeView::skipText(AppLanguage language) {
    return welcomeByLanguage(language, "Skip", "Pular", "Omitir");
}
QString WelcomeView::backText(AppLanguage language) {
    return welcomeByLanguage(language, "Back", "Voltar", "Atrás");
}
QString WelcomeView::getStartedText(AppLanguage language) {
    return welcomeByLanguage(language, "Get Started", "Começar", "Empezar");
}

void WelcomeView::finish() {
    // A second press before the panel has gone finishes nothing more.
    if (finished_) return;
    // Set before the callback runs, so a press that arrives during the callback is already turned
    // away.
    finished_ = true;
    if (onFinish_) onFinish_();
}

void WelcomeView::setStep(Step step) {
    // Asking for the step already shown neither rebuilds the page nor restarts the fade.
    if (step == step_) return;
    // build() chooses the page from step_, so this has to come first.
    step_ = step;
    build();
    // start() does nothing on an animation that is still running. Stopping first makes a quick
    // second change fade from 0 and keeps the old run from driving the new page's effect. A stop
    // does not emit finished.
    fade_->stop();
    if (KuvoMotion::reduceMotion()) return;
    auto* effect = new QGraphicsOpacityEffect(page_);
    // Starts invisible, so the page does not flash at full opacity before the first tick.
    effect->setOpacity(0);
    page_->setGraphicsEffect(effect);
    fade_->start();
}

void WelcomeView::build() {
    // Later: a rebuild may come from inside one of the old step's buttons.
    if (page_) {
        // Its Return and Escape would make the new step's keys ambiguous until it is gone.
        for (QShortcut* shortcut : page_->findChildren<QShortcut*>())
            shortcut->setEnabled(false);
        // A hidden widget takes no room in the layout, so the old page does not push the new one
        // aside while it waits to be deleted.
        page_->hide();
        page_->deleteLater();
    }
    // The rows belong to the page being dropped. On the intro they stay null, so callers of the
    // row getters must expect null there.
    accessibilityRow_ = screenRecordingRow_ = nullptr;
    page_ = step_ == Step::intro ? buildIntro() : buildPermissions();
    layout()->addWidget(page_);
    // Now, not on the layout's next pass: its keys answer from the moment the step shows.
    page_->show();
}

QWidget* WelcomeView::buildIntro() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(welcomeLabel(QStringLiteral("Kuvo Control"), KuvoTheme::Font::title(),
                                  KuvoTheme::textPrimary(), page));
    QLabel* tagline =
        welcomeLabel(Brand::tagline(), KuvoTheme::Font::button(), KuvoTheme::textSecondary(), page);
    tagline->setWordWrap(true);
    texts->addWidget(tagline);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    top->addSpacing(4);
    auto* icon = new QLabel(page);
    const double scale = devicePixelRatioF();
    // Drawn at device resolution and shown at 106 logical pixels. At a ratio of 1.25 that is
    // 132.5, rounded up to 133 device pixels.
    QPixmap image = QPixmap::fromImage(Brand::appIcon(static_cast<int>(std::ceil(106 * scale))));
    image.setDevicePixelRatio(scale);
    icon->setPixmap(image);
    icon->setFixedSize(106, 106);
    icon->setContentsMargins(0, 0, 0, 0);
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 4, 0, 0);
    iconColumn->addWidget(icon);
    top->addLayout(iconColumn);
    top->setAlignment(Qt::AlignTop);
    column->addLayout(top);
    column->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    auto* next = new KuvoPillButton(nextText(language_), true, page);
    // This runs inside the click of a button on the page being replaced, which is why build()
    // defers the deletion.
    connect(next, &QAbstractButton::clicked, this, [this] { setStep(Step::permissions); });
    bottom->addWidget(next);
    bottom->addStretch(1);
    // Two steps, this one at index 0; the permissions page passes 1.
    bottom->addWidget(new KuvoStepDots(2, 0, page), 0, Qt::AlignVCenter);
    bottom->addStretch(1);
    auto* skip = new QPushButton(skipText(language_), page);
    skip->setFlat(true);
    skip->setFont(KuvoTheme::Font::button());
    skip->setCursor(Qt::PointingHandCursor);
    QPalette palette = skip->palette();
    palette.setColor(QPalette::ButtonText, KuvoTheme::textSecondary());
    skip->setPalette(palette);
    // The size hint depends on the text and font, so it is taken after both are set.
    skip->setFixedSize(skip->sizeHint());
    // Escape goes through the button's click and so takes the same path as the mouse. The shortcut
    // is a child of the button and goes away with the page.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), skip);
    // Window scope lets the key work wherever the focus is inside the window.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, skip, &QAbstractButton::click);
    // Skip ends the whole flow and does not lead on to the permissions page.
    connect(skip, &QAbstractButton::clicked, this, [this] { finish(); });
    bottom->addWidget(skip, 0, Qt::AlignVCenter);
    column->addLayout(bottom);
    primary_ = next;
    secondary_ = skip;
    return page;
}

QWidget* WelcomeView::buildPermissions() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* heading = new QHBoxLayout;
    heading->addWidget(
        welcomeLabel(T("Permissions"), KuvoTheme::Font::title(), KuvoTheme::textPrimary(), page));
    heading->addStretch(1);
    heading->addWidget(new KuvoStepDots(2, 1, page), 0, Qt::AlignVCenter);
    column->addLayout(heading);

    const KuvoLanguage kitLanguage = KuvoLanguages::fromApp(language_);
    // The row callbacks hold this guarded pointer and not `this`, so they depend only on the
    // monitor. If it has been destroyed by the time a row is pressed, the pointer reads null and
    // the press does nothing.
    QPointer<PermissionsMonitor> monitor = permissions_;
    accessibilityRow_ = new KuvoPermissionRow(
        T("Accessibility"), T("Move windows, Super+Tab and paste"),
        monitor ? monitor->accessibilityGranted() : true, kitLanguage,
        [monitor] {
            if (!monitor) return;
            monitor->requestAccessibility();
            monitor->openAccessibilitySettings();
        },
        page);
    screenRecordingRow_ = new KuvoPermissionRow(
        T("Screen Recording"), T("Previews, OCR, colour picker"),
        monitor ? monitor->screenRecordingGranted() : true, kitLanguage,
        [monitor] {
            if (!monitor) return;
            monitor->requestScreenRecording();
            monitor->openScreenRecordingSettings();
        },
        page);
    column->addWidget(accessibilityRow_);
    column->addWidget(screenRecordingRow_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* back = new KuvoPillButton(backText(language_), false, page);
    auto* start = new KuvoPillButton(getStartedText(language_), true, page);
    // Going back builds a new intro page, again from inside a click on the page it replaces.
    connect(back, &QAbstractButton::clicked, this, [this] { setStep(Step::intro); });
    connect(start, &QAbstractButton::clicked, this, [this] { finish(); });
    buttons->addStretch(1);
    buttons->addWidget(back);
    buttons->addWidget(start);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    primary_ = start;
    secondary_ = back;
    return page;
}

} // namespace kuvo
