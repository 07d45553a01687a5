// The drag pasteboard on the real X server, against another client that takes the XdndSelection as a drag
// source does: the count moves with each new owner, the types come from the owner's XdndTypeList (also
// one set a moment later) or from its answer for TARGETS, and an answer meant for an earlier owner is not
// taken for the present one.

#include "DesktopSupport.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XDragPasteboard.h"
#include "Platform/Linux/XReply.h"

#include <gtest/gtest.h>

#include <vector>

#include <xcb/xcb.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Another client starting drags. It answers requests for TARGETS only when `answer` is called.
class DragSourceClient {
public:
    enum class Offer { typeList, targets, refuse };

    DragSourceClient() : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data;
        root_ = screen->root;
        window_ = xcb_generate_id(connection_.get());
        xcb_create_window(connection_.get(), XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        selection_ = atom("XdndSelection");
        typeList_ = atom("XdndTypeList");
        targets_ = atom("TARGETS");
    }

    // Takes the selection, offering `types`. Requests still unanswered from an earlier drag are answered
    // for it, unless this one also answers them.
    void start(const QByteArrayList& types, Offer offer) {
        std::vector<xcb_atom_t> offered;
        for (const QByteArray& type : types)
            offered.push_back(atom(type));
        xcb_connection_t* c = connection_.get();
        if (offer == Offer::typeList) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, typeList_, XCB_ATOM_ATOM, 32,
                                static_cast<std::uint32_t>(offered.size()), offered.data());
        } else {
            xcb_delete_property(c, window_, typeList_);
            offer_ = offer;
            offered_ = std::move(offered);
        }
        xcb_set_selection_owner(c, window_, selection_, XCB_CURRENT_TIME);
        sync();
    }
    // Sets the type list of the drag under way, as some sources do only after taking the selection.
    void listLate(const QByteArrayList& types) {
        std::vector<xcb_atom_t> listed;
        for (const QByteArray& type : types)
            listed.push_back(atom(type));
        xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, window_, typeList_, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(listed.size()), listed.data());
        sync();
    }

    // Answers every request that has come, as the offer says; how many there were.
    int answer() {
        xcb_connection_t* c = connection_.get();
        int answered = 0;
        while (const XEvent event{xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) continue;
            const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(*event);
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request.time;
            notify.requestor = request.requestor;
            notify.selection = request.selection;
            notify.target = request.target;
            notify.property = XCB_NONE;
            if (offer_ != Offer::refuse && request.target == targets_) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                    XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(offered_.size()),
                                    offered_.data());
                notify.property = request.property;
            }
            xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
            ++answered;
        }
        sync();
        return answered;
    }

    // Writes a mark on the root window. The server sends events to a client in order, so once the mark
    // reaches the program, every answer this client sent before has reached it too.
    void mark() {
        const std::uint32_t value = ++marks_;
        xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, root_, atom("KUVO_TEST_MARK"),
                            XCB_ATOM_CARDINAL, 32, 1, &value);
        sync();
    }

private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };

    xcb_atom_t atom(const QByteArray& name) {
        const XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_.get(),
            xcb_intern_atom(connection_.get(), 0, static_cast<std::uint16_t>(name.size()), name.constData()),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_.get(), xcb_get_input_focus(connection_.get()), nullptr));
    }

    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t selection_ = XCB_NONE;
    xcb_atom_t typeList_ = XCB_NONE;
    xcb_atom_t targets_ = XCB_NONE;
    Offer offer_ = Offer::refuse;
    std::vector<xcb_atom_t> offered_;
    std::uint32_t marks_ = 0;
};

using Offer = DragSourceClient::Offer;

