/*
 * Caches two system grants and signals when a fresh reading differs from the cache. Watches share
 * one timer that calls `refresh`: the first watch starts it and releasing the last one drops it.
 * Requests and settings calls go straight to the platform object and leave the cache alone.
 */
#include "Support/PermissionsMonitor.h"

#include "Platform/Permissions.h"

#include <utility>

namespace kuvo {

namespace {
PermissionsMonitor* sharedMonitor = nullptr;
} // namespace

// The first readings are taken silently: a grant already held at construction neither signals nor
// runs the Accessibility action.
PermissionsMonitor::PermissionsMonitor(Permissions& permissions, Scheduler& scheduler, QObject* parent)
    : QObject(parent), permissions_(permissions), scheduler_(scheduler),
      accessibilityGranted_(permissions.accessibilityGranted()),
      screenRecordingGranted_(permissions.screenRecordingGranted()) {}

PermissionsMonitor* PermissionsMonitor::shared() {
    return sharedMonitor;
}

void PermissionsMonitor::setShared(PermissionsMonitor* monitor) {
    sharedMonitor = monitor;
}

void PermissionsMonitor::refresh() {
    // Written only on a real change, so observers hear of nothing else.
    const bool accessibility = permissions_.accessibilityGranted();
    if (accessibility != accessibilityGranted_) {
        // Stored before the signal, so an observer that reads the value or calls `refresh` again
        // does not set off a second signal for the same change.
        accessibilityGranted_ = accessibility;
        Q_EMIT accessibilityGrantedChanged(accessibility);
        if (accessibility && onAccessibilityGranted_) onAccessibilityGranted_();
    }
    const bool screenRecording = permissions_.screenRecordingGranted();
    if (screenRecording != screenRecordingGranted_) {
        screenRecordingGranted_ = screenRecording;
        Q_EMIT screenRecordingGrantedChanged(screenRecording);
    }
}

PermissionsMonitor::Watch::Watch(Watch&& other) noexcept : monitor_(std::exchange(other.monitor_, nullptr)) {}

PermissionsMonitor::Watch& PermissionsMonitor::Watch::operator=(Watch&& other) noexcept {
    if (this != &other) {
        // The watch already held is given back first, or its count would never drop.
        release();
        monitor_ = std::exchange(other.monitor_, nullptr);
    }
    return *this;
}

void PermissionsMonitor::Watch::release() {
    // Cleared before the count drops, so a second release, such as the destructor's, finds null
    // and cannot count twice. Null also covers a monitor already destroyed.
    PermissionsMonitor* monitor = monitor_;
    monitor_ = nullptr;
    if (!monitor || --monitor->watchers_ > 0) return;
    monitor->timer_.reset();
}

PermissionsMonitor::Watch PermissionsMonitor::watch() {
    refresh();
    if (watchers_++ == 0) timer_ = scheduler_.every(pollInterval, [this] { refresh(); });
    return Watch(this);
}

void PermissionsMonitor::requestAccessibility() {
    permissions_.requestAccessibility();
}

void PermissionsMonitor::requestScreenRecording() {
    permissions_.requestScreenRecording();
}

bool PermissionsMonitor::openAccessibilitySettings() {
    return permissions_.openAccessibilitySettings();
}

bool PermissionsMonitor::openScreenRecordingSettings() {
    return permissions_.openScreenRecordingSettings();
}

} // namespace kuvo
