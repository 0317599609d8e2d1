/*
 * Fills texts such as "{0} of {1,5}" from a list of strings. Parse is the single reader of the
 * syntax: it walks the format once and hands literal runs and items to callbacks. FormatComposite
 * uses them to build text and FormatPlaceholders to collect indices, so both accept the same
 * syntax. Each works on local results and writes its output only on success.
 */
#include "engine/localization/CompositeFormat.h"

#include <functional>

namespace engine {
namespace {

constexpr int kLimit = 1000000;  // the largest index or width accepted

// Counts the UTF-8 bytes that are not continuation bytes (10xxxxxx), so a two-byte letter such as
// é counts as one. Padding would otherwise come out short for non-ASCII text.
std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// One parsed placeholder: "{1,-8}" gives index 1, width 8 and left true.
struct Item {
    int index = 0;
    int width = 0;
    bool left = false;
};

// Walks the format, handing out literal runs and items; false (with why) when malformed.
bool Parse(std::string_view f, const std::function<void(std::string_view)>& literal,
           const std::function<bool(const Item&)>& item, std::string& why) {
    std::size_t i = 0, n = f.size();
    // Needs at least one digit and leaves i just past the last one. This and blanks() move the
    // same i as the main loop.
    auto digits = [&](int& value) {
        if (i >= n || f[i] < '0' || f[i] > '9') return false;
        value = 0;
        while (i < n && f[i] >= '0' && f[i] <= '9') {
            value = value * 10 + (f[i] - '0');
            // Testing after each digit stops long numbers well before int could overflow.
            if (value >= kLimit) return false;
            ++i;
        }
        return true;
    };
    auto blanks = [&] {
        while (i < n && f[i] == ' ') ++i;
    };
    while (i < n) {
        // Everything up to the next brace is one literal run; when no brace is left, the run
        // reaches the end.
        std::size_t run = f.find_first_of("{}", i);
        if (run == std::string_view::npos) run = n;
        if (run > i) literal(f.substr(i, run - i));
        i = run;
        if (i >= n) break;
        if (f[i] == '}') {
            // A doubled brace stands for one literal brace, so "{{0}}" comes out as "{0}" and uses
            // no argument.
            if (i + 1 < n && f[i + 1] == '}') {
                literal("}");
                i += 2;
                continue;
            }
            why = "a '}' without its '{' at " + std::to_string(i);
            return false;
        }
        if (i + 1 < n && f[i + 1] == '{') {
            literal("{");
            i += 2;
            continue;
        }
        std::size_t start = i++;
        Item it;
        if (!digits(it.index)) {
            why = "no argument index after the '{' at " + std::to_string(start);
            return false;
        }
        blanks();
        if (i < n && f[i] == ',') {
            ++i;
            blanks();
            if (i < n && f[i] == '-') {
                it.left = true;
                ++i;
            }
            if (!digits(it.width)) {
                why = "no alignment after the ',' in the item at " + std::to_string(start);
                return false;
            }
            blanks();
        }
        if (i < n && f[i] == ':') {
            // A format part has no effect on text; it runs to the closing brace.
            while (i < n && f[i] != '}') {
                if (f[i] == '{') {
                    why = "a '{' inside the item at " + std::to_string(start);
                    return false;
                }
                ++i;
            }
        }
        if (i >= n || f[i] != '}') {
            why = "the item at " + std::to_string(start) + " is not closed";
            return false;
        }
        ++i;
        // The callback returns false to reject an index it has no argument for, and that ends the
        // parse.
        if (!item(it)) {
            why = "the item at " + std::to_string(start) + " asks for argument " + std::to_string(it.index);
            return false;
        }
    }
    return true;
}

}  // namespace

bool FormatComposite(std::string_view format, const std::vector<std::string>& args, std::string& out,
                     std::string* error) {
    std::string result, why;
    bool ok = Parse(
        format, [&](std::string_view s) { result += s; },
        [&](const Item& it) {
            if (static_cast<std::size_t>(it.index) >= args.size()) return false;
            const std::string& a = args[static_cast<std::size_t>(it.index)];
            std::size_t len = CodePoints(a);
            // Width is a minimum, so longer arguments are never cut. For "ab" in "{0,5}", three
            // spaces go in front; in "{0,-5}" they follow.
            std::string pad = len < static_cast<std::size_t>(it.width)
                                  ? std::string(static_cast<std::size_t>(it.width) - len, ' ')
                                  : std::string();
            result += it.left ? a + pad : pad + a;
            return true;
        },
        why);
    if (!ok) {
        if (error) *error = why;
        return false;
    }
    out = std::move(result);
    return true;
}

// Indices come in order of appearance with repeats kept: "{1} {0} {1}" gives 1, 0, 1. No argument
// list is needed, so any index that parses is accepted.
bool FormatPlaceholders(std::string_view format, std::vector<int>& indices, std::string* error) {
    std::vector<int> found;
    std::string why;
    bool ok = Parse(
        format, [](std::string_view) {},
        [&](const Item& it) {
            found.push_back(it.index);
            return true;
        },
        why);
    if (!ok) {
        if (error) *error = why;
        return false;
    }
    indices = std::move(found);
    return true;
}

}  // namespace engine
