/*
 * Draws the settings pages and the two welcome steps off screen and writes each as a PNG into the
 * folder named on the command line. runIfRequested() reads the arguments, takes the list from
 * settingsJobs() and works through it one timer step at a time: buildCanvas() makes the widget,
 * fitWholePage() stretches it, save() writes it, and the next step follows. The steps share one
 * state object, with the remaining jobs and a navigation over scratch defaults. An event loop has
 * to run for any picture to appear.
 */
#include "App/Snapshots.h"

#include "Core/SettingsNavigation.h"
#include "Core/SettingsPage.h"
#include "Features/Notch/Tray/TraySamples.h"
#include "Features/WindowSwitcher/WindowSwitcherFeature.h"
#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoLanguage.h"
#include "KuvoKit/KuvoOnboardingPanelChrome.h"
#include "KuvoKit/KuvoSettingsPage.h"
#include "Support/CacheCleaner.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"
#include "Support/PermissionsMonitor.h"
#include "UI/SettingsPageFactory.h"
#include "UI/WelcomeView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QPixmap>
#include <QSaveFile>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcSnapshots, "com.kelvorand.kuvo.control.snapshots")

namespace {

// A page's picture name: its stored name in lower case ("keepawake", "commandbar").
QString pictureName(SettingsPage page) {
    return SettingsPages::rawValue(page).toLower();
}

// These two names serve both as part of the file name and as the keys by which welcomeCard() and
// buildCanvas() tell the steps apart.
const QString welcomeIntro = QStringLiteral("welcome-intro");
const QString welcomePermissions = QStringLiteral("welcome-permissoes");

// Whether the platform grants every permission, as the switcher's module was told when it was made.
bool permissionsAlwaysGranted(const std::vector<BaseFeature*>& features) {
    // The first switcher module found decides; with none in the list the answer is false, and the
    // switcher's page is drawn with its permissions missing.
    for (BaseFeature* feature : features)
        if (const auto* switcher = dynamic_cast<const WindowSwitcherFeature*>(feature))
            return switcher->permissionsAlwaysGranted();
    return false;
}

// The welcome steps first, then the settings pages in the sidebar's order.
QStringList pictureNames() {
    QStringList names{welcomeIntro, welcomePermissions};
    for (const SettingsPage page : SettingsPages::allCases)
        names << pictureName(page);
    return names;
}

// The welcome view at one step in the onboarding chrome, as the panel shows it.
QWidget* welcomeCard(const QString& name) {
    // Any name but the intro's gives the permissions step, so callers pass only the two welcome
    // names.
    const auto step = name == welcomeIntro ? WelcomeView::Step::intro : WelcomeView::Step::permissions;
    return new KuvoOnboardingPanelChrome(
        WelcomeView::panelSize,
        new WelcomeView(PermissionsMonitor::shared(), step, Localization::current(), [] {}));
}

// Names listed here get a dark picture in addition to their light one.
bool inDarkSet(const QString& name) {
    static const QStringList dark{QStringLiteral("home"), QStringLiteral("notch"), QStringLiteral("about"),
                                  QStringLiteral("welcome-intro")};
    return dark.contains(name);
}

// Finds the page by comparing picture names, the reverse of pictureName().
std::optional<SettingsPage> pageNamed(const QString& name) {
    for (const SettingsPage page : SettingsPages::allCases)
        if (name == pictureName(page)) return page;
    return std::nullopt;
}

} // namespace

