/*
 * Changes the virtual monitor's mode, switches it off and on again, and checks that the display
 * module reports each new layout to two listeners alike. ScreenChanger sends the RandR requests on
 * an X connection of its own, so Qt learns of them as it would of a real monitor. The test then
 * waits on the module's signal until the layout is the expected one, and compares how often the
 * listeners were called. The steps build on each other: each starts from the mode the one before
 * left.
 */
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/QtDisplays.h"
#include "Platform/Linux/XReply.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <xcb/randr.h>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

// Reconfigures the one output of the virtual X server through RandR, as a monitor that changes mode or is
// switched off and on would; puts the original mode back when it goes.
class ScreenChanger {
public:
    // Each early return leaves `original_` at XCB_NONE, which is how `ready()` tells that setup
    // failed.
    ScreenChanger() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // RandR answers by the version the client announced.
        const XReply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(c_, xcb_randr_query_version(c_, 1, 3), nullptr));
        const XReply<xcb_randr_get_screen_resources_current_reply_t> resources(
            xcb_randr_get_screen_resources_current_reply(
                c_, xcb_randr_get_screen_resources_current(c_, root_), nullptr));
        if (!resources || resources->num_outputs < 1 || resources->num_crtcs < 1) return;
        output_ = xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
        crtc_ = xcb_randr_get_screen_resources_current_crtcs(resources.get())[0];
        const XReply<xcb_randr_get_crtc_info_reply_t> crtc(
            xcb_randr_get_crtc_info_reply(c_, xcb_randr_get_crtc_info(c_, crtc_, XCB_CURRENT_TIME), nullptr));
        // An output that is already off has mode XCB_NONE, so `ready()` is false then too.
        if (crtc) original_ = crtc->mode;
    }
    ~ScreenChanger() {
        // The order matters: the CRTC leaves the mode, the output drops it, and only then is it
        // destroyed. The server refuses to destroy a mode that an output still lists.
        if (added_ != XCB_NONE) {
            set(original_);
            xcb_randr_delete_output_mode(c_, output_, added_);
            // Waited for: disconnecting drops requests still in the buffer, and a mode left behind makes
            // the next run's creation fail.
            const XError destroyed(xcb_request_check(c_, xcb_randr_destroy_mode_checked(c_, added_)));
        }
        xcb_disconnect(c_);
    }
    ScreenChanger(const ScreenChanger&) = delete;
    ScreenChanger& operator=(const ScreenChanger&) = delete;

    bool ready() const { return original_ != XCB_NONE; }

    // 1280×720 at 60 Hz, made for the test.
    bool useSmallMode() {
        // The mode is made once and reused by later calls, since the server does not take a second
        // mode of the same name.
        if (added_ == XCB_NONE) {
            static constexpr char name[] = "kuvo-test-1280x720";
            xcb_randr_mode_info_t info{};
            info.width = 1280;
            info.height = 720;
            // Pixels per second: 1650 × 750 total pixels a frame, blanking included, times 60
            // frames gives 74250000.
            info.dot_clock = 74250000;
            info.hsync_start = 1390;
            info.hsync_end = 1430;
            info.htotal = 1650;
            info.vsync_start = 725;
            info.vsync_end = 730;
            info.vtotal = 750;
            info.name_len = std::strlen(name);
            const XReply<xcb_randr_create_mode_reply_t> mode(xcb_randr_create_mode_reply(
                c_, xcb_randr_create_mode(c_, root_, info, std::strlen(name), name), nullptr));
            if (!mode) return false;
            // Kept before the mode is attached, so that the destructor destroys it even when
            // attaching fails.
            added_ = mode->mode;
            if (XError(xcb_request_check(c_, xcb_randr_add_output_mode_checked(c_, output_, added_))))
                return false;
        }
        return set(added_);
    }
    bool useOriginalMode() { return set(original_); }
    bool switchOff() { return set(XCB_NONE); }

private:
    // XCB_NONE switches the CRTC off, and RandR then wants an empty output list, hence the count
    // of 0. The X screen's size is left alone: a mode only has to fit inside it, as 1280×720 does
    // in 1920×1080.
    bool set(xcb_randr_mode_t mode) {
        const XReply<xcb_randr_set_crtc_config_reply_t> reply(xcb_randr_set_crtc_config_reply(
            c_,
            xcb_randr_set_crtc_config(c_, crtc_, XCB_CURRENT_TIME, XCB_CURRENT_TIME, 0, 0, mode,
                                      XCB_RANDR_ROTATION_ROTATE_0, mode == XCB_NONE ? 0 : 1, &output_),
            nullptr));
        return reply && reply->status == XCB_RANDR_SET_CONFIG_SUCCESS;
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
    xcb_randr_output_t output_ = XCB_NONE;
    xcb_randr_crtc_t crtc_ = XCB_NONE;
    xcb_randr_mode_t original_ = XCB_NONE;
    xcb_randr_mode_t added_ = XCB_NONE;
};

// Waits on screensChanged until `done` holds.
bool waitForScreens(const Displays& displays, const std::function<bool()>& done) {
    QSignalSpy spy(&displays, &Displays::screensChanged);
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    // One change can arrive as several signals, so the condition is tested again after each. When
    // time runs out it is tested a last time, for a state that became right without a signal.
    while (!done())
        if (deadline.hasExpired() || !spy.wait(static_cast<int>(deadline.remainingTime()))) return done();
    return true;
}

TEST(QtDisplaysDesktop, EveryListenerHearsOfModesAndOfAScreenReplaced) {
    KUVO_REQUIRE_DESKTOP();
    QtDisplays displays;
    int first = 0;
    int second = 0;
    QObject::connect(&displays, &Displays::screensChanged, [&] { ++first; });
    QObject::connect(&displays, &Displays::screensChanged, [&] { ++second; });
    ScreenChanger changer;
    ASSERT_TRUE(changer.ready());
    auto only = [&](const QRectF& frame) {
        const auto screens = displays.screens();
        return screens.size() == 1 && screens[0].primary && screens[0].frame == frame;
    };
    // The frames below count on a desktop that starts as a single 1920×1080 screen.
    ASSERT_TRUE(only(QRectF(0, 0, 1920, 1080)));

    ASSERT_TRUE(changer.useSmallMode());
    EXPECT_TRUE(waitForScreens(displays, [&] { return only(QRectF(0, 0, 1280, 720)); }));
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first);

    // Off and on again: Qt stands in a placeholder while the output is off (without telling), then adds a
    // new screen as the primary and removes the old one.
    const QPointer<QScreen> before = QGuiApplication::primaryScreen();
    const QString name = before->name();
    ASSERT_TRUE(changer.switchOff());
    // Qt has to notice the loss before the output returns, or the old screen could survive and no
    // replacement would be tested.
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::primaryScreen()->name() != name; }));
    // Reset after the switch-off, so that only signals from the output's return are counted.
    first = second = 0;
    ASSERT_TRUE(changer.useOriginalMode());
    EXPECT_TRUE(waitForScreens(
        displays, [&] { return only(QRectF(0, 0, 1920, 1080)) && displays.screens().front().name == name; }));
    // The QPointer clears itself when the old QScreen is destroyed.
    EXPECT_TRUE(before.isNull()) << "the screen was replaced";
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first);

    // The new screen's own changes are followed too.
    first = second = 0;
    ASSERT_TRUE(changer.useSmallMode());
    EXPECT_TRUE(waitForScreens(displays, [&] { return only(QRectF(0, 0, 1280, 720)); }));
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first);
}

} // namespace
