/*
 * Plays short event sounds through libcanberra, which is loaded at run time, so the program also
 * starts where it is not installed. `play` loads the library on first use and keeps it in
 * `library_`; `inputFeedbackEnabled` separately reads the desktop's setting over X. `play` does
 * not consult that setting, so callers have to ask first.
 */
#include "Platform/Linux/CanberraEventSounds.h"

#include "Platform/Linux/XProperty.h"
#include "Platform/Linux/XReply.h"
#include "Platform/Linux/XSettingsData.h"

#include <QLoggingCategory>
#include <dlfcn.h>

#include <xcb/xcb.h>

namespace kuvo {

Q_LOGGING_CATEGORY(lcEventSounds, "com.kelvorand.kuvo.control.sounds")

namespace {

// libcanberra's calls, as its header declares them.
struct CanberraContext;
using CanberraCreate = int (*)(CanberraContext**);
using CanberraDestroy = int (*)(CanberraContext*);
using CanberraPlay = int (*)(CanberraContext*, std::uint32_t, ...);
using CanberraCancel = int (*)(CanberraContext*, std::uint32_t);

// One id shared by all sounds, which lets `play` cancel whatever it started before.
constexpr std::uint32_t kCanberraSoundId = 1;

} // namespace

struct CanberraEventSounds::Library {
    void* handle = nullptr;
    CanberraContext* context = nullptr;
    CanberraDestroy destroy = nullptr;
    CanberraPlay play = nullptr;
    CanberraCancel cancel = nullptr;

    // The context goes first because `destroy` is code inside the library. Both checks matter when
    // loading stopped halfway.
    ~Library() {
        if (context && destroy) destroy(context);
        if (handle) dlclose(handle);
    }
};

CanberraEventSounds::CanberraEventSounds(std::shared_ptr<XConnection> x) : x_(std::move(x)) {}

CanberraEventSounds::~CanberraEventSounds() = default;

// The owner and its property are asked for on every call, so a changed setting counts at once.
// Every failure on the way reads as disabled.
bool CanberraEventSounds::inputFeedbackEnabled() const {
    if (!x_ || !x_->isAvailable()) return false;
    xcb_connection_t* c = x_->get();
    const xcb_atom_t selection = x_->atom("_XSETTINGS_S0");
    const xcb_atom_t property = x_->atom("_XSETTINGS_SETTINGS");
    if (selection == XCB_ATOM_NONE || property == XCB_ATOM_NONE) return false;
    const XReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    // The selection belongs to the running settings manager; with no owner there are no settings
    // to read.
    if (!owner || owner->owner == XCB_NONE) return false;
    const auto reply = propertyReply(c, askProperty(c, owner->owner, property, property));
    if (!reply || reply->format != 8) return false;
    const QByteArray data(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    return XSettingsData::integer(data, QStringLiteral("Net/EnableInputFeedbackSounds")) == 1;
}

void CanberraEventSounds::play(const QString& name) {
    if (!tried_) {
        // Set before the attempt, so a missing library is looked for and logged once, not at every
        // sound.
        tried_ = true;
        auto library = std::make_unique<Library>();
        // Never unloaded: its back end loader keeps state in globals, which unloading would strand.
        library->handle = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library->handle) {
            qCInfo(lcEventSounds) << "libcanberra no está: sin sonidos";
            return;
        }
        const auto create = reinterpret_cast<CanberraCreate>(dlsym(library->handle, "ca_context_create"));
        library->destroy = reinterpret_cast<CanberraDestroy>(dlsym(library->handle, "ca_context_destroy"));
        library->play = reinterpret_cast<CanberraPlay>(dlsym(library->handle, "ca_context_play"));
        library->cancel = reinterpret_cast<CanberraCancel>(dlsym(library->handle, "ca_context_cancel"));
        // `library_` is set only when all four functions and a context exist; otherwise the local
        // object cleans up and later calls return early.
        if (!create || !library->destroy || !library->play || !library->cancel ||
            create(&library->context) != 0)
            return;
        library_ = std::move(library);
    }
    if (!library_) return;
    // Stops the previous sound, so quick repeats, such as a held volume key, do not pile up.
    library_->cancel(library_->context, kCanberraSoundId);
    const QByteArray id = name.toUtf8();
    // The arguments are pairs of property name and value, and the null pointer ends the list.
    library_->play(library_->context, kCanberraSoundId, "event.id", id.constData(), "event.description",
                   "volume changed", static_cast<const char*>(nullptr));
}

} // namespace kuvo
