/*
 * Ties a switch to the mascot preference in both directions: flipping it writes the store, and a
 * change of the stored key moves the switch.
 */
#include "KuvoKit/KuvoPilwickToggleRow.h"

#include "KuvoKit/KuvoKitText.h"
#include "KuvoKit/KuvoPilwickPreference.h"
#include "KuvoKit/KuvoToggle.h"
#include "Support/Defaults.h"

namespace kuvo {

KuvoPilwickToggleRow::KuvoPilwickToggleRow(bool defaultVisible, Defaults* defaults, QWidget* parent)
    : KuvoToggleRow(
          KuvoKitTexts::text(KuvoKitText::showPilwick, KuvoLanguages::current()),
          KuvoKitTexts::text(KuvoKitText::showPilwickDetail, KuvoLanguages::current()),
          KuvoPilwickPreference::isVisible(defaults ? *defaults : Defaults::standard(), defaultVisible),
          parent) {
    Defaults& store = defaults ? *defaults : Defaults::standard();
    // Connected after the base has been given the stored value, so merely building the row writes
    // nothing.
    connect(toggle(), &QAbstractButton::toggled, this,
            [&store](bool on) { KuvoPilwickPreference::setVisible(store, on); });
    connect(&store, &Defaults::changed, this, [this, &store, defaultVisible](const QString& key) {
        if (key != QLatin1String(KuvoPilwickPreference::defaultsKey)) return;
        const bool visible = KuvoPilwickPreference::isVisible(store, defaultVisible);
        // Moving the switch also fires the handler above, which stores the same value; a further
        // change signal then finds both equal and stops here.
        if (toggle()->isChecked() != visible) toggle()->setChecked(visible);
    });
}

} // namespace kuvo
