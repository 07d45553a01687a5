#include "Fakes/FakePowerAssertions.h"

#include <algorithm>

namespace kuvo {

namespace {

using HeldList = std::vector<std::pair<int, FakePowerAssertions::Held>>;

class FakeAssertion : public PowerAssertion {
public:
    FakeAssertion(std::weak_ptr<HeldList> list, int id) : list_(std::move(list)), id_(id) {}
    ~FakeAssertion() override {
        if (const auto list = list_.lock())
            std::erase_if(*list, [this](const auto& entry) { return entry.first == id_; });
    }

private:
    std::weak_ptr<HeldList> list_;
    int id_;
};

} // namespace

FakePowerAssertions::FakePowerAssertions() : held_(std::make_shared<HeldList>()) {}
FakePowerAssertions::~FakePowerAssertions() = default;

PowerAssertionHandle FakePowerAssertions::create(PowerAssertionKind kind, const QString& name) {
    if (kind == PowerAssertionKind::preventIdleSystemSleep ? failSystem : failDisplay) return nullptr;
    ++created;
    const int id = nextId_++;
    held_->emplace_back(id, Held{kind, name});
    return std::make_unique<FakeAssertion>(held_, id);
}

std::vector<FakePowerAssertions::Held> FakePowerAssertions::held() const {
    std::vector<Held> result;
    for (const auto& [id, entry] : *held_)
        result.push_back(entry);
    return result;
}

int FakePowerAssertions::heldCount(PowerAssertionKind kind) const {
    return static_cast<int>(std::count_if(held_->begin(), held_->end(),
                                          [kind](const auto& entry) { return entry.second.kind == kind; }));
}

} // namespace kuvo
