// libFuzzer target: any bytes read as an agenda snapshot, and any text read as a date-time. The decoder
// never crashes, gives only events with valid dates and a version of 1; a date-time that reads, written
// back in UTC and read again, is the same moment to the second.

#include "Features/Notch/Agenda/AgendaSnapshot.h"
#include "Features/Notch/Agenda/Rfc3339.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace kuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto snapshot = AgendaSnapshot::decode(bytes)) {
        if (snapshot->version != 1 || !snapshot->generatedAt.isValid()) std::abort();
        for (const auto& event : snapshot->events) {
            if (!event.start.isValid() || !event.end.isValid()) std::abort();
            if (event.meetingURL && !event.meetingURL->isValid()) std::abort();
            (void)AgendaSnapshot::color(event.colorHex);
        }
    }
    if (const auto msecs = Rfc3339::parse(bytes)) {
        const QByteArray written = Rfc3339::formatUtc(*msecs).toLatin1();
        const auto again = Rfc3339::parse(std::string_view(written.constData(), std::size_t(written.size())));
        // Offsets can carry a moment outside years 0000-9999, which the UTC form cannot write.
        const qint64 floor = *msecs - ((*msecs % 1000) + 1000) % 1000;
        if (written.size() == 20 && (!again || *again != floor)) std::abort();
    }
    return 0;
}
