/*
 * Turns the bytes of a JSON snapshot into an AgendaSnapshot, and works out the days it covers and
 * the colours it names. decode runs the parser, which calls SnapshotSax for each token; open and
 * close keep track of the place in the document, and scalar sends each plain value to the field
 * that key_ names. A callback that returns false stops the parser, so one bad value in a known
 * field refuses the whole snapshot. Only after a complete parse does decode ask for the result.
 */
#include "Features/Notch/Agenda/AgendaSnapshot.h"

#include "Features/Notch/Agenda/Rfc3339.h"
#include "Platform/Paths.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace kuvo {

namespace {

using SnapshotJson = nlohmann::json;

// Reads the snapshot straight from the parser's events, without building a document first: the file is
// read on the main thread and may hold thousands of events. Any value of the wrong type ends the reading
// with nothing; values under keys it does not know are skipped, however deep.
class SnapshotSax : public nlohmann::json_sax<SnapshotJson> {
public:
    // Checks what no single token can show: that version, generatedAt and events were all present,
    // and that the version is 1. A missing links list is fine. The snapshot is moved out, so this
    // can be called only once.
    std::optional<AgendaSnapshot> result() {
        if (!sawRoot_ || !version_ || !generatedAt_ || !sawEvents_ || *version_ != 1) return std::nullopt;
        snapshot_.version = *version_;
        snapshot_.generatedAt = *generatedAt_;
        return std::move(snapshot_);
    }

    bool null() override { return scalar(Kind::null); }
    bool boolean(bool value) override {
        bool_ = value;
        return scalar(Kind::boolean);
    }
    bool number_integer(number_integer_t value) override {
        integer_ = value;
        return scalar(Kind::integer);
    }
    // The parser reports whole numbers without a minus sign here, so a plain 1 for the version
    // takes this path. A value too large for qint64 becomes Kind::other, which passes only under
    // an unknown key.
    bool number_unsigned(number_unsigned_t value) override {
        if (value > number_unsigned_t(std::numeric_limits<qint64>::max())) return scalar(Kind::other);
        integer_ = qint64(value);
        return scalar(Kind::integer);
    }
    // The range test must come before the cast, because converting a double outside the range of
    // qint64 is undefined. 1.0 passes as the integer 1, while 1.5 becomes Kind::other.
    bool number_float(number_float_t value, const string_t&) override {
        // A float that is exactly a whole number counts as one, as the writer's number reading allows.
        if (value >= -9.2e18 && value <= 9.2e18 && value == double(qint64(value))) {
            integer_ = qint64(value);
            return scalar(Kind::integer);
        }
        return scalar(Kind::other);
    }
    bool string(string_t& value) override {
        // The string belongs to the parser and is good only during this call; text() and date()
        // read it before scalar returns.
        string_ = &value;
        return scalar(Kind::string);
    }
    bool binary(binary_t&) override { return scalar(Kind::other); }
    bool key(string_t& value) override {
        if (skipDepth_ == 0) key_ = value;
        return true;
    }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    enum class Kind { null, boolean, integer, string, other };
    // Where the parser stands: the top object, the list of events, one event, the list of link kinds.
    enum class Place { top, events, event, links };

    // Called for each opening brace or bracket; returning false ends the parse. The depth is
    // counted before the skip test, so nesting inside ignored values is limited as well: level 512
    // passes and level 513 fails.
    bool open(bool object) {
        // Nesting past what the writer's own JSON reader takes is no snapshot.
        if (++depth_ > maxDepth) return false;
        // Inside an ignored value only the nesting is counted. For an unknown key holding [[1]]
        // the counter goes 1, 2, 1, 0, and reading resumes after the last bracket.
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return true;
        }
        if (!sawRoot_) {
            sawRoot_ = true;
            places_.push_back(Place::top);
            // An array at the root is refused here, since object is false.
            return object;
        }
        switch (places_.back()) {
        case Place::top:
            if (key_ == "events") {
                if (object) return false;
                sawEvents_ = true;
                // Should the key appear twice, the later list replaces the earlier one instead of
                // adding to it.
                snapshot_.events.clear();
                places_.push_back(Place::events);
                return true;
            }
            if (key_ == "links") {
                if (object) return false;
                snapshot_.links = QStringList();
                places_.push_back(Place::links);
                return true;
            }
            if (key_ == "version" || key_ == "generatedAt") return false;
            skipDepth_ = 1;
            return true;
        case Place::events:
            if (!object) return false;
            event_ = AgendaSnapshot::Event();
            // The bits belong to one event; left over from the one before, they would hide a
            // missing field.
            seen_ = 0;
            places_.push_back(Place::event);
            return true;
        case Place::event:
            // Known event fields take plain values only, so an object or array under one of them
            // is an error, while under an unknown key it is skipped.
            if (eventField(key_) != Field::unknown) return false;
            skipDepth_ = 1;
            return true;
        case Place::links:
            return false;
        }
        return false;
    }

