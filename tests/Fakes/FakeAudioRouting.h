#pragma once

#include "Platform/AudioRouting.h"

#include <QPointer>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace kuvo {

// Taps and mixers in memory. Tests choose which call fails with which status, read the calls made in
// order, and run the registered cycle by hand.
class FakeAudioRouting : public AudioRouting {
    Q_OBJECT
public:
    struct TapRecord {
        std::vector<std::uint32_t> streams;
        bool global = false;
        QString name;
    };

    // The calls in order: "tap 0", "global", "format 1", "mixer", "start", "stop", "destroyMixer",
    // "destroyTap 1", each with the tap or mixer id where it has one.
    std::vector<std::string> calls;
    std::vector<Stream> available;
    // The tap creation (0-based, counting global taps) that fails, and with what.
    std::optional<std::size_t> failingTap;
    int tapStatus = 0;
    bool tapIdZero = false;
    int formatStatus = 0;
    Format format{48000, 2, true, true};
    int mixerStatus = 0;
    int startStatus = 0;

    std::map<std::uint32_t, TapRecord> taps;                    // alive
    std::map<std::uint32_t, std::vector<std::uint32_t>> mixers; // alive, with their taps
    std::map<std::uint32_t, QString> mixerOutputs;
    Cycle cycle; // while a mixer is started

    bool isAvailable() const override { return true; }
    std::vector<Stream> streams() override { return available; }
    // The server's word on its streams: `available` changed as it says, then announced.
    void announce(StreamChanges changes);
    // A slow server: with `holdReads`, lists asked for wait for `answerReads`, which hands each the list
    // as it is then.
    bool holdReads = false;
    std::size_t heldReads() const { return heldReads_.size(); }
    void answerReads() {
        auto held = std::exchange(heldReads_, {});
        for (auto& read : held)
            if (read.first) read.second(available);
    }
    void readStreams(QObject* receiver, std::function<void(std::vector<Stream>)> done) override {
        if (!holdReads) return AudioRouting::readStreams(receiver, std::move(done));
        heldReads_.emplace_back(receiver, std::move(done));
    }
    // A slow server: with `holdWork`, work handed over waits (with all handed after it) for
    // `runHeldWork`, which runs it in order, each piece's `done` after it.
    bool holdWork = false;
    std::size_t heldWork() const { return heldWork_.size(); }
    void runHeldWork() {
        while (!heldWork_.empty()) {
            auto [receiver, work, done] = std::move(heldWork_.front());
            heldWork_.erase(heldWork_.begin());
            work();
            work = nullptr; // its captures go before `done` runs, as on a worker
            if (receiver && done) done();
        }
    }
    void runInOrder(QObject* receiver, std::function<void()> work, std::function<void()> done) override {
        if (!holdWork && heldWork_.empty())
            return AudioRouting::runInOrder(receiver, std::move(work), std::move(done));
        heldWork_.push_back({receiver, std::move(work), std::move(done)});
    }
    Result<std::uint32_t> createTap(const std::vector<std::uint32_t>& streams, const QString& name) override;
    Result<std::uint32_t> createGlobalTap(const std::vector<std::uint32_t>& excluding,
                                          const QString& name) override;
    Result<Format> tapFormat(std::uint32_t tap) override;
    void destroyTap(std::uint32_t tap) override;
    Result<std::uint32_t> createMixer(const QString& outputUid,
                                      const std::vector<std::uint32_t>& taps) override;
    int startMixer(std::uint32_t mixer, Cycle cycle) override;
    void stopMixer(std::uint32_t mixer) override;
    void destroyMixer(std::uint32_t mixer) override;

private:
    Result<std::uint32_t> add(TapRecord record);
    std::vector<std::pair<QPointer<QObject>, std::function<void(std::vector<Stream>)>>> heldReads_;
    struct HeldWork {
        QPointer<QObject> receiver;
        std::function<void()> work, done;
    };
    std::vector<HeldWork> heldWork_;
    std::size_t created_ = 0;
    std::uint32_t nextId_ = 1;
};

} // namespace kuvo
