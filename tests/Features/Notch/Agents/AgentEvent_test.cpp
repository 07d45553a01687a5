/*
 * Pins the text forms of an agent event and its answer byte for byte: digest, JSON, file name and
 * hook output. Hook input goes through AgentEvent::from, which picks, cleans and shortens the
 * fields; encoded() and decode() turn the event into JSON and back; digest() covers only part of
 * the fields. Expected digests come from hashing a hand-written string with the same Sha256, so
 * the fixed vectors are what those checks stand on. sample() gives a fresh event that each test
 * may change.
 */
#include "Features/Notch/Agents/Core/AgentEvent.h"
#include "Features/Notch/Agents/Core/Graphemes.h"
#include "Features/Notch/Agents/Core/Sha256.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using nlohmann::json;

TEST(Sha256Test, MatchesTheStandardVectors) {
    EXPECT_EQ(Sha256::hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256::hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Runs through many blocks in a row, so state carried wrongly from one block to the next would
    // show.
    EXPECT_EQ(Sha256::hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // Lengths around the padding boundary.
    EXPECT_EQ(Sha256::hex(std::string(55, 'a')),
              "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    // Padding adds one marker byte and eight length bytes to the data. 55 bytes just fill a block
    // of 64; 56 need a second one.
    EXPECT_EQ(Sha256::hex(std::string(56, 'a')),
              "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
    // The data fills its block exactly, so all the padding goes into a block of its own.
    EXPECT_EQ(Sha256::hex(std::string(64, 'a')),
              "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

// A quarter second is exact in binary, so the time comes out in the JSON and the file name without
// rounding.
AgentEvent sample() {
    AgentEvent event;
    event.id = "6B1F3C2A-0D4E-4F5A-9B8C-7D6E5F4A3B2C";
    event.kind = "PermissionRequest";
    event.session = "s1";
    event.cwd = "/w";
    event.tool = "Bash";
    event.detail = "{}\nls";
    event.pid = 42;
    event.time = 1700000000.25;
    return event;
}

// Each piece is its byte count, a colon and its bytes, run together: "13:kuvo-agent-v1" is
// followed directly by "36:" and the id. The counts fix where a piece ends, so text cannot move
// from one field to the next and keep the digest. An absent tool or detail is "0:", and the last
// piece is 1 or 0 for truncated.
TEST(AgentEventTest, DigestHashesTheEightLengthPrefixedPieces) {
    AgentEvent event = sample();
    EXPECT_EQ(event.digest(), Sha256::hex("13:kuvo-agent-v136:6B1F3C2A-0D4E-4F5A-9B8C-7D6E5F4A3B2C17:"
                                          "PermissionRequest2:s12:/w4:Bash5:{}\nls1:0"));
    event.tool.reset();
    event.detail.reset();
    event.truncated = true;
    EXPECT_EQ(
        event.digest(),
        Sha256::hex(
            "13:kuvo-agent-v136:6B1F3C2A-0D4E-4F5A-9B8C-7D6E5F4A3B2C17:PermissionRequest2:s12:/w0:0:1:1"));
    // Bytes, not characters: é counts 2.
    event.cwd = "/\u00E9";
    EXPECT_EQ(event.digest(), Sha256::hex("13:kuvo-agent-v136:6B1F3C2A-0D4E-4F5A-9B8C-7D6E5F4A3B2C17:"
                                          "PermissionRequest2:s13:/\u00E90:0:1:1"));
}

// Changing one letter's case in the detail is enough for a new digest, while the four fields
// before it may change freely.
TEST(AgentEventTest, DigestIgnoresMessagePidAncestorsAndTime) {
    const AgentEvent base = sample();
    AgentEvent other = base;
    other.message = "hi";
    other.pid = 7;
    other.ancestors = {3, 2};
    other.time = 5;
    EXPECT_EQ(other.digest(), base.digest());
    other.detail = "{}\nlS";
    EXPECT_NE(other.digest(), base.digest());
}

// Only the event name is required. A missing session becomes "?" and a missing cwd an empty text;
// the other texts stay absent.
TEST(AgentEventTest, BuildsFromHookInput) {
    const auto stop = AgentEvent::from(json{{"hook_event_name", "Stop"}}, 10, {}, 100.5);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->kind, "Stop");
    EXPECT_EQ(stop->session, "?");
    EXPECT_EQ(stop->cwd, "");
    EXPECT_FALSE(stop->tool || stop->detail || stop->message || stop->truncated);
    EXPECT_EQ(stop->id.size(), 36u);
    EXPECT_EQ(stop->id, [&] {
        std::string up = stop->id;
        for (auto& c : up)
            c = char(std::toupper(c));
        return up;
    }());
    // Absent fields are left out rather than written as null, but an empty ancestor list is still
    // written.
    EXPECT_EQ(*stop->encoded(),
              "{\"id\":\"" + stop->id +
                  "\",\"kind\":\"Stop\",\"session\":\"?\",\"cwd\":\"\",\"pid\":10,\"ancestors\":[],"
                  "\"time\":100.5}");

    // Without a text as event name, or with input that is not an object, no event is built.
    EXPECT_FALSE(AgentEvent::from(json{{"hook_event_name", 3}}, 1, {}, 0));
    EXPECT_FALSE(AgentEvent::from(json::array(), 1, {}, 0));

    // Apart from the event name, a value of the wrong type counts as missing and does not reject
    // the input.
    const auto typed = AgentEvent::from(json{{"hook_event_name", "PreToolUse"},
                                             {"tool_name", 3},
                                             {"session_id", 4},
                                             {"cwd", false},
                                             {"message", json::object()},
                                             {"tool_input", "x"}},
                                        1, {}, 0);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->session, "?");
    EXPECT_FALSE(typed->tool || typed->detail || typed->message);
}

// The 3998 letters and the JSON around them pass the limit of 4000 characters, so the text is cut
// and marked as truncated. A PreToolUse event with the same input is cut to 160 and carries no
// mark.
TEST(AgentEventTest, PermissionRequestsCarryTheFullApprovalText) {
    const json input = {{"command", std::string(3998, 'a')}};
    const auto request = AgentEvent::from(
        json{{"hook_event_name", "PermissionRequest"}, {"tool_name", "Bash"}, {"tool_input", input}}, 1, {},
        0);
    ASSERT_TRUE(request && request->detail);
    EXPECT_EQ(Graphemes::count(*request->detail), 4000u);
    EXPECT_EQ(request->truncated, true);
    EXPECT_NE(request->encoded()->find(",\"truncated\":true}"), std::string::npos);

    const auto status = AgentEvent::from(
        json{{"hook_event_name", "PreToolUse"}, {"tool_name", "Bash"}, {"tool_input", input}}, 1, {}, 0);
    ASSERT_TRUE(status && status->detail);
    EXPECT_EQ(Graphemes::count(*status->detail), 160u);
    EXPECT_FALSE(status->truncated);
    EXPECT_EQ(status->encoded()->find("truncated"), std::string::npos);
}

TEST(AgentEventTest, MessagesAreCleaned) {
    const auto message = [](const std::string& text) {
        return AgentEvent::from(json{{"hook_event_name", "Notification"}, {"message", text}}, 1, {}, 0)
            ->message;
    };
    // The ellipsis counts towards the limit: 159 letters and the sign make 160. A text of exactly
    // 160 is left whole.
    EXPECT_EQ(message(std::string(200, 'm')), std::string(159, 'm') + "\u2026");
    EXPECT_EQ(message(std::string(160, 'm')), std::string(160, 'm'));
    EXPECT_EQ(message("a\nb"), "a \u23CE b");
    EXPECT_EQ(message("  \n "), "\u23CE"); // line feeds become symbols before the trim
    // The option's name stays readable and only its value is masked.
    EXPECT_EQ(message("use --token=abcd"), "use --token=\u2022\u2022\u2022\u2022");
}

TEST(AgentEventTest, EncodesInFieldOrderWithEscapedSlashesAndDecodesStrictly) {
    AgentEvent event = sample();
    event.message = "m";
    event.ancestors = {9, 8};
    event.truncated = true;
    const std::string text = *event.encoded();
    EXPECT_EQ(
        text,
        "{\"id\":\"6B1F3C2A-0D4E-4F5A-9B8C-7D6E5F4A3B2C\",\"kind\":\"PermissionRequest\",\"session\":\"s1\","
        "\"cwd\":\"\\/w\",\"tool\":\"Bash\",\"detail\":\"{}\\nls\",\"message\":\"m\",\"pid\":42,"
        "\"ancestors\":[9,8],\"time\":1700000000.25,\"truncated\":true}");
    EXPECT_EQ(AgentEvent::decode(text), event);
    // The name starts with the time in milliseconds: 1700000000.25 seconds become 1700000000250.
    EXPECT_EQ(event.fileName(), "1700000000250-6B1F3C2A-0D4E-4F5A-9B8C-7D6E5F4A3B2C.json");

    const json good = json::parse(text);
    // Each required key is removed alone from a good event. dump() writes the keys sorted by name,
    // so decoding cannot depend on the order encoded() uses.
    for (const char* key : {"id", "kind", "session", "cwd", "pid", "ancestors", "time"}) {
        json missing = good;
        missing.erase(key);
        EXPECT_FALSE(AgentEvent::decode(missing.dump())) << key;
    }
    // Optional fields may be absent but not of another type. A pid must be a whole number, and
    // 4294967296, one more than 32 bits can hold, is refused rather than wrapped.
    const std::vector<std::pair<const char*, json>> wrong = {{"tool", 1},
                                                             {"pid", "1"},
                                                             {"pid", 1.5},
                                                             {"pid", 4294967296LL},
                                                             {"ancestors", json::array({"1"})},
                                                             {"time", "now"},
                                                             {"truncated", "yes"},
                                                             {"id", nullptr}};
    for (const auto& [key, value] : wrong) {
        json bad = good;
        bad[key] = value;
        EXPECT_FALSE(AgentEvent::decode(bad.dump())) << key;
    }
    json optional = good;
    for (const char* key : {"tool", "detail", "message", "truncated"})
        optional.erase(key);
    // An unknown key is ignored, so it does not make an event unreadable.
    optional["extra"] = 1;
    EXPECT_TRUE(AgentEvent::decode(optional.dump()));
    EXPECT_FALSE(AgentEvent::decode("[]"));
    EXPECT_FALSE(AgentEvent::decode("{"));
}

TEST(AgentEventTest, HookOutputLines) {
    EXPECT_EQ(AgentAnswer{AgentDecision::allow}.hookOutput(),
              "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"allow\"},\"hookEventName\":"
              "\"PermissionRequest\"}}");
    EXPECT_EQ(
        AgentAnswer{AgentDecision::deny}.hookOutput(),
        "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"deny\",\"message\":\"Negado no notch do Kuvo "
        "Control.\"},\"hookEventName\":\"PermissionRequest\"}}");
    // "ask" gives no hook output at all, unlike allow and deny.
    EXPECT_FALSE(AgentAnswer{AgentDecision::ask}.hookOutput());
    EXPECT_EQ(AgentAnswer{AgentDecision::deny}.encoded(), "{\"decision\":\"deny\"}");
    EXPECT_EQ(decisionFromName("ask"), AgentDecision::ask);
    // Names are matched with their case.
    EXPECT_FALSE(decisionFromName("Allow"));
}

} // namespace
} // namespace kuvo
