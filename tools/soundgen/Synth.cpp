/*
 * Turns a JSON description of a sound into mono samples and packs samples into a 16-bit WAV.
 * Render reads the instruments, gathers the entries of "notes" and "tracks" into one list of
 * notes, and adds each note into a shared mix of doubles. The echo then works on the whole mix,
 * and the loudest sample sets the final scale. Each note takes the next seed, so inserting one
 * changes the noise and jitter of those after it. Field checks throw a DescriptionError that names
 * the field.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace soundgen {
namespace {

using nlohmann::json;
constexpr double kTwoPi = 6.283185307179586;
// Envelope tails run this many release time constants (about -52 dB), then fade out in 5 ms.
constexpr double kReleaseSpan = 6.0;
// Seconds. The end of a one-shot sound uses the same fade.
constexpr double kEdgeFade = 0.005;

[[noreturn]] void Fail(const std::string& field, const std::string& why) { throw DescriptionError(field + ": " + why); }

// The fallback is returned without a range check. Callers use that to mark a missing field with a
// value outside the range, such as 0 for bpm or -1 for cutoffEnd.
double Num(const json& j, const std::string& key, double fallback, double lo, double hi, const std::string& where) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_number()) Fail(where + key, "must be a number");
    double d = v.get<double>();
    // Written as a negation so that a NaN, which fails both comparisons, is refused too.
    if (!(d >= lo && d <= hi)) {
        std::ostringstream s;
        s << "must lie in [" << lo << ", " << hi << "], is " << d;
        Fail(where + key, s.str());
    }
    return d;
}

std::string Str(const json& j, const std::string& key, const std::string& fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_string()) Fail(where + key, "must be a string");
    return j.at(key).get<std::string>();
}

struct Instrument {
    std::string wave = "sine";
    std::vector<std::pair<double, double>> partials{{1.0, 1.0}};  // frequency ratio, amplitude
    // Times are in seconds and sustain is a level from 0 to 1. Decay and release are time
    // constants: after one of them the distance still to fall is down to about 37%.
    double attack = 0.005, decay = 0.2, sustain = 0, release = 0.1;
    double glide = 0, glideTime = 0.05;        // semitones above the pitch at the start, easing away
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    double jitter = 0, jitterRate = 10;        // random pitch wander, semitones
    std::string filter = "none";
    // In Hz. A cutoffEnd of -1 means that the cutoff does not move. A q of 0.707 gives a lowpass
    // or highpass without a bump at the cutoff.
    double cutoff = 20000, cutoffEnd = -1, q = 0.707;
    double gain = 1;
};

// The text in where ends with a dot, so a field name can be added to it directly, as in
// "instruments.bell.q". Missing fields keep the struct's defaults.
Instrument ParseInstrument(const json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "must be an object");
    Instrument in;
    in.wave = Str(j, "wave", in.wave, where);
    if (in.wave != "sine" && in.wave != "triangle" && in.wave != "saw" && in.wave != "square" && in.wave != "noise")
        Fail(where + "wave", "unknown wave '" + in.wave + "'");
    if (j.contains("partials")) {
        const json& p = j.at("partials");
        if (!p.is_array() || p.empty()) Fail(where + "partials", "must be a non-empty list of [ratio, amplitude]");
        // A given list replaces the default partial instead of adding to it.
        in.partials.clear();
        for (std::size_t i = 0; i < p.size(); ++i) {
            const json& e = p[i];
            if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number())
                Fail(where + "partials[" + std::to_string(i) + "]", "must be [ratio, amplitude]");
            double ratio = e[0].get<double>(), amp = e[1].get<double>();
            if (!(ratio > 0 && ratio <= 32) || !(amp >= 0 && amp <= 1))
                Fail(where + "partials[" + std::to_string(i) + "]", "ratio in (0, 32], amplitude in [0, 1]");
            in.partials.emplace_back(ratio, amp);
        }
    }
    in.attack = Num(j, "attack", in.attack, 0, 10, where);
    in.decay = Num(j, "decay", in.decay, 0, 30, where);
    in.sustain = Num(j, "sustain", in.sustain, 0, 1, where);
    // The lower bounds of release and glideTime keep later divisions away from zero. Attack and
    // decay may be 0 because Envelope treats those cases apart.
    in.release = Num(j, "release", in.release, 0.001, 10, where);
    in.glide = Num(j, "glide", in.glide, -48, 48, where);
    in.glideTime = Num(j, "glideTime", in.glideTime, 0.001, 10, where);
    in.vibratoRate = Num(j, "vibratoRate", in.vibratoRate, 0, 30, where);
    in.vibratoDepth = Num(j, "vibratoDepth", in.vibratoDepth, 0, 2, where);
    in.jitter = Num(j, "jitter", in.jitter, 0, 24, where);
    in.jitterRate = Num(j, "jitterRate", in.jitterRate, 0.1, 200, where);
    in.filter = Str(j, "filter", in.filter, where);
    if (in.filter != "none" && in.filter != "lowpass" && in.filter != "highpass" && in.filter != "bandpass")
        Fail(where + "filter", "unknown filter '" + in.filter + "'");
    in.cutoff = Num(j, "cutoff", in.cutoff, 20, 20000, where);
    in.cutoffEnd = Num(j, "cutoffEnd", -1, 20, 20000, where);
    in.q = Num(j, "q", in.q, 0.1, 30, where);
    in.gain = Num(j, "gain", in.gain, 0, 4, where);
    return in;
}

struct Note {
    // Points into the instrument map in Render, which must stay alive until the notes are
    // rendered.
    const Instrument* instrument;
    double at;    // seconds
    double gate;  // seconds held
    // In Hz, one for each note of a chord.
    std::vector<double> frequencies;
    double gain;
    std::uint32_t seed;
};

// Deterministic noise, so a build makes the same bytes every time.
struct Rng {
    std::uint32_t s;
    // The shifts and xors below turn zero into zero for ever, so a zero seed is replaced.
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    double Next() {  // [-1, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The state is never zero, so it runs from 1 to 4294967295 and the result lies strictly
        // between -1 and 1.
        return s / 2147483648.0 - 1.0;
    }
};

// Smoothly wandering value in [-1, 1] for pitch jitter.
struct Wander {
    // Must stay declared before a and b: members are initialised in this order, and those two draw
    // their first values from it.
    Rng rng;
    double a, b, t = 0;
    explicit Wander(std::uint32_t seed) : rng(seed), a(rng.Next()), b(rng.Next()) {}
    // Here dt counts in random points, not seconds. At a jitterRate of 10 the caller passes 10 /
    // rate, so a new point is drawn ten times a second.
    double Step(double dt) {
        t += dt;
        while (t >= 1) {
            t -= 1;
            a = b;
            b = rng.Next();
        }
        // Half a cosine runs k from 0 through 0.5 to 1 and is flat at both ends, so the curve
        // passes from one point to the next without a kink.
        double k = (1 - std::cos(t * 3.141592653589793)) / 2;
        return a + (b - a) * k;
    }
};

// A two-pole filter that remembers its last two inputs and outputs. Set changes the coefficients
// and leaves that memory alone, so the cutoff can move in the middle of a note. Before the first
// Set it passes its input through unchanged.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Set(const std::string& type, double cutoff, double q, double rate) {
        // The cutoff is held below half the sample rate, where the formulas stop making sense: at
        // 8000 samples a second it goes no higher than 3600 Hz.
        double w = kTwoPi * std::min(cutoff, rate * 0.45) / rate;
        double cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        if (type == "lowpass") {
            b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2;
        } else if (type == "highpass") {
            b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2;
        } else {  // bandpass, unit gain at the centre
            b0 = alpha; b1 = 0; b2 = -alpha;
        }
        a1 = -2 * cw;
        a2 = 1 - alpha;
        // Dividing by a0 once here spares Run a division for each sample.
        b0 /= a0; b1 /= a0; b2 /= a0; a1 /= a0; a2 /= a0;
    }
    double Run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values move first; the other way round, x2 and y2 would get the new sample.
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

// The level at t seconds into a note held for gate seconds: a straight rise, an exponential fall
// towards sustain, then the release. The release starts from the level reached at the gate. With
// an attack of 0.1 and a gate of 0.05 that is 0.5, so a short note ends without a jump.
double Envelope(const Instrument& in, double t, double gate) {
    auto held = [&](double u) {
        if (u < in.attack) return u / in.attack;
        double d = u - in.attack;
        // A zero decay drops straight to sustain and avoids dividing by zero.
        if (in.decay <= 0) return in.sustain;
        return in.sustain + (1 - in.sustain) * std::exp(-d / in.decay);
    };
    if (t < gate) return held(t);
    return held(gate) * std::exp(-(t - gate) / in.release);
}

// The phase counts cycles, not radians, and its whole part is dropped. Sine, triangle and saw
// start at 0, while the square starts at 1.
double Wave(const std::string& wave, double phase) {
    double x = phase - std::floor(phase);
    if (wave == "sine") return std::sin(kTwoPi * x);
    if (wave == "triangle") {
        double y = x + 0.25;  // starts at zero, rising
        y -= std::floor(y);
        return y < 0.5 ? 4 * y - 1 : 3 - 4 * y;
    }
    if (wave == "saw") {
        // Half a cycle of shift puts the saw's jump from 1 to -1 in the middle of the cycle, away
        // from the note's start.
        double y = x + 0.5;
        return 2 * (y - std::floor(y)) - 1;
    }
    return x < 0.5 ? 1.0 : -1.0;  // square
}

// Adds one note to out, without clearing or scaling what other notes have left there. The order
// for each sample is pitch bend, wave, filter, envelope and gain.
void RenderNote(const Note& n, int rate, bool loop, std::vector<double>& out) {
    const Instrument& in = *n.instrument;
    // The note sounds on after its gate: a gate of 0.5 and a release of 0.1 give 1.1 seconds.
    double span = n.gate + kReleaseSpan * in.release;
    auto count = static_cast<std::int64_t>(std::ceil(span * rate));
    auto start = static_cast<std::int64_t>(std::llround(n.at * rate));
    auto total = static_cast<std::int64_t>(out.size());
    // One running phase for each pair of frequency and partial, so a chord of two with three
    // partials needs six. Adding up phases, instead of computing them from t, keeps the wave
    // unbroken while the pitch bends.
    std::vector<double> phases(n.frequencies.size() * in.partials.size(), 0.0);
    Rng noise(n.seed);
    // A seed of its own keeps the wander from repeating the draws of the noise.
    Wander wander(n.seed * 2654435761u + 1);
    Biquad filter;
    double ampSum = 0;
    for (auto& p : in.partials) ampSum += p.second;
    // Partials may all have amplitude 0. Such a note adds nothing, and leaving here avoids
    // dividing by zero below.
    if (ampSum <= 0) return;
    // Keeps chords from growing too loud: four notes are each scaled by 0.5.
    double chordScale = 1.0 / std::sqrt(static_cast<double>(n.frequencies.size()));
    double dt = 1.0 / rate;
    bool bends = in.glide != 0 || in.vibratoDepth > 0 || in.jitter > 0;
    for (std::int64_t i = 0; i < count; ++i) {
        double t = i * dt;
        // Coefficients are renewed every 32 samples to save work. Sample 0 is among them, so the
        // filter is set before its first use.
        if (in.filter != "none" && i % 32 == 0) {
            double c = in.cutoff;
            // The cutoff moves by equal ratios in equal times: from 8000 to 500 Hz it stands at
            // 2000 halfway through.
            if (in.cutoffEnd > 0) c = in.cutoff * std::pow(in.cutoffEnd / in.cutoff, std::min(1.0, t / span));
            filter.Set(in.filter, c, in.q, rate);
        }
        double bend = 1;
        if (bends) {
            // A glide of 12 starts an octave above the pitch and is down to about 4.4 semitones
            // after one glideTime.
            double semis = in.glide * std::exp(-t / in.glideTime);
            if (in.vibratoDepth > 0) semis += in.vibratoDepth * std::sin(kTwoPi * in.vibratoRate * t);
            if (in.jitter > 0) semis += in.jitter * wander.Step(in.jitterRate * dt);
            bend = std::pow(2.0, semis / 12.0);
        }
        double s = 0;
        if (in.wave == "noise") {
            // Noise has no pitch, so frequencies, partials and bends do not affect it.
            s = noise.Next();
        } else {
            std::size_t k = 0;
            for (double f : n.frequencies)
                for (auto& [ratio, amp] : in.partials) {
                    s += amp * Wave(in.wave, phases[k]);
                    // Moves on by the cycles that pass in one sample. The loops visit the pairs in
                    // the same order each time, which ties k to its pair.
                    phases[k] += f * ratio * bend * dt;
                    ++k;
                }
            s = s / ampSum * chordScale;
        }
        if (in.filter != "none") s = filter.Run(s);
        double env = Envelope(in, t, n.gate);
        double left = span - t;
        // The release has not quite reached zero at the end of the span, so the last 5 ms are
        // pulled down to it to avoid a click.
        if (left < kEdgeFade) env *= std::max(0.0, left / kEdgeFade);
        double v = s * env * in.gain * n.gain;
        std::int64_t at = start + i;
        // In a loop, a tail that runs past the end goes on at the start, so the seam is not heard
        // as a cut. In a one-shot the rest is dropped.
        if (loop) at %= total;
        else if (at >= total) break;
        out[static_cast<std::size_t>(at)] += v;
    }
}

// Parses "C4:1 E4+G4:0.5 r:2" into notes; durations in beats.
void ParseSequence(const std::string& seq, const std::string& where, double startBeat, double beatSeconds,
                   double legato, double transpose, double gain, const Instrument* in, std::uint32_t& seed,
                   std::vector<Note>& out, double& endBeat) {
    std::istringstream words(seq);
    std::string token;
    double beat = startBeat;
    while (words >> token) {
        auto colon = token.find(':');
        if (colon == std::string::npos) Fail(where, "token '" + token + "' needs ':beats'");
        std::string pitch = token.substr(0, colon);
        double beats = 0;
        try {
            beats = std::stod(token.substr(colon + 1));
        } catch (const std::exception&) {
            Fail(where, "token '" + token + "' has no beat count");
        }
        if (!(beats > 0 && beats <= 64)) Fail(where, "token '" + token + "' has a beat count outside (0, 64]");
        if (pitch != "r") {
            std::vector<double> freqs;
            std::size_t from = 0;
            // The condition includes the end of the text, so "C4+" yields an empty last name,
            // which NoteFrequency refuses. An empty pitch is refused the same way.
            while (from <= pitch.size()) {
                auto plus = pitch.find('+', from);
                std::string one = pitch.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                try {
                    // Transpose is in semitones, so 12 doubles the frequency.
                    freqs.push_back(NoteFrequency(one) * std::pow(2.0, transpose / 12.0));
                } catch (const DescriptionError& e) {
                    // Thrown again so that the message names the track's field as well as the bad
                    // note.
                    Fail(where, e.what());
                }
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
            // Legato shortens how long the note is held, not the step to the next one: at 120 bpm
            // one beat lasts 0.5 seconds, and 0.9 holds it for 0.45.
            out.push_back({in, beat * beatSeconds, beats * beatSeconds * legato, freqs, gain, ++seed});
        }
        // Rests move the time on as well, though they take no seed.
        beat += beats;
    }
    endBeat = beat;
}

// Adds decaying repeats of the mix to itself. A delay in beats takes precedence over one in
// seconds: half a beat at 120 bpm is 0.25 seconds.
void Echo(std::vector<double>& x, int rate, const json& j, double beatSeconds, bool loop) {
    double delay = j.contains("delayBeats") ? Num(j, "delayBeats", 0, 0.01, 16, "echo.") * beatSeconds
                                            : Num(j, "delay", 0.25, 0.01, 4, "echo.");
    if (j.contains("delayBeats") && beatSeconds <= 0) Fail("echo.delayBeats", "needs bpm");
    // Staying below 1 makes each repeat weaker than the one before.
    double feedback = Num(j, "feedback", 0.3, 0, 0.9, "echo.");
    double mix = Num(j, "mix", 0.2, 0, 1, "echo.");
    auto d = static_cast<std::size_t>(std::llround(delay * rate));
    std::size_t n = x.size();
    // With a delay of zero or one as long as the whole sound, the mix is left as it is.
    if (d == 0 || d >= n) return;
    std::vector<double> wet(n, 0.0);
    // A loop's echo carries over its end into its start: a second pass starts from the first one's tail.
    int passes = loop ? 2 : 1;
    for (int p = 0; p < passes; ++p)
        for (std::size_t i = 0; i < n; ++i) {
            // The sample d places back, wrapped round the end: with n = 10 and d = 3, i = 1 reads
            // 8. Adding n first keeps the unsigned subtraction from going below zero.
            std::size_t k = (i + n - d) % n;
            bool history = loop || i >= d;
            wet[i] = history ? x[k] + feedback * wet[k] : 0.0;
        }
    // Mixed in at the end, because the passes above need x without any echo in it.
    for (std::size_t i = 0; i < n; ++i) x[i] += mix * wet[i];
}

}  // namespace

// Counts semitones from A4 at 440 Hz, with the table giving each letter's distance from the A of
// its octave. "Bb3" is 2 - 1 - 12 = -11 semitones, about 233.08 Hz.
double NoteFrequency(const std::string& name) {
    static const std::map<char, int> steps{{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4}, {'G', -2}, {'A', 0}, {'B', 2}};
    if (name.size() < 2 || !steps.count(name[0])) throw DescriptionError("bad note '" + name + "'");
    int semis = steps.at(name[0]);
    std::size_t i = 1;
    if (name[i] == '#') ++semis, ++i;
    else if (name[i] == 'b') --semis, ++i;
    // Exactly one digit must be left. The length is tested first, so "C#" is refused before the
    // missing digit is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') throw DescriptionError("bad note '" + name + "'");
    int octave = name[i] - '0';
    return 440.0 * std::pow(2.0, (semis + 12 * (octave - 4)) / 12.0);
}

Rendered Render(const json& d) {
    if (!d.is_object()) Fail("(root)", "must be an object");
    Rendered r;
    r.sampleRate = static_cast<int>(Num(d, "sampleRate", 44100, 8000, 96000, ""));
    bool loop = d.value("loop", false);
    double bpm = Num(d, "bpm", 0, 20, 300, "");
    double beatSeconds = bpm > 0 ? 60.0 / bpm : 0;
    double length = 0;
    // When beats is given, length is not read: 16 beats at 120 bpm make 8 seconds.
    if (d.contains("beats")) {
        if (bpm <= 0) Fail("beats", "needs bpm");
        length = Num(d, "beats", 0, 1, 1024, "") * beatSeconds;
    } else {
        length = Num(d, "length", 0, 0.001, 300, "");
    }
    if (length <= 0) Fail("length", "give length (seconds) or bpm and beats");

    // Notes keep pointers to these entries. Elements of a std::map stay where they are, and the
    // map is complete before the first note is made.
    std::map<std::string, Instrument> instruments;
    if (d.contains("instruments")) {
        if (!d.at("instruments").is_object()) Fail("instruments", "must be an object of named instruments");
        for (auto& [name, j] : d.at("instruments").items())
            instruments[name] = ParseInstrument(j, "instruments." + name + ".");
    }
    auto find = [&](const json& j, const std::string& where) -> const Instrument* {
        std::string name = Str(j, "instrument", "", where);
        auto it = instruments.find(name);
        if (it == instruments.end()) Fail(where + "instrument", "no instrument '" + name + "'");
        return &it->second;
    };

    std::vector<Note> notes;
    // Shared by both kinds of note and raised before each use. From the largest value it wraps to
    // 0, which Rng accepts.
    std::uint32_t seed = static_cast<std::uint32_t>(Num(d, "seed", 1, 0, 4294967295.0, ""));
    if (d.contains("notes")) {
        const json& list = d.at("notes");
        if (!list.is_array()) Fail("notes", "must be a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string where = "notes[" + std::to_string(i) + "].";
            const json& j = list[i];
            if (!j.is_object()) Fail(where, "must be an object");
            const Instrument* in = find(j, where);
            double freq = 0;
            // A pitch name takes precedence over freq.
            if (j.contains("pitch")) {
                try {
                    freq = NoteFrequency(Str(j, "pitch", "", where));
                } catch (const DescriptionError& e) {
                    Fail(where + "pitch", e.what());
                }
            } else {
                freq = Num(j, "freq", 440, 10, 20000, where);
            }
            notes.push_back({in, Num(j, "at", 0, 0, length, where), Num(j, "dur", 0.05, 0.0001, 300, where), {freq},
                             Num(j, "gain", 1, 0, 4, where), ++seed});
        }
    }
    if (d.contains("tracks")) {
        if (bpm <= 0) Fail("tracks", "need bpm");
        const json& list = d.at("tracks");
        if (!list.is_array()) Fail("tracks", "must be a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string where = "tracks[" + std::to_string(i) + "].";
            const json& j = list[i];
            if (!j.is_object()) Fail(where, "must be an object");
            const Instrument* in = find(j, where);
            double beat = Num(j, "start", 0, 0, 1024, where);
            int repeat = static_cast<int>(Num(j, "repeat", 1, 1, 64, where));
            std::string seq = Str(j, "seq", "", where);
            // ParseSequence takes beat by value as its start and writes the end back into it, so
            // each repeat begins where the last one stopped.
            for (int k = 0; k < repeat; ++k)
                ParseSequence(seq, where + "seq", beat, beatSeconds, Num(j, "legato", 0.9, 0.05, 1, where),
                              Num(j, "transpose", 0, -36, 36, where), Num(j, "gain", 1, 0, 4, where), in, seed,
                              notes, beat);
            // The small margin lets a track that fills the sound exactly pass in spite of
            // rounding. Just the beats count here; release tails may run over.
            if (beat * beatSeconds > length + 1e-9) Fail(where + "seq", "runs past the end of the sound");
        }
    }
    if (notes.empty()) Fail("notes", "the sound has no notes");

    auto total = static_cast<std::size_t>(std::llround(length * r.sampleRate));
    std::vector<double> mix(total, 0.0);
    for (const Note& n : notes) RenderNote(n, r.sampleRate, loop, mix);
    // Done before the peak is measured, so the echo counts towards the final level.
    if (d.contains("echo")) Echo(mix, r.sampleRate, d.at("echo"), beatSeconds, loop);

    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) Fail("notes", "the sound renders silent");
    double target = Num(d, "peak", 0.7, 0.05, 0.95, "");
    // Brings the loudest sample to the target: a mix that peaks at 2.8 is scaled by 0.25 to reach
    // 0.7. Silence was refused above, so peak is not zero.
    double scale = target / peak;
    r.samples.resize(total);
    for (std::size_t i = 0; i < total; ++i) r.samples[i] = static_cast<float>(mix[i] * scale);
    if (!loop) {
        // A one-shot cut inside a tail would click; it ends on silence.
        auto fade = std::min<std::size_t>(total, static_cast<std::size_t>(kEdgeFade * r.sampleRate));
        // k counts back from the end, so the last sample becomes 0. At 44100 samples a second the
        // fade covers 220 of them. Loops skip it, as it would leave a dip at the seam.
        for (std::size_t k = 0; k < fade; ++k) r.samples[total - 1 - k] *= static_cast<float>(k) / fade;
    }
    return r;
}

// Writes a 44-byte header and then the samples, two bytes each.
std::vector<std::uint8_t> EncodeWav(const Rendered& sound) {
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        // Lowest byte first, as WAV requires, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    tag("RIFF");
    // The size that follows "RIFF" leaves out its own four bytes and the tag: 44 - 8 = 36, plus
    // the data.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(sound.sampleRate));
    // Bytes per second, then bytes per sample, then bits per sample; all three follow from 16-bit
    // mono.
    u32(static_cast<std::uint32_t>(sound.sampleRate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float s : sound.samples) {
        // Clamping keeps the value inside 16 bits. Full scale is the same both ways, so -1 becomes
        // -32767.
        long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

}  // namespace soundgen
