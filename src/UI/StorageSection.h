#pragma once

#include "KuvoKit/KuvoSection.h"

namespace kuvo {

class CacheCleaner;
class KuvoButtonStyle;
class KuvoLabel;
class SettingToggle;

// The home page's "Storage": the program's size with the cache status, "Clean now" and the daily
// cleaning switch. Each time it comes on screen it measures again.
class StorageSection : public KuvoSection {
    Q_OBJECT
public:
    explicit StorageSection(CacheCleaner& cache, QWidget* parent = nullptr);

    KuvoButtonStyle* cleanButton() const { return clean_; }
    SettingToggle* automaticRow() const { return automatic_; }
    QString diskSpaceText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showState();

    CacheCleaner& cache_;
    KuvoLabel* diskSpace_ = nullptr;
    KuvoButtonStyle* clean_;
    SettingToggle* automatic_;
};

} // namespace kuvo
