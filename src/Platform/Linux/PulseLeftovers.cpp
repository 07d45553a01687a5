/*
 * Removes sinks of ours whose process has gone, in three asynchronous phases: list the default
 * output and the sinks, move streams off the leftovers, unload their modules. expect() counts each
 * request sent and settle() counts the answers down, calling next() at zero, so a phase starts
 * only after the last answer of the one before. Nothing is locked here: the state relies on the
 * callbacks and clear() being serialised by the loop's thread or its lock. Ownership is judged
 * from the sink's tag, checked against /proc.
 */
#include "Platform/Linux/PulseLeftovers.h"

#include <QLoggingCategory>
#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace kuvo {

Q_LOGGING_CATEGORY(lcLeftovers, "com.kelvorand.kuvo.control.sound.pulse")

namespace {

std::string hostName() {
    char name[256] = {};
    // The last byte is kept out of the call, so the name stays terminated even when it is cut
    // short.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// The start time of a running process in clock ticks since boot (field 22 of its stat line); nothing
// when it does not run.
std::optional<std::string> startTime(long pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    // The name in parentheses may hold spaces; the fields after it do not.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    // Counting starts at 3 because the id and the name are already behind. In "42 (a) b) S 1 ..."
    // the cut falls after the last parenthesis, so the first word read is the state, "S".
    for (int i = 3; i <= 22 && rest >> field; ++i) {
        // A zombie has ended; only its parent has yet to notice.
        if (i == 3 && (field == "Z" || field == "X")) return std::nullopt;
        if (i == 22) return field;
    }
    return std::nullopt;
}

bool isOurs(const char* name) {
    return name && std::string_view(name).starts_with(PulseLeftovers::sinkPrefix);
}

} // namespace

std::string PulseLeftovers::ownerTag() {
    return hostName() + '/' + std::to_string(getpid()) + '/' + startTime(getpid()).value_or("");
}

// A tag that does not parse counts as left over: "pc/1200" lacks its second slash. On host "pc",
// the tag "pc/1200/88341" is a leftover unless process 1200 runs and started at tick 88341.
bool PulseLeftovers::isLeftover(const char* tag) {
    if (!tag) return true;
    // host/pid/start, the host itself free of slashes.
    const std::string_view text(tag);
    const auto first = text.find('/');
    const auto second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos) return true;
    if (text.substr(0, first) != hostName()) return false;
    long pid = 0;
    const auto pidText = text.substr(first + 1, second - first - 1);
    if (std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid).ec != std::errc{} || pid <= 0)
        return true;
    // An empty optional differs from every string, so a process that is not running gives true
    // here as well.
    return startTime(pid) != std::string(text.substr(second + 1));
}

void PulseLeftovers::clear(pa_context* context, Own own, std::function<void()> then) {
    context_ = context;
    own_ = own;
    ownTag_ = ownerTag();
    then_ = std::move(then);
    phase_ = Phase::listing;
    // Starting again from zero works only because the previous context is gone: a late answer from
    // it would upset the count.
    pending_ = 0;
    defaultSink_.clear();
    otherSink_.clear();
    leftovers_.clear();
    moved_ = 0;
    // The two answers are needed only in the next phase, when onInput picks a target, so their
    // order does not matter.
    expect(pa_context_get_server_info(context, &PulseLeftovers::onServer, this));
    expect(pa_context_get_sink_info_list(context, &PulseLeftovers::onSink, this));
    // If neither request could be sent, no answer will come to move things on, and `then` runs
    // before clear() returns.
    if (pending_ == 0) finish();
}

// A null operation means the request was not sent; counting it would leave the phase waiting for
// ever. Releasing the reference does not cancel the request, whose callback still runs.
void PulseLeftovers::expect(pa_operation* operation) {
    if (!operation) return;
    ++pending_;
    pa_operation_unref(operation);
}

void PulseLeftovers::onServer(pa_context*, const pa_server_info* info, void* self) {
    auto* leftovers = static_cast<PulseLeftovers*>(self);
    if (info && info->default_sink_name) leftovers->defaultSink_ = info->default_sink_name;
    leftovers->settle();
}

void PulseLeftovers::onSink(pa_context*, const pa_sink_info* info, int eol, void* self) {
    auto* leftovers = static_cast<PulseLeftovers*>(self);
    // The server calls once for each sink and once more to end the list, with a negative `eol` on
    // error. Only that last call settles the request.
    if (eol != 0 || !info) {
        leftovers->settle();
        return;
    }
    if (!isOurs(info->name)) {
        if (leftovers->otherSink_.empty() && info->name) leftovers->otherSink_ = info->name;
    } else if (const char* tag = pa_proplist_gets(info->proplist, ownerProperty);
               isLeftover(tag) || (leftovers->own_ == Own::cleared && tag && tag == leftovers->ownTag_)) {
        leftovers->leftovers_.push_back({info->index, info->owner_module});
    }
}

void PulseLeftovers::onInput(pa_context* context, const pa_sink_input_info* info, int eol, void* self) {
    auto* leftovers = static_cast<PulseLeftovers*>(self);
    if (eol != 0 || !info) {
        leftovers->settle();
        return;
    }
    if (std::ranges::none_of(leftovers->leftovers_, [info](const Sink& s) { return s.index == info->sink; }))
        return;
    // The default may itself be one of our sinks and about to go. With the default
    // "kuvo_control_a" and a first other sink "speakers", the stream moves to "speakers".
    const std::string& target = isOurs(leftovers->defaultSink_.c_str()) || leftovers->defaultSink_.empty()
                                    ? leftovers->otherSink_
                                    : leftovers->defaultSink_;
    // With no other output the stream goes wherever the server puts it once the sink is gone.
    if (target.empty()) return;
    ++leftovers->moved_;
    // The move is counted before the list's closing call settles, so the phase cannot end while
    // moves are still under way.
    leftovers->expect(pa_context_move_sink_input_by_name(context, info->index, target.c_str(),
                                                         &PulseLeftovers::onDone, self));
}

// The result is not looked at: a refused move or unload counts as answered, and the clearing goes
// on.
void PulseLeftovers::onDone(pa_context*, int, void* self) {
    static_cast<PulseLeftovers*>(self)->settle();
}

void PulseLeftovers::settle() {
    if (--pending_ == 0) next();
}

void PulseLeftovers::next() {
    switch (phase_) {
    case Phase::listing:
        if (leftovers_.empty()) return finish();
        phase_ = Phase::moving;
        expect(pa_context_get_sink_input_info_list(context_, &PulseLeftovers::onInput, this));
        break;
    case Phase::moving:
        // Unloading waits for the moves, so the streams land on the chosen output before their
        // sink disappears.
        phase_ = Phase::unloading;
        for (const Sink& sink : leftovers_)
            if (sink.module != PA_INVALID_INDEX)
                expect(pa_context_unload_module(context_, sink.module, &PulseLeftovers::onDone, this));
        break;
    case Phase::unloading:
        return finish();
    }
    // Nothing was sent in this phase, for instance because no leftover has a module to unload, so
    // no answer would call settle().
    if (pending_ == 0) next();
}

void PulseLeftovers::finish() {
    if (!leftovers_.empty())
        qCInfo(lcLeftovers) << "quitadas" << leftovers_.size() << "salidas de una ejecución anterior;"
                            << moved_ << "flujos vuelven a la salida predeterminada";
    leftovers_.clear();
    // Taken out of the member before the call, because `then` may call clear() again and replace
    // then_ while it runs.
    auto then = std::move(then_);
    then_ = nullptr;
    if (then) then();
}

} // namespace kuvo
