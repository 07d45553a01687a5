/*
 * Keeps a ranked list of outputs in the defaults and makes the first connected one the system's
 * default. addMissing puts newly seen devices into the ranking and devicesChanged decides whether
 * the connected set really differs; call them in that order, so a new device already has a place
 * when apply looks for the best. Edits go through setOrder, which stores and announces them.
 * Entries are matched by uid throughout, and a device whose uid cannot be read is passed over.
 */
#include "Features/Sound/OutputPriority.h"

#include "Features/Sound/SoundSettings.h"
#include "Platform/AudioSystem.h"
#include "Support/Defaults.h"
#include "Support/Text.h"

#include <QPointer>
#include <map>

namespace kuvo {

OutputPriority::OutputPriority(Defaults& defaults, AudioSystem& audio, QObject* parent)
    : QObject(parent), defaults_(defaults), audio_(audio),
      enabled_(defaults.value(SoundSettings::priorityEnabled)) {
    // setOrder writes the ranking as a string holding JSON; a plain JSON array is read as well.
    // Anything that does not decode leaves the ranking empty.
    const auto stored = defaults.object(QString::fromUtf8(SoundSettings::priorityList));
    if (stored && stored->is_string())
        order_ = decode(QByteArray::fromStdString(stored->get<std::string>()))
                     .value_or(std::vector<PreferredOutput>{});
    else if (stored && stored->is_array())
        order_ = decode(QByteArray::fromStdString(stored->dump())).value_or(std::vector<PreferredOutput>{});
}

QByteArray OutputPriority::encode(const std::vector<PreferredOutput>& order) {
    Defaults::Json list = Defaults::Json::array();
    for (const auto& entry : order)
        list.push_back({{"uid", entry.uid.toStdString()}, {"name", entry.name.toStdString()}});
    return QByteArray::fromStdString(list.dump());
}

std::optional<std::vector<PreferredOutput>> OutputPriority::decode(const QByteArray& json) {
    // Parsing with exceptions off turns bad text into a discarded value, which is not an array and
    // so gives nullopt. An empty array is valid and gives an empty ranking.
    const auto parsed = Defaults::Json::parse(json.toStdString(), nullptr, false);
    if (!parsed.is_array()) return std::nullopt;
    std::vector<PreferredOutput> order;
    for (const auto& item : parsed) {
        // One malformed entry refuses the whole list instead of dropping just that entry.
        if (!item.is_object() || !item.contains("uid") || !item.contains("name") ||
            !item["uid"].is_string() || !item["name"].is_string())
            return std::nullopt;
        order.push_back({QString::fromStdString(item["uid"].get<std::string>()),
                         QString::fromStdString(item["name"].get<std::string>())});
    }
    return order;
}

// enabled_ is set before apply, which returns at once while it is false. Switching off leaves the
// current default as it is.
void OutputPriority::setEnabled(bool enabled) {
    enabled_ = enabled;
    defaults_.setValue(SoundSettings::priorityEnabled, enabled);
    Q_EMIT enabledChanged();
    if (enabled) apply();
}

// Does not call apply: a new order alone switches nothing here, and counts the next time apply
// runs.
void OutputPriority::setOrder(std::vector<PreferredOutput> order) {
    order_ = std::move(order);
    defaults_.set(QString::fromUtf8(SoundSettings::priorityList), encode(order_).toStdString());
    Q_EMIT orderChanged();
}

// A known uid keeps its place and only has its name refreshed. New devices go in one at a time,
// external ones at the front: with H and then K new to a ranking of [built-in], the result is [K,
// H, built-in]. Each change is stored and signalled separately.
void OutputPriority::addMissing(const std::vector<AudioDevice>& devices) {
    for (const AudioDevice& device : devices) {
        if (!device.hasOutput) continue;
        const auto uid = audio_.uid(device.id);
        if (!uid) continue;
        auto order = order_;
        const auto found = std::ranges::find(order, *uid, &PreferredOutput::uid);
        if (found != order.end()) {
            if (found->name == device.name) continue;
            found->name = device.name;
        } else if (audio_.isBuiltIn(device.id)) {
            order.push_back({*uid, device.name});
        } else {
            order.insert(order.begin(), {*uid, device.name});
        }
        setOrder(std::move(order));
    }
}

void OutputPriority::devicesChanged(const std::vector<AudioDevice>& devices) {
    std::set<QString> outputs;
    for (const AudioDevice& device : devices)
        if (device.hasOutput)
            if (const auto uid = audio_.uid(device.id)) outputs.insert(*uid);
    // No outputs is the server away (or not yet heard), not a set to compare: a restart of the server
    // with the same outputs is no change.
    if (outputs.empty() || outputs == lastSeen_) return;
    // Remembered while switched off too, so the comparison stays current.
    lastSeen_ = std::move(outputs);
    if (enabled_) apply(devices);
}

void OutputPriority::apply(const std::optional<std::vector<AudioDevice>>& devices) {
    if (!enabled_) return;
    std::map<QString, AudioDevice> connected;
    for (const AudioDevice& device : devices ? *devices : audio_.devices())
        if (device.hasOutput)
            if (const auto uid = audio_.uid(device.id)) connected[*uid] = device;
    // The ranking's order decides, not the server's: with [X, Y, Z] ranked and Y and Z connected,
    // Y wins. When no ranked output is connected, the default is left alone.
    const auto best = std::ranges::find_if(
        order_, [&connected](const PreferredOutput& entry) { return connected.contains(entry.uid); });
    if (best == order_.end()) return;
    const AudioDevice chosen = connected[best->uid];
    const auto current = audio_.defaultDevice(false);
    // Already the default, so no request is made and no message appears. An absent or zero default
    // does not count as a match.
    if (current && *current != 0 && *current == chosen.id) return;
    // The message tells of a switch only once the server has made it.
    audio_.setDefaultDevice(chosen.id, false, [self = QPointer(this), name = chosen.name](bool ok) {
        if (!self || !ok) return;
        self->lastSwitch_ = T("Switched to %@", name);
        Q_EMIT self->lastSwitchChanged();
    });
}

// `to` is the place in the finished list, as the item is taken out first. In [A, B, C, D], move(0,
// 2) gives [B, C, A, D] and move(3, 1) gives [A, D, B, C]. Indexes out of range change nothing.
void OutputPriority::move(int from, int to) {
    const int count = int(order_.size());
    if (from < 0 || from >= count || to == from || to < 0 || to >= count) return;
    auto order = order_;
    const PreferredOutput item = order[std::size_t(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, item);
    setOrder(std::move(order));
}

// Matches by uid alone, so an entry renamed since `item` was copied still goes. A device that is
// still connected is ranked anew the next time addMissing sees it.
void OutputPriority::remove(const PreferredOutput& item) {
    auto order = order_;
    std::erase_if(order, [&item](const PreferredOutput& entry) { return entry.uid == item.uid; });
    setOrder(std::move(order));
}

} // namespace kuvo
