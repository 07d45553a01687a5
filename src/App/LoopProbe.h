#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <string>

namespace kuvo {

// Measures how late the main thread's event loop runs a 5 ms timer, for the stall benchmark: every tick
// more than a millisecond late appends "<steady-clock ns> <lateness µs>" to a file. Started only when
// KUVO_LOOP_PROBE names that file.
class LoopProbe : public QObject {
public:
    static constexpr std::chrono::milliseconds tick{5};

    explicit LoopProbe(const std::string& path, QObject* parent = nullptr);
    ~LoopProbe() override;
    LoopProbe(const LoopProbe&) = delete;
    LoopProbe& operator=(const LoopProbe&) = delete;

private:
    void ticked();

    int fd_ = -1;
    QTimer timer_;
    std::chrono::steady_clock::time_point due_;
};

} // namespace kuvo