    // Mirrors open: each closing token undoes one level, either of the skipping or of places_. An
    // event is checked and stored only here, when its fields have all been read, as they may come
    // in any order.
    bool close() {
        --depth_;
        if (skipDepth_ > 0) {
            --skipDepth_;
            return true;
        }
        if (places_.empty()) return false;
        if (places_.back() == Place::event) {
            // The required bits add up to 63. An event without colorHex reaches only 31 and fails
            // the whole snapshot; location and meetingURL may be absent.
            if ((seen_ & requiredFields) != requiredFields) return false;
            snapshot_.events.push_back(std::move(event_));
        }
        places_.pop_back();
        return true;
    }

    // Each field has a bit of its own so that seen_ can collect them with a bitwise or; unknown is
    // 0 and adds nothing.
    enum Field : unsigned {
        unknown = 0,
        id = 1,
        title = 2,
        start = 4,
        end = 8,
        isAllDay = 16,
        colorHex = 32,
        location = 64,
        meetingURL = 128
    };
    static constexpr unsigned requiredFields = id | title | start | end | isAllDay | colorHex;

    static Field eventField(const std::string& name) {
        static const std::pair<const char*, Field> fields[] = {{"id", id},
                                                               {"title", title},
                                                               {"start", start},
                                                               {"end", end},
                                                               {"isAllDay", isAllDay},
                                                               {"colorHex", colorHex},
                                                               {"location", location},
                                                               {"meetingURL", meetingURL}};
        for (const auto& [text, field] : fields)
            if (name == text) return field;
        return unknown;
    }

    std::optional<QDateTime> date() const {
        const auto msecs = Rfc3339::parse(*string_);
        // A time spec, not a zone object: cheap for the thousands of dates of a large snapshot.
        if (!msecs) return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
    }
    QString text() const { return QString::fromUtf8(string_->data(), qsizetype(string_->size())); }

    // Any value that is neither object nor array ends up here. What it may be depends on the
    // innermost open place: the events list takes no plain values, and the links list takes
    // strings only.
    bool scalar(Kind kind) {
        if (skipDepth_ > 0) return true;
        if (!sawRoot_) return false; // the top level must be an object
        switch (places_.back()) {
        case Place::top:
            return topValue(kind);
        case Place::events:
            return false;
        case Place::event:
            return eventValue(kind);
        case Place::links:
            if (kind != Kind::string) return false;
            snapshot_.links->append(text());
            return true;
        }
        return false;
    }

    bool topValue(Kind kind) {
        if (key_ == "version") {
            if (kind != Kind::integer) return false;
            // Any integer is stored; result() turns away those other than 1 once the parse is
            // done.
            version_ = integer_;
        } else if (key_ == "generatedAt") {
            if (kind != Kind::string) return false;
            generatedAt_ = date();
            if (!generatedAt_) return false;
        } else if (key_ == "events") {
            return false;
        } else if (key_ == "links") {
            if (kind != Kind::null) return false;
            // An explicit null means the same as leaving the key out.
            snapshot_.links.reset();
        }
        // Unknown keys fall through to here and are ignored, so additional top-level fields do not
        // break the reading.
        return true;
    }