struct XDragPasteboardDesktop : ::testing::Test {
    std::shared_ptr<XConnection> x;
    std::unique_ptr<XDragPasteboard> pasteboard;
    std::unique_ptr<DragSourceClient> source;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        x = std::make_shared<XConnection>();
        pasteboard = std::make_unique<XDragPasteboard>(x);
        ASSERT_TRUE(pasteboard->isAvailable());
        source = std::make_unique<DragSourceClient>();
    }
    // Waits until the program has taken every event the source caused so far.
    bool settled() {
        bool marked = false;
        const XSubscription watch = x->subscribe(
            XEventFilter::ofType(XCB_PROPERTY_NOTIFY, x->root()),
            [&](const xcb_generic_event_t&) { marked = true; }, XCB_EVENT_MASK_PROPERTY_CHANGE);
        // A round trip, not a flush: the server must have taken our mask before the source writes its mark.
        std::free(xcb_get_input_focus_reply(x->get(), xcb_get_input_focus(x->get()), nullptr));
        source->mark();
        return desktop::waitUntil([&] { return marked; });
    }
    // Waits for the count to move from `before`, answering the source's requests meanwhile.
    bool started(qint64 before, int* answered = nullptr) {
        return desktop::waitUntil([&] {
            const int now = source->answer();
            if (answered) *answered += now;
            return pasteboard->changeCount() == before + 1 && (!answered || *answered > 0);
        });
    }
};

TEST_F(XDragPasteboardDesktop, EachNewOwnerMovesTheCountAndBringsWhatItOffers) {
    struct Case {
        Offer offer;
        QByteArrayList types;
        bool files;
    };
    const QByteArrayList fromAFileManager{"text/uri-list", "text/x-moz-url", "text/plain", "UTF8_STRING"};
    for (const Case& c : {Case{Offer::typeList, fromAFileManager, true},
                          Case{Offer::targets, {"TARGETS", "text/plain"}, false},
                          Case{Offer::targets, {"TARGETS", "text/uri-list"}, true},
                          Case{Offer::typeList, {"text/plain", "UTF8_STRING", "STRING", "TEXT"}, false}}) {
        SCOPED_TRACE(c.types.join(' ').toStdString());
        const qint64 before = pasteboard->changeCount();
        source->start(c.types, c.offer);
        ASSERT_TRUE(started(before));
        ASSERT_TRUE(desktop::waitUntil([&] {
            source->answer();
            return !pasteboard->types().isEmpty();
        }));
        QStringList expected;
        for (const QByteArray& type : c.types)
            expected.append(QString::fromLatin1(type));
        EXPECT_EQ(pasteboard->types(), expected);
        EXPECT_EQ(pasteboard->hasFiles(), c.files);
        EXPECT_EQ(pasteboard->changeCount(), before + 1);
    }

    // A source that goes takes what it offered along; the count stays.
    const qint64 last = pasteboard->changeCount();
    source.reset();
    EXPECT_TRUE(desktop::waitUntil([&] { return pasteboard->types().isEmpty(); }));
    EXPECT_EQ(pasteboard->changeCount(), last);
}

TEST_F(XDragPasteboardDesktop, ARefusalGivesNoTypesALateListDoesAndALateAnswerIsNotTheNextDrags) {
    // Refused: the count moves all the same.
    qint64 before = pasteboard->changeCount();
    int answered = 0;
    source->start({"text/uri-list"}, Offer::refuse);
    ASSERT_TRUE(started(before, &answered));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(pasteboard->types().isEmpty());
    // The list set after taking the selection still counts.
    source->listLate({"text/uri-list", "text/x-moz-url", "text/plain", "UTF8_STRING"});
    EXPECT_TRUE(desktop::waitUntil([&] { return pasteboard->hasFiles(); }));
    EXPECT_EQ(pasteboard->changeCount(), before + 1);

    // The answer to the first drag's question arrives after a second drag began: it is not the second's.
    before = pasteboard->changeCount();
    source->start({"TARGETS", "text/uri-list"}, Offer::targets);
    ASSERT_TRUE(desktop::waitUntil([&] { return pasteboard->changeCount() == before + 1; }));
    source->start({"text/plain", "UTF8_STRING", "STRING", "TEXT"}, Offer::typeList);
    ASSERT_TRUE(desktop::waitUntil([&] { return pasteboard->changeCount() == before + 2; }));
    answered = 0;
    ASSERT_TRUE(desktop::waitUntil([&] { return (answered += source->answer()) > 0; }));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(pasteboard->hasFiles());
    EXPECT_EQ(pasteboard->types().first(), QStringLiteral("text/plain"));
}

} // namespace
} // namespace kuvo
