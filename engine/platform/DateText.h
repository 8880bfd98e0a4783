#pragma once
// The culture-invariant date text of a local date-time: "MM/dd/yyyy HH:mm:ss"
// (24-hour clock). Dates stored in the player record are written and read back
// in this form on every device, whatever the device's language.

#include <string>
#include <string_view>

#include "engine/platform/DateTime.h"

namespace engine {

class DateText {
public:
    DateText() = delete;

    // "MM/dd/yyyy HH:mm:ss", for example "03/07/2026 09:05:00".
    static std::string Format(const DateTime& value);

    // Reads a date text leniently: surrounding white space; month, day, hour,
    // minute and second with one or two digits; a four-digit year; the time
    // optional (midnight) and its seconds optional. Also reads "yyyy-MM-dd"
    // and "yyyy-MM-ddTHH:mm:ss". Rejects any other text, the empty text, and
    // fields out of range (month 13, February 30, hour 24 ...). out is left
    // unchanged when the text is rejected.
    static bool Parse(std::string_view text, DateTime& out);
};

}  // namespace engine
