#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace kuvo {

class Defaults;

// An onboarding-completed flag under `key`, in the named suite when it opens, else the standard defaults.
class KuvoOnboardingState {
public:
    explicit KuvoOnboardingState(QString key, std::optional<QString> suiteName = std::nullopt);
    ~KuvoOnboardingState();

    bool isCompleted() const;
    bool shouldShow() const { return !isCompleted(); }
    void markCompleted();
    void reset();

private:
    Defaults& store() const;

    QString key_;
    std::unique_ptr<Defaults> suite_;
};

} // namespace kuvo