    bool eventValue(Kind kind) {
        const Field field = eventField(key_);
        // The bit is set before the value is checked, which does no harm: a wrong value ends the
        // parse, and the event is never stored.
        seen_ |= field;
        switch (field) {
        case unknown:
            return true;
        case id:
        case title:
        case colorHex:
            if (kind != Kind::string) return false;
            (field == id ? event_.id : field == title ? event_.title : event_.colorHex) = text();
            return true;
        case start:
        case end: {
            if (kind != Kind::string) return false;
            const auto moment = date();
            if (!moment) return false;
            (field == start ? event_.start : event_.end) = *moment;
            return true;
        }
        case isAllDay:
            if (kind != Kind::boolean) return false;
            event_.isAllDay = bool_;
            return true;
        case location:
            if (kind == Kind::null) {
                event_.location.reset();
                return true;
            }
            if (kind != Kind::string) return false;
            event_.location = text();
            return true;
        case meetingURL: {
            if (kind == Kind::null) {
                event_.meetingURL.reset();
                return true;
            }
            if (kind != Kind::string) return false;
            const QUrl url(text(), QUrl::StrictMode);
            // Null is the way to say there is no meeting. An empty or malformed address refuses
            // the snapshot rather than just losing the link.
            if (url.isEmpty() || !url.isValid()) return false;
            event_.meetingURL = url;
            return true;
        }
        }
        return false;
    }

    AgendaSnapshot snapshot_;
    AgendaSnapshot::Event event_;
    unsigned seen_ = 0;
    std::optional<qint64> version_;
    std::optional<QDateTime> generatedAt_;
    bool sawRoot_ = false;
    bool sawEvents_ = false;
    // The innermost open place is last. Skipped values are not entered here but counted in
    // skipDepth_.
    std::vector<Place> places_;
    static constexpr int maxDepth = 512;
    int depth_ = 0;
    int skipDepth_ = 0;
    std::string key_;
    bool bool_ = false;
    qint64 integer_ = 0;
    const string_t* string_ = nullptr;
};

} // namespace

QString AgendaSnapshot::TooLarge::description() const {
    return QStringLiteral("retrato com %1 bytes, acima do teto").arg(bytes);
}

QString AgendaSnapshot::folder() {
    return Paths::dataHome() + QStringLiteral("/Kuvo/Agenda");
}

QString AgendaSnapshot::filePath() {
    return folder() + QStringLiteral("/agenda-snapshot.json");
}

std::optional<AgendaSnapshot> AgendaSnapshot::decode(std::string_view bytes) {
    // The parser keeps its own stack and rejects invalid UTF-8, so deep nesting and bad text only fail.
    SnapshotSax reader;
    // False covers bad syntax, text after the root object and any refusal by the reader alike; its
    // half-filled state is then dropped.
    if (!SnapshotJson::sax_parse(bytes.begin(), bytes.end(), &reader)) return std::nullopt;
    return reader.result();
}

// The range includes its start but not its end. A snapshot generated on the 3rd at 14:00 covers
// from the 3rd at 00:00 until just before the 5th at 00:00, so yesterday's file still serves
// today.
bool AgendaSnapshot::covers(const QDateTime& now, const QTimeZone& zone) const {
    const QDate day = generatedAt.toTimeZone(zone).date();
    const QDateTime dayStart = day.startOfDay(zone);
    const QDateTime windowEnd = day.addDays(2).startOfDay(zone);
    if (!dayStart.isValid() || !windowEnd.isValid()) return false;
    return dayStart <= now && now < windowEnd;
}

std::optional<QColor> AgendaSnapshot::color(const QString& hex) {
    qsizetype first = 0, last = hex.size();
    while (first < last && (hex[first] == u' ' || hex[first] == u'\t'))
        ++first;
    while (last > first && (hex[last - 1] == u' ' || hex[last - 1] == u'\t'))
        --last;
    // first moves past the "#", so the length test and the sign test below both look at the digits
    // alone.
    if (first < last && hex[first] == u'#') ++first;
    if (last - first != 6) return std::nullopt;
    quint32 value = 0;
    for (qsizetype i = first; i < last; ++i) {
        const char16_t c = hex[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c == u'+' && i == first)
            digit = 0; // a sign in front of five digits
        if (digit < 0) return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    // For "#3499ff" the value is 0x3499ff, which splits into red 52, green 153 and blue 255.
    return QColor::fromRgb((value >> 16) & 255, (value >> 8) & 255, value & 255);
}

} // namespace kuvo
