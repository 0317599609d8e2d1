/*
 * Asks a web server for the time by reading the Date header of its reply, and turns that text into
 * a UTC instant. GetNetworkTime makes the blocking request and maps its failures to MinValue;
 * ParseHttpDate does the text work without touching the network. It tells the three layouts apart
 * by their number of tokens, then puts them through one shared set of range checks. The tokens are
 * views into the header text, which has to outlive them.
 */
#include "MyCommon/Scheduler/NetworkTime.h"

#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "MyCommon/Logger/CLogger.h"
#include "engine/app/Settings.h"
#include "engine/net/HttpClient.h"

namespace Common {
namespace {

// Runs of separators give no empty tokens: "Sun, 06" splits into "Sun" and "06". The loop goes one
// step past the end so that the last token is stored too.
std::vector<std::string_view> Split(std::string_view s, std::string_view separators) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || separators.find(s[i]) != std::string_view::npos) {
            if (i > start) out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

bool Number(std::string_view s, int& out, std::size_t minDigits, std::size_t maxDigits) {
    if (s.size() < minDigits || s.size() > maxDigits) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The token must be used up to its end: "6x" reads as 6 but stops early and fails.
    return ec == std::errc() && end == s.data() + s.size();
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int Month(std::string_view s) {
    static constexpr std::string_view names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (SameText(s, names[i])) return i + 1;
    return 0;
}

void Report(const std::string& url, const std::string& why) {
    CLogger::LogError("从" + url + " 获取网络时间错误：" + why);
}

}  // namespace

std::optional<NetworkTime::DateTime> NetworkTime::ParseHttpDate(std::string_view text) {
    std::vector<std::string_view> t = Split(text, " ,");
    std::string_view day, month, year, clock;
    bool twoDigitYear = false;
    if (t.size() == 6 && SameText(t[5], "GMT")) {
        // The weekday in the first token is not compared with the date.
        day = t[1], month = t[2], year = t[3], clock = t[4];
    } else if (t.size() == 4 && SameText(t[3], "GMT")) {
        // The dashes are no separators in the first split, so "06-Nov-94" arrives as one token and
        // this form has four.
        std::vector<std::string_view> d = Split(t[1], "-");
        if (d.size() != 3) return std::nullopt;
        day = d[0], month = d[1], year = d[2], clock = t[2];
        twoDigitYear = true;
    } else if (t.size() == 5) {
        // The double space before a one-digit day vanishes in the split, so the count stays five.
        // This form names no zone and is taken as UTC.
        month = t[1], day = t[2], clock = t[3], year = t[4];
    } else {
        return std::nullopt;
    }
    std::vector<std::string_view> hms = Split(clock, ":");
    int d = 0, y = 0, h = 0, mi = 0, s = 0;
    int m = Month(month);
    if (m == 0 || hms.size() != 3 || !Number(day, d, 1, 2) || !Number(hms[0], h, 2, 2) ||
        !Number(hms[1], mi, 2, 2) || !Number(hms[2], s, 2, 2))
        return std::nullopt;
    if (twoDigitYear) {
        if (!Number(year, y, 2, 2)) return std::nullopt;
        // 94 becomes 1994 and 69 becomes 2069.
        y += y < 70 ? 2000 : 1900;
    } else if (!Number(year, y, 4, 4)) {
        return std::nullopt;
    }
    // A leap second written as 60 is refused as well.
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                    std::chrono::day{static_cast<unsigned>(d)}};
    // Catches days the month does not have, such as 31 April or 29 February outside a leap year.
    if (!ymd.ok()) return std::nullopt;
    return DateTime{std::chrono::sys_days{ymd}} + std::chrono::hours{h} + std::chrono::minutes{mi} +
           std::chrono::seconds{s};
}

NetworkTime::DateTime NetworkTime::GetNetworkTime() {
    const std::string url = engine::Settings::GetString("net.time_url");
    if (url.empty()) {
        Report(url, "no time source is set (net.time_url)");
        return MinValue;
    }
    engine::HttpRequest request = engine::HttpRequest::Get(url);
    request.timeoutSeconds = 3;
    engine::HttpResponse reply = engine::HttpClient::SendBlocking(request);
    if (!reply.ok()) {
        Report(url, reply.error);
        return MinValue;
    }
    const std::string* date = reply.FindHeader("Date");
    if (!date) return MinValue;
    if (auto parsed = ParseHttpDate(*date)) return *parsed;
    Report(url, "the Date header \"" + *date + "\" is not an HTTP date");
    return MinValue;
}

}  // namespace Common
