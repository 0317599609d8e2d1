/*
 * Turns argv into an Options through a CLI11 app that lives for one call. Options are bound by
 * reference to the caller's fields, and the text of each value passes a check that words its own
 * refusal; flags that depend on or rule out one another are tied through the option handles. The
 * parse then either lets the run go on or prints the help or an error and gives an exit code.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Kept apart from the 1 that main returns for a refused or failed run, so a script can tell a
// mistyped flag from a failure.
constexpr int kUsageError = 2;

// CLI11's own checks print their numeric limits in full; these say in words what was expected.
CLI::Validator WholeNumber(long long min, long long max) {
    // The maximum of long marks a missing upper limit: 0 with that maximum reads "a whole number
    // of 0 or more", while 1 and 1000 read "a whole number from 1 to 1000".
    std::string want = max == std::numeric_limits<long>::max()
                           ? "a whole number of " + std::to_string(min) + " or more"
                           : "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    // Captured by copy, since the check runs during the parse, when min, max and want are gone.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long v = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // from_chars takes no leading space or plus sign and stops at the first character it
            // cannot use, so the end test refuses "12x", which gives 12 with the x left over. A
            // number too large for long long comes back as an error in ec.
            if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
                return "'" + text + "' is not " + want;
            return {};
        },
        "");
}

CLI::Validator Seconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            // For an empty text strtod leaves end on the terminator, so that case needs its own
            // test. It also accepts "nan" and "inf", which isfinite refuses; "1e3" passes as 1000.
            if (text.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || v > Options::kMaxSeconds)
                return "'" + text + "' is not a number of seconds from 0 to " +
                       std::to_string(static_cast<long long>(Options::kMaxSeconds));
            return {};
        },
        "");
}

CLI::Validator NotEmpty(const char* what) {
    return CLI::Validator(
        [what](std::string& text) -> std::string {
            return text.empty() ? std::string("an empty value is not a ") + what : std::string();
        },
        "");
}

// `zh` is short for Simplified Chinese, the only Chinese the string tables hold.
CLI::Validator Language() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text == "zh") text = "zh-Hans";
            if (text == "en" || text == "zh-Hans") return {};
            return "'" + text + "' is not a language of the game: use en, zh or zh-Hans";
        },
        "");
}

CLI::Validator Demo() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text == "ui" || text == "board") return {};
            return "'" + text + "' is not a demonstration: use ui or board";
        },
        "");
}

}  // namespace

std::optional<int> CommandLine::Parse(int argc, const char* const* argv, Options& o) {
    CLI::App app("Zorbel, a coin-drop board game. With no flags it opens its window and plays.", "zorbel");
    app.get_formatter()->column_width(28);
    // The frames field is a long, so this is the largest count it can hold, and the value
    // WholeNumber words as having no upper limit.
    const long kMany = std::numeric_limits<long>::max();

    app.add_flag("--headless", o.headless,
                 "No window and no sound device; stops after 60 frames unless told");
    auto* frames = app.add_option("--frames", o.frames, "Stop after N frames")
                       ->type_name("N")
                       ->check(WholeNumber(0, kMany));
    auto* seconds =
        app.add_option("--seconds", o.seconds, "Stop after S seconds (of game time when headless), at most 1000000")
            ->type_name("S")
            ->check(Seconds());
    // main casts the seed to 32 bits, so the top is 4294967295; the wider field holds that and
    // still keeps -1 for a seed not given.
    app.add_option("--seed", o.seed, "Seed the game's random numbers, so a run can be repeated")
        ->type_name("N")
        ->check(WholeNumber(0, std::numeric_limits<std::uint32_t>::max()));
    // Empty means not given in Options, so an empty value is refused here instead of passing for a
    // missing flag.
    app.add_option("--screenshot", o.screenshot, "Write the last frame to FILE as a PNG")
        ->type_name("FILE")
        ->check(NotEmpty("file name"));
    app.add_option("--data-dir", o.dataDir,
                   "Where saves and logs go (its parent must exist); default $XDG_DATA_HOME/zorbel, "
                   "else ~/.local/share/zorbel")
        ->type_name("DIR")
        ->check(NotEmpty("folder"));
    app.add_option("--locale", o.locale,
                   "The language of this run: en, or zh (zh-Hans) for Simplified Chinese")
        ->type_name("en|zh|zh-Hans")
        ->check(Language());
    app.add_option("--settings", o.settings, "Read settings from this JSON file (see docs/SETTINGS.md)")
        ->type_name("FILE")
        ->check(NotEmpty("file name"));
    app.add_option("--content", o.content,
                   "Where the game's content is; default content/ beside the executable, else "
                   "../share/zorbel from it")
        ->type_name("DIR")
        ->check(NotEmpty("folder"));
    // main creates the autoplayer only when there is no demonstration, so the two flags exclude
    // each other below.
    auto* demo = app.add_option("--demo", o.demo, "Show a demonstration instead of the game: ui or board")
                     ->type_name("ui|board")
                     ->check(Demo());
    // The top of 1000000000 fits the 32-bit fields into which main casts the plays and coins.
    auto* autoplay = app.add_option("--autoplay", o.autoplay,
                                    "Play N plays by itself and print one line per play; ends when they have")
                         ->type_name("N")
                         ->check(WholeNumber(1, 1'000'000'000));
    app.add_option("--coins", o.coins, "Coins each autoplay play drops (default 1)")
        ->type_name("K")
        ->check(WholeNumber(1, 1'000'000'000))
        ->needs(autoplay);
    app.add_option("--buy-runes", o.buyRunes,
                   "Before the first autoplay play, buy up to N chests in the shop and a coin for each play "
                   "the stock lacks, open the chests and keep their runes, all through the windows, and buy "
                   "a coin in the shop whenever the stock runs out while the money lasts; without it "
                   "autoplay fills the empty slots itself")
        ->type_name("N")
        ->check(WholeNumber(1, 1000))
        ->needs(autoplay);
    app.add_flag("--player-policy", o.playerPolicy,
                 "Between plays, autoplay runs the shop as a player would for the whole run: opens chests "
                 "while the board has room and keeps their runes, buys the cheapest useful chest or upgrade "
                 "it can afford, and drags its strongest runes into the best free slots")
        ->needs(autoplay);
    app.add_flag("--videos", o.videos,
                 "When the stock runs out, autoplay answers yes to the video offer and watches it to the end "
                 "(without it, autoplay waits in game time for the refill's next coin)")
        ->needs(autoplay);
    app.add_option("--redeem", o.redeem,
                   "Before the first play, autoplay redeems this gift code and prints what it brought")
        ->type_name("CODE")
        ->check(NotEmpty("gift code"))
        ->needs(autoplay);
    // Autoplay ends on its own when its plays are done; a frame or time limit would cut it short unseen.
    autoplay->excludes(frames)->excludes(seconds)->excludes(demo);
    frames->excludes(seconds);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so its handler has to stand first, or asking for
        // help would end as a usage error.
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "zorbel: %s\nRun zorbel --help for the flags.\n", e.what());
        return kUsageError;
    }
    return std::nullopt;
}
