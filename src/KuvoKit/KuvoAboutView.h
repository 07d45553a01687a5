#pragma once

#include "KuvoKit/KuvoAboutInfo.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;

namespace kuvo {

class Defaults;
class KuvoCelebration;
class KuvoFamilyRow;
class KuvoLabel;
class KuvoSecretIcon;
struct KuvoKitServices;

// The About page every program of the family shows: the secret icon with name, tagline, version and the
// installed siblings; an optional update row; the maker's links; the credit and signature lines.
class KuvoAboutView : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        KuvoAboutInfo info;
        KuvoLanguage language = KuvoLanguage::en;
        // Present: the update row is shown and its button runs it.
        std::function<void()> onCheckForUpdates;
        bool canCheckForUpdates = true;
        // Shown under the update row; the view takes it over.
        QWidget* updatesExtra = nullptr;
        // The application's icon.
        QImage icon;
        // Hands a link to the desktop's URL handler unless a test catches it.
        std::function<void(const QUrl&)> openUrl;
        const KuvoKitServices* services = nullptr;
        Defaults* defaults = nullptr;
    };

    explicit KuvoAboutView(Setup setup, QWidget* parent = nullptr);

    KuvoCelebration& celebration() const { return *celebration_; }
    KuvoSecretIcon* secretIcon() const { return secretIcon_; }
    KuvoFamilyRow* familyRow() const { return familyRow_; }
    QAbstractButton* updateButton() const { return updateButton_; }
    // Puts what the last check found in place of the update row's detail line; nothing without the row.
    void setUpdateStatus(const QString& status);
    QString updateDetail() const;
    const std::vector<QAbstractButton*>& linkButtons() const { return linkButtons_; }
    // Every line of text on the page, top to bottom.
    QStringList texts() const;

private:
    QWidget* buildHeader(const Setup& setup);

    KuvoCelebration* celebration_;
    KuvoSecretIcon* secretIcon_ = nullptr;
    KuvoFamilyRow* familyRow_ = nullptr;
    QAbstractButton* updateButton_ = nullptr;
    KuvoLabel* updateDetail_ = nullptr;
    std::vector<QAbstractButton*> linkButtons_;
};

} // namespace kuvo
