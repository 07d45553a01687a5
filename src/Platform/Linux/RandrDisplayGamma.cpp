/*
 * Dims the displays by scaling each CRTC's gamma ramps through RandR. The first scale() reads the
 * ramps into originals_ and saves them to a state file; later calls scale those originals again,
 * so factors do not pile up. restore(), which the destructor also runs, sends the originals back
 * and removes the file. When a run ends without that, the next constructor applies the file and
 * deletes it before scale() can take dimmed ramps for originals.
 */
#include "Platform/Linux/RandrDisplayGamma.h"

#include "Base/AtomicFile.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XReply.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>

#include <xcb/randr.h>

namespace kuvo {
namespace {

QString gammaStateFile() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // With no runtime directory the path is empty, and the class works without a state file.
    if (runtime.isEmpty()) return {};
    return QString::fromLocal8Bit(runtime) + QStringLiteral("/com.kelvorand.kuvo.control.gamma");
}

// Writes the value's raw bytes in the machine's own byte order, which suits a file read back on
// the same machine.
template <class T> void gammaPut(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T> bool gammaTake(std::string_view& in, T& value) {
    // On short input neither `in` nor `value` is touched.
    if (in.size() < sizeof value) return false;
    std::memcpy(&value, in.data(), sizeof value);
    in.remove_prefix(sizeof value);
    return true;
}

// Ramps longer than any card has are no ramps.
constexpr std::uint16_t gammaLongestRamp = 16384;

} // namespace

RandrDisplayGamma::RandrDisplayGamma(std::shared_ptr<XConnection> x, QString stateFile)
    : x_(std::move(x)), stateFile_(stateFile.isEmpty() ? gammaStateFile() : std::move(stateFile)) {
    if (!x_ || !x_->isAvailable() || !x_->extension(xcb_randr_id)) return;
    xcb_connection_t* c = x_->get();
    const XReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
    // CRTC gamma needs RandR 1.2: a server at 1.1 is turned away, while 1.2 and 2.0 go on.
    if (!version || (version->major_version == 1 && version->minor_version < 2)) return;
    // These ramps only show that gamma can be read. They are not kept, since an earlier run may
    // have left them dimmed.
    available_ = !read().empty();
    if (stateFile_.isEmpty()) return;
    // Ramps left dimmed by a run that ended without putting them back.
    QFile left(stateFile_);
    if (!left.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = left.read(1 << 22);
    left.close();
    // A damaged file decodes to no ramps, so nothing is set, and the file is removed all the same.
    if (available_) apply(decode(std::string_view(bytes.constData(), std::size_t(bytes.size()))), 1.0);
    QFile::remove(stateFile_);
}

RandrDisplayGamma::~RandrDisplayGamma() {
    restore();
}

std::string RandrDisplayGamma::encode(const std::vector<Ramp>& ramps) {
    std::string out;
    gammaPut(out, static_cast<std::uint32_t>(ramps.size()));
    for (const Ramp& ramp : ramps) {
        gammaPut(out, ramp.crtc);
        // One length stands for all three channels, so they must be equally long, as read() makes
        // them. With 256 entries, each channel takes 512 bytes.
        gammaPut(out, static_cast<std::uint16_t>(ramp.red.size()));
        for (const auto* channel : {&ramp.red, &ramp.green, &ramp.blue})
            out.append(reinterpret_cast<const char*>(channel->data()),
                       channel->size() * sizeof(std::uint16_t));
    }
    return out;
}

// All or nothing: a short field, more than 64 ramps, an overlong ramp or bytes left at the end
// give an empty list, so half a file is never applied.
std::vector<RandrDisplayGamma::Ramp> RandrDisplayGamma::decode(std::string_view bytes) {
    std::uint32_t count = 0;
    if (!gammaTake(bytes, count) || count > 64) return {};
    std::vector<Ramp> ramps;
    for (std::uint32_t i = 0; i < count; ++i) {
        Ramp ramp;
        std::uint16_t size = 0;
        if (!gammaTake(bytes, ramp.crtc) || !gammaTake(bytes, size) || size > gammaLongestRamp) return {};
        for (auto* channel : {&ramp.red, &ramp.green, &ramp.blue}) {
            if (bytes.size() < size * sizeof(std::uint16_t)) return {};
            channel->resize(size);
            std::memcpy(channel->data(), bytes.data(), size * sizeof(std::uint16_t));
            bytes.remove_prefix(size * sizeof(std::uint16_t));
        }
        ramps.push_back(std::move(ramp));
    }
    return bytes.empty() ? ramps : std::vector<Ramp>{};
}

// Needs a working connection with RandR: the constructor checks that before its call, and scale()
// relies on available_.
std::vector<RandrDisplayGamma::Ramp> RandrDisplayGamma::read() const {
    xcb_connection_t* c = x_->get();
    // The "current" request returns what the server already knows, without probing the outputs
    // again, which can be slow.
    const XReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, x_->root()),
                                                     nullptr));
    if (!resources) return {};
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    std::vector<Ramp> ramps;
    for (int i = 0; i < count; ++i) {
        const XReply<xcb_randr_get_crtc_gamma_reply_t> gamma(
            xcb_randr_get_crtc_gamma_reply(c, xcb_randr_get_crtc_gamma(c, crtcs[i]), nullptr));
        // A CRTC without a usable ramp is left out, so the result may be empty even when CRTCs
        // exist.
        if (!gamma || gamma->size == 0 || gamma->size > gammaLongestRamp) continue;
        const auto channel = [&gamma](const std::uint16_t* values) {
            return std::vector<std::uint16_t>(values, values + gamma->size);
        };
        ramps.push_back({crtcs[i], channel(xcb_randr_get_crtc_gamma_red(gamma.get())),
                         channel(xcb_randr_get_crtc_gamma_green(gamma.get())),
                         channel(xcb_randr_get_crtc_gamma_blue(gamma.get()))});
    }
    return ramps;
}

