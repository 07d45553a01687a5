/*
 * Shows the app's disk use and the cleaning controls, with the cache cleaner holding all the
 * state. Clicks go straight to the cleaner, and its changed signal brings the results back through
 * showState, so nothing here is updated ahead of it.
 */
#include "UI/StorageSection.h"

#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/SettingRow.h"
#include "Support/ByteCount.h"
#include "Support/CacheCleaner.h"
#include "Support/Text.h"

namespace kuvo {

// The cleaner is kept by reference and must outlive the section. The final showState() sets the
// button's state, which the construction above leaves open.
StorageSection::StorageSection(CacheCleaner& cache, QWidget* parent)
    : KuvoSection(T("Storage"), {}, parent), cache_(cache) {
    clean_ = new KuvoButtonStyle(T("Clean now"), KuvoControlSize::regular);
    connect(clean_, &QAbstractButton::clicked, &cache_, &CacheCleaner::cleanNow);
    auto* diskSpace = new SettingRow(T("Disk space"), diskSpaceText(), clean_);
    diskSpace_ = diskSpace->label()->subtitle();
    addRow(diskSpace);

    automatic_ = new SettingToggle(T("Clean the cache automatically"),
                                   T("Once a day, without you noticing. Everything regenerates when needed."),
                                   cache_.automatic());
    connect(automatic_->toggle(), &KuvoToggle::clicked, &cache_, &CacheCleaner::setAutomatic);
    addRow(automatic_);

    connect(&cache_, &CacheCleaner::changed, this, &StorageSection::showState);
    showState();
}

QString StorageSection::diskSpaceText() const {
    return T("The app takes up %@. %@", ByteCount::fileStyle(cache_.appSize()), cache_.statusText());
}

void StorageSection::showState() {
    if (diskSpace_) diskSpace_->setText(diskSpaceText());
    // With nothing cached there is nothing to clean, so a size of 0 disables the button.
    clean_->setEnabled(cache_.cacheSize() > 0);
    // Blocking keeps this update from being reported as a new choice by the user.
    QSignalBlocker blocker(automatic_->toggle());
    automatic_->toggle()->setChecked(cache_.automatic());
}

void StorageSection::showEvent(QShowEvent* event) {
    KuvoSection::showEvent(event);
    // The new figures don't appear from this call directly; they reach the row when the cleaner
    // emits changed.
    cache_.refresh();
}

} // namespace kuvo