// Grows the canvas by what its pages still have to scroll. A canvas 700 high whose page can scroll
// another 300 becomes 1000 high, and the next round measures again.
void Snapshots::fitWholePage(QWidget& canvas) {
    // A few rounds: a taller canvas can drop the scroll bar, which rewraps the page a little wider.
    for (int round = 0; round < 4; ++round) {
        // A pending layout would leave the scroll bar with an outdated range, so it is carried out
        // before measuring.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        int hidden = 0;
        for (const KuvoSettingsPage* page : canvas.findChildren<KuvoSettingsPage*>())
            hidden = std::max(hidden, page->verticalScrollBar()->maximum());
        if (hidden <= 0) return;
        // A resize and not new size limits: this platform cannot pass limits on to a shown window.
        canvas.resize(canvas.width(), canvas.height() + hidden);
        // Lets the resize take effect before the next measurement, with user input held back.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// The home page gives "settings-home-claro.png" in light and "settings-home-escuro.png" in dark.
QString Snapshots::Job::fileName() const {
    return QStringLiteral("settings-") + pageName +
           (dark ? QStringLiteral("-escuro.png") : QStringLiteral("-claro.png"));
}

// Returns the sample files' URLs; the folder that holds them is handed out only when the caller
// passes a pointer for it.
QList<QUrl> Snapshots::sampleFiles(const QString& temporaryFolder, QString* sampleFolder) {
    auto files = TraySamples::make(temporaryFolder);
    if (sampleFolder) *sampleFolder = files.root;
    return files.urls;
}

// The settings option is looked for first, wherever it stands among the arguments. An option that
// comes last has no folder after it and does not count.
std::optional<Snapshots::Request> Snapshots::request(const QStringList& arguments) {
    for (const auto& [option, run] : {std::pair{QStringLiteral("--settings-snapshots"), Run::settings},
                                      std::pair{QStringLiteral("--snapshots"), Run::notch}}) {
        const qsizetype at = arguments.indexOf(option);
        if (at >= 0 && at + 1 < arguments.size()) return Request{run, arguments.at(at + 1)};
    }
    return std::nullopt;
}

// All light pictures come first, then the dark ones, both in the order of pictureNames().
std::vector<Snapshots::Job> Snapshots::settingsJobs() {
    std::vector<Job> jobs;
    const QStringList names = pictureNames();
    for (const QString& name : names)
        jobs.push_back({name, false});
    for (const QString& name : names)
        if (inDarkSet(name)) jobs.push_back({name, true});
    return jobs;
}

// Gives back a canvas without a parent, which the caller must delete, or null for a name that is
// neither a page nor a welcome step.
QWidget* Snapshots::buildCanvas(const Job& job, const std::vector<BaseFeature*>& features, Defaults& defaults,
                                CacheCleaner* cache, SettingsNavigation& navigation,
                                const std::function<QWidget*(SettingsPage)>& ownPage) {
    const bool welcome = job.pageName == welcomeIntro || job.pageName == welcomePermissions;
    const auto page = pageNamed(job.pageName);
    if (!page && !welcome) return nullptr;
    auto* canvas = new QWidget;
    // Lets show() lay the widget out as a visible one without a window appearing on the screen.
    canvas->setAttribute(Qt::WA_DontShowOnScreen);
    // Set before any child is added, so the children inherit the light or dark colours.
    canvas->setPalette(KuvoAppearances::palette(job.dark));
    canvas->setAutoFillBackground(true);
    canvas->resize(canvasWidth, canvasHeight);
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // The canvas keeps the size it is given, and grows for a long page.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    if (welcome) {
        layout->addWidget(welcomeCard(job.pageName), 0, Qt::AlignCenter);
        return canvas;
    }

    SettingsPageContext context{features, defaults, navigation};
    context.language = KuvoLanguages::fromApp(Localization::current());
    context.drawEnabled = true;
    context.cache = cache;
    context.ownPage = ownPage;
    // The switcher's page shows its missing permissions, where the platform can withhold them at all.
    const bool withheld = *page == SettingsPage::switcher && !permissionsAlwaysGranted(features);
    // False just for the switcher's page, and there only if the platform can withhold permissions;
    // any other page is drawn as granted.
    context.accessibilityGranted = !withheld;
    context.screenRecordingGranted = !withheld;
    layout->addWidget(SettingsPageFactory::build(*page, context));
    return canvas;
}

std::optional<QSize> Snapshots::save(QWidget& view, const QString& path, std::FILE* out) {
    if (!view.isVisible()) view.show();
    view.ensurePolished();
    // Applies outstanding geometry now, since the picture is taken in the next statement.
    if (view.layout()) view.layout()->activate();
    const QImage image = view.grab().toImage();
    if (image.isNull()) return std::nullopt;
    QByteArray png;
    {
        // The PNG is encoded in memory first, so an encoding failure returns before the target
        // file is touched. The inner scope closes the buffer before its bytes are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) return std::nullopt;
    }
    // QSaveFile replaces the target only on commit(), so a write that fails midway leaves an
    // earlier picture intact.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
    if (!written)
        std::fprintf(stderr, "warning: could not write %s: %s\n", qPrintable(QDir::toNativeSeparators(path)),
                     qPrintable(file.errorString()));
    const QString line = QStringLiteral("📸 %1 %2×%3\n")
                             .arg(QFileInfo(path).fileName())
                             .arg(image.width())
                             .arg(image.height());
    std::fputs(line.toUtf8().constData(), out);
    // Flushed per picture, so progress shows at once even when the output goes to a pipe.
    std::fflush(out);
    return image.size();
}

// Returns false and does nothing when no option asks for pictures. Otherwise it returns true
// straight away, before the first picture; `defaults`, `cache` and the features must therefore
// outlive the run, up to the call of `finished`.
bool Snapshots::runIfRequested(const QStringList& arguments, const std::vector<BaseFeature*>& features,
                               Defaults& defaults, CacheCleaner* cache, std::function<void()> finished,
                               std::function<QWidget*(SettingsPage)> ownPage) {
    const auto asked = request(arguments);
    if (!asked) return false;
    // Made absolute once, so a later change of the working directory cannot redirect the pictures.
    const QString folder = QDir(asked->folder).absolutePath();
    QDir().mkpath(folder);
    struct RunState {
        std::vector<Job> jobs = settingsJobs();
        // A navigation over scratch defaults, so the pictures never store a page.
        Defaults scratch;
        // Declared after `scratch`, whose address it takes, so it is also destroyed before it.
        SettingsNavigation navigation{&scratch};
    };
    auto state = std::make_shared<RunState>();
    auto step = std::make_shared<std::function<void()>>();
    // The pending timer holds the step; the step itself only refers to it weakly.
    std::weak_ptr<std::function<void()>> weakStep = step;
    *step = [state, weakStep, folder, features, &defaults, cache, finished, ownPage] {
        // A strong reference inside the step would be a cycle that keeps step and state alive for
        // good. The lock succeeds because the caller still holds the step.
        const auto self = weakStep.lock();
        if (!self) return;
        if (state->jobs.empty()) {
            finished();
            return;
        }
        const Job job = state->jobs.front();
        state->jobs.erase(state->jobs.begin());
        QWidget* canvas = buildCanvas(job, features, defaults, cache, state->navigation, ownPage);
        if (!canvas) {
            // Moves on through the event loop and not by a direct call, so skipped jobs do not
            // nest.
            QTimer::singleShot(0, [self] { (*self)(); });
            return;
        }
        canvas->show();
        // The wait gives the event loop time to lay out and update the page before it is measured.
        // The captured `self` keeps the step alive until then.
        QTimer::singleShot(800, [canvas, job, folder, self] {
            fitWholePage(*canvas);
            save(*canvas, QDir(folder).filePath(job.fileName()));
            // Goes before the next step starts, so only one canvas exists at a time and none
            // outlives the navigation it was built with.
            delete canvas;
            (*self)();
        });
    };
    // This timer takes over the only lasting hold on the step once the function returns.
    QTimer::singleShot(400, [step] { (*step)(); });
    return true;
}

} // namespace kuvo