void RandrDisplayGamma::apply(const std::vector<Ramp>& ramps, double factor) const {
    xcb_connection_t* c = x_->get();
    // A factor above 1 could overflow the 16-bit entries: 65535 at 1.5 would be 98303. Within the
    // range, 40000 at 0.5 becomes 20000.
    const double f = std::clamp(factor, 0.0, 1.0);
    for (const Ramp& ramp : ramps) {
        const auto scaled = [f](const std::vector<std::uint16_t>& values) {
            std::vector<std::uint16_t> out(values.size());
            std::transform(values.begin(), values.end(), out.begin(),
                           [f](std::uint16_t v) { return static_cast<std::uint16_t>(std::lround(v * f)); });
            return out;
        };
        const auto red = scaled(ramp.red), green = scaled(ramp.green), blue = scaled(ramp.blue);
        xcb_randr_set_crtc_gamma(c, ramp.crtc, static_cast<std::uint16_t>(red.size()), red.data(),
                                 green.data(), blue.data());
    }
    // Setting gamma has no reply to wait for, so without the flush the requests could sit in the
    // client's buffer.
    x_->flush();
}

bool RandrDisplayGamma::scale(double factor) {
    if (!available_) return false;
    if (originals_.empty()) {
        originals_ = read();
        if (originals_.empty()) return false;
        // Saved before the first dimming, so a run that ends abruptly after it leaves the true
        // ramps on disk.
        if (!stateFile_.isEmpty()) AtomicFile::write(stateFile_.toStdString(), encode(originals_));
    }
    apply(originals_, factor);
    return true;
}

void RandrDisplayGamma::restore() {
    // Also keeps the destructor away from x_ when there was no connection, as originals_ is then
    // empty.
    if (originals_.empty()) return;
    apply(originals_, 1.0);
    // The server has them before the file that would put them back goes.
    xcb_connection_t* c = x_->get();
    // The server handles a client's requests in order, so the reply to this harmless query shows
    // that the gamma requests before it were processed.
    const XReply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // Once empty, a second restore() does nothing and the next scale() reads the ramps afresh.
    originals_.clear();
    if (!stateFile_.isEmpty()) QFile::remove(stateFile_);
}

} // namespace kuvo
