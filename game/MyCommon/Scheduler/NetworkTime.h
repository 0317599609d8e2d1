#pragma once
#include <chrono>
#include <optional>
#include <string_view>

namespace Common {

// The current date and time as told by the "Date" header of a web server's reply. The server is the
// setting "net.time_url"; nothing but a plain GET is sent to it (no credentials).
class NetworkTime {
  public:
    // An instant (UTC based); show it with the local time zone as any other instant.
    using DateTime = std::chrono::sys_seconds;
    // The answer when the time cannot be had: 1 January of year 1, midnight.
    static constexpr DateTime MinValue{
        std::chrono::sys_days{std::chrono::year{1} / std::chrono::January / 1}};

    // Blocks for up to 3 seconds. A reply without a "Date" header gives MinValue silently; a failed request
    // or an unreadable date gives MinValue and an error line.
    static DateTime GetNetworkTime();
    // The three HTTP date forms: "Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT" and
    // "Sun Nov  6 08:49:37 1994".
    static std::optional<DateTime> ParseHttpDate(std::string_view text);
};

}  // namespace Common
