/*
 * Builds a setting row whose picker offers the known appearances and ties it to the stored choice
 * in both directions. A pick is stored and then applied, and a change of the same key made
 * elsewhere moves the picker to match.
 */
#include "UI/AppearanceRow.h"

#include "KuvoKit/KuvoKitText.h"
#include "KuvoKit/KuvoPicker.h"
#include "Support/Defaults.h"

namespace kuvo {

namespace {
KuvoPicker* makePicker(Defaults& defaults, KuvoLanguage language) {
    std::vector<KuvoPickerOption> options;
    for (const KuvoAppearance appearance : KuvoAppearances::allCases)
        options.push_back(
            {KuvoAppearances::rawValue(appearance), KuvoAppearances::title(appearance, language)});
    return new KuvoPicker(std::move(options), KuvoAppearances::rawValue(KuvoAppearances::stored(defaults)));
}
} // namespace

AppearanceRow::AppearanceRow(Defaults& defaults, KuvoLanguage language, QWidget* parent)
    : SettingRow(KuvoKitStrings::text(KuvoKitText::appearance, {}, language), std::nullopt,
                 makePicker(defaults, language), parent) {
    // A value that names no known appearance becomes the fallback, so what is stored and applied
    // here is a real case.
    connect(picker(), &KuvoPicker::chosen, this, [&defaults](const QVariant& value) {
        const KuvoAppearance appearance =
            KuvoAppearances::fromRaw(value.toString()).value_or(KuvoAppearances::fallback);
        KuvoAppearances::store(appearance, defaults);
        KuvoAppearances::apply(appearance);
    });
    const QString key = QString::fromLatin1(KuvoAppearances::defaultsKey);
    // Changes of other keys are ignored. The selection is read back from the store, since the
    // signal carries the key and not the value.
    connect(&defaults, &Defaults::changed, this, [this, &defaults, key](const QString& changed) {
        if (changed == key)
            picker()->setSelection(KuvoAppearances::rawValue(KuvoAppearances::stored(defaults)));
    });
}

// The cast holds because the constructor passes makePicker's result to SettingRow as the control.
KuvoPicker* AppearanceRow::picker() const {
    return static_cast<KuvoPicker*>(control());
}

} // namespace kuvo
