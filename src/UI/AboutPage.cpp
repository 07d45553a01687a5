/*
 * Fills the About page with a single KuvoAboutView and, when the context brings a configured
 * updater, joins the two in both directions. The check callback and the toggle call the updater;
 * its signals refresh the toggle row and the status text. Without such an updater the view gets
 * neither the callback nor the extra row.
 */
#include "UI/AboutPage.h"

#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoAboutView.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/SettingRow.h"
#include "Support/Text.h"
#include "Support/UpdaterController.h"

#include <QPointer>

namespace kuvo {

namespace {

QString lastCheckLine(const UpdaterController& updater) {
    return T("Once a day. %@.", updater.lastCheckText());
}

// "Check for updates automatically", following the updater while the page lives.
QWidget* automaticChecksRow(UpdaterController& updater) {
    auto* row = new SettingToggle(T("Check for updates automatically"), lastCheckLine(updater),
                                  updater.automaticChecks());
    QObject::connect(row->toggle(), &KuvoToggle::clicked, &updater, &UpdaterController::setAutomaticChecks);
    // The row is the connection's context, so the connection ends with the row and the lambda
    // never touches a deleted one.
    QObject::connect(&updater, &UpdaterController::changed, row, [row, &updater] {
        // setAutomaticChecks emits changed, which leads back here; with the toggle's signals
        // blocked, writing its state cannot pass for another choice by the user.
        QSignalBlocker blocker(row->toggle());
        row->toggle()->setChecked(updater.automaticChecks());
        // Worded anew each time, since a finished check also emits changed and moves the last
        // check's time.
        if (KuvoLabel* subtitle = row->label()->subtitle()) subtitle->setText(lastCheckLine(updater));
    });
    return row;
}

} // namespace

const KuvoAboutInfo& AboutPage::info() {
    // Made on the first opening: the tagline and version stay those of that moment.
    static const KuvoAboutInfo made{QStringLiteral("Kuvo Control"),
                                    Brand::tagline(),
                                    Brand::version(),
                                    QStringLiteral("control"),
                                    QString::fromLatin1(upstreamName),
                                    QString::fromLatin1(upstreamYear),
                                    QString::fromLatin1(upstreamAuthor)};
    return made;
}

AboutPage::AboutPage(const SettingsPageContext& context, QWidget* parent) : KuvoSettingsPage(parent) {
    KuvoAboutView::Setup setup;
    setup.info = info();
    setup.language = context.language;
    setup.icon = Brand::appIcon(128);
    setup.defaults = &context.defaults;
    if (UpdaterController* updater = context.updater; updater && updater->isConfigured()) {
        // The view keeps this callback, so it holds a guarded pointer: once the updater is gone,
        // asking for a check does nothing.
        setup.onCheckForUpdates = [guard = QPointer<UpdaterController>(updater)] {
            if (guard && guard->isConfigured()) guard->checkNow();
        };
        setup.updatesExtra = automaticChecksRow(*updater);
    }
    auto* view = new KuvoAboutView(std::move(setup));
    // checkFinished also follows automatic checks, so the status text can change while the page is
    // open without anyone having asked.
    if (UpdaterController* updater = context.updater; updater && updater->isConfigured())
        connect(updater, &UpdaterController::checkFinished, view,
                [view, updater](UpdaterController::CheckOutcome outcome) {
                    view->setUpdateStatus(updater->outcomeText(outcome));
                });
    addSection(view);
}

} // namespace kuvo
