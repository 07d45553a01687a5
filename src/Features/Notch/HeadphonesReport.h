#pragma once

#include "Platform/Bluetooth.h"

#include <QString>
#include <optional>
#include <vector>

namespace kuvo::HeadphonesReport {

// What the system tells of one connected device.
struct Details {
    std::optional<int> vendorID;
    std::optional<int> productID;
    std::optional<int> left;
    std::optional<int> right;
    std::optional<int> caseLevel;
    std::optional<int> main;

    bool operator==(const Details&) const = default;
};

// A base-16 number, "0x" anywhere ignored, with an optional sign; nullopt for anything else.
std::optional<int> hex(const QString& text);
// The vendor and product ids of a Bluetooth device id record ("bluetooth:v004Cp2014d0100"); nullopt for a
// record of another source or of another shape.
std::optional<std::pair<int, int>> modalias(const QString& record);

// The device the sink at `address` (or named `name`) is: the one with that address first; else among the
// connected devices, one whose name equals `name` ignoring case, else the first whose name begins with
// `name` or is the beginning of it. An empty name matches nothing.
std::optional<Details> details(const std::vector<BluetoothDeviceInfo>& devices, const QString& address,
                               const QString& name);

} // namespace kuvo::HeadphonesReport
