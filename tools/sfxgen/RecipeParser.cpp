/*
 * Turns recipe text into a Recipe in one pass over its lines, followed by a pass that resolves
 * names. Parse strips the comment from a line, splits it into tokens and hands it to Header or
 * Body; section_ then selects the code that reads the keyword, which writes into the newest layer,
 * instrument or pattern. A section is checked once the next header or the end of the text closes
 * it, so FinishSection has to run while section_, sectionLine_ and seen_ still describe that
 * section. Tracks and lanes may name things defined further down, so their names are kept with
 * line numbers and become indices in Finish.
 */
#include "tools/sfxgen/RecipeParser.h"

#include "tools/sfxgen/MusicLines.h"
#include "tools/sfxgen/RecipeError.h"
#include "tools/sfxgen/Statement.h"
#include "tools/sfxgen/VoiceKeys.h"

#include <fstream>
#include <set>
#include <sstream>

namespace sfxgen {

namespace {

enum class Section { None, Sound, Music, Layer, Instrument, Pattern, Song, Echo };

// Splits on spaces, tabs and '\r', so a file with CRLF line ends gives the same tokens as one with
// LF.
std::vector<std::string> Tokenize(std::string_view line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') {
            ++j;
        }
        // After trailing blanks i and j both stand at the end of the line. The test keeps an empty
        // token out, which matters because Parse calls front() on the keyword.
        if (j > i) {
            tokens.emplace_back(line.substr(i, j - i));
        }
        i = j;
    }
    return tokens;
}

// A comment starts with a '#' at the start of a token, so note names such as F#4 survive.
std::string_view StripComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        // In "F#4 # lead" the first '#' follows 'F' and is kept; the second follows a space, so
        // the line is cut there.
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

// A name written in a pattern or song line, resolved once every section has been read.
struct PendingName {
    std::string name;
    int line = 0;
};

// Good for a single text: state builds up in the members and Parse moves the recipe out at the
// end.
class Parser {
public:
    explicit Parser(const std::string& fileName) : file_(fileName) {}

    Recipe Parse(std::string_view text) {
        recipe_.fileName = file_;
        int lineNumber = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            // Counted before blank and comment lines are skipped, so messages carry the line
            // number an editor shows.
            ++lineNumber;
            std::string_view line = text.substr(pos, end - pos);
            // Steps over the newline. For a last line without one, pos becomes size + 1 and the
            // loop ends; a final newline does not add an extra empty line.
            pos = end + 1;
            line = StripComment(line);
            std::vector<std::string> tokens = Tokenize(line);
            if (tokens.empty()) {
                continue;
            }
            Statement s(file_, lineNumber, std::move(tokens));
            if (s.Keyword().front() == '[') {
                Header(s);
            } else {
                Body(s);
            }
        }
        lastLine_ = lineNumber;
        // The last section has no header after it to trigger its check, so it is closed here,
        // before the checks on the recipe as a whole.
        FinishSection();
        Finish();
        // A member is not moved implicitly on return; without std::move the whole recipe would be
        // copied.
        return std::move(recipe_);
    }

private:
    // For checks that run after the statement at fault has gone by, so the caller supplies a
    // remembered line.
    [[noreturn]] void Fail(int line, const std::string& problem) const {
        throw RecipeError(file_, line, problem);
    }

    bool IsMusic() const { return recipe_.music.has_value(); }

    // Closes the section before this one and opens the new one. All state that Body and
    // FinishSection rely on is switched here.
    void Header(const Statement& s) {
        std::string inner;
        // Rejoins the tokens with single spaces, because blanks inside the brackets have split the
        // header. "[ layer  hit ]" arrives as four tokens, becomes "[ layer hit ]", and yields the
        // words "layer" and "hit" once the brackets are cut off.
        for (size_t i = 0; i <= s.ArgCount(); ++i) {
            inner += (i ? " " : "") + (i == 0 ? s.Keyword() : s.Arg(i - 1));
        }
        // Parse has already seen the leading '['. The length test also keeps size() - 2 below from
        // wrapping around for a lone "[".
        if (inner.size() < 2 || inner.back() != ']') {
            s.Fail("section header '" + inner + "' is missing its closing ']'");
        }
        std::vector<std::string> words =
            Tokenize(std::string_view(inner).substr(1, inner.size() - 2));
        if (words.empty()) {
            s.Fail("empty section header '[]'");
        }
        // Must come before sectionLine_, seen_ and section_ are overwritten, since it reads all
        // three. A key missing from the previous section is therefore reported ahead of an unknown
        // kind in this header.
        FinishSection();
        const std::string& kind = words[0];
        const bool named = kind == "layer" || kind == "instrument" || kind == "pattern";
        static const std::set<std::string> kKinds = {"sound",   "music", "layer", "instrument",
                                                     "pattern", "song",  "echo"};
        if (!kKinds.count(kind)) {
            s.Fail("unknown section '[" + kind + "]'");
        }
        if (named && (words.size() != 2 || !IsRecipeName(words[1]))) {
            s.Fail("[" + kind + "] needs one name of letters, digits, '_' or '-': [" + kind +
                   " NAME]");
        }
        if (!named && words.size() != 1) {
            s.Fail("[" + kind + "] takes no name");
        }
        const std::string name = named ? words[1] : "";
        sectionLine_ = s.Line();
        // Duplicates are judged per section, so two layers may each have their own 'wave'.
        seen_.clear();

        if (kind == "sound" || kind == "music") {
            // Both kinds share one flag, so [music] after [sound] is refused just like a second
            // [sound].
            if (started_) {
                s.Fail("[" + kind + "] must be the first section and appear once");
            }
            started_ = true;
            section_ = kind == "sound" ? Section::Sound : Section::Music;
            if (kind == "music") {
                // From here on IsMusic() is true, which opens the music sections and the music
                // keys of the head section.
                recipe_.music.emplace();
            }
            return;
        }
        if (!started_) {
            s.Fail("[" + kind + "] before [sound] or [music]; a recipe starts with one of them");
        }
        if (kind == "echo") {
            if (recipe_.echo) {
                s.Fail("a second [echo] section");
            }
            recipe_.echo.emplace();
            section_ = Section::Echo;
        } else if (kind == "layer") {
            if (IsMusic()) {
                s.Fail("[layer] belongs in a sound effect; music uses [instrument]");
            }
            for (const LayerSettings& l : recipe_.layers) {
                if (l.voice.name == name) {
                    s.Fail("a second [layer " + name + "]");
                }
            }
            recipe_.layers.emplace_back();
            recipe_.layers.back().voice.name = name;
            recipe_.layers.back().voice.line = s.Line();
            section_ = Section::Layer;
        } else {
            // What is left is instrument, pattern or song. MusicSection dereferences recipe_.music
            // without a test, so a sound effect has to be turned away here.
            if (!IsMusic()) {
                s.Fail("[" + kind + "] belongs in a music recipe; a sound effect uses [layer]");
            }
            MusicSection(s, kind, name);
        }
    }

    void MusicSection(const Statement& s, const std::string& kind, const std::string& name) {
        MusicSettings& m = *recipe_.music;
        if (kind == "instrument") {
            // Names must be unique because tracks refer to instruments by name and the lookup
            // returns the first match; a second one could not be reached.
            if (FindInstrument(name) >= 0) {
                s.Fail("a second [instrument " + name + "]");
            }
            m.instruments.emplace_back();
            m.instruments.back().name = name;
            m.instruments.back().line = s.Line();
            section_ = Section::Instrument;
        } else if (kind == "pattern") {
            if (FindPattern(name) >= 0) {
                s.Fail("a second [pattern " + name + "]");
            }
            m.patterns.emplace_back();
            m.patterns.back().name = name;
            m.patterns.back().line = s.Line();
            // Grows together with m.patterns, so one index addresses a pattern and its track
            // names. Finish depends on this pairing.
            trackNames_.emplace_back();
            section_ = Section::Pattern;
        } else {
            if (songSeen_) {
                s.Fail("a second [song] section");
            }
            songSeen_ = true;
            section_ = Section::Song;
        }
    }

    void Body(const Statement& s) {
        if (section_ == Section::None) {
            s.Fail("'" + s.Keyword() +
                   "' before any section; a recipe starts with [sound] or [music]");
        }
        // Pattern lines start with an instrument name, not a keyword. They leave before the
        // duplicate check, because one instrument may have several tracks in a pattern.
        if (section_ == Section::Pattern) {
            TrackLine(s);
            return;
        }
        const bool repeatable = IsChainKeyword(s.Keyword()) || section_ == Section::Song;
        // insert().second is false when the keyword was already there. Repeatable keywords
        // short-circuit past the insert.
        if (!repeatable && !seen_.insert(s.Keyword()).second) {
            s.Fail("'" + s.Keyword() + "' given twice in this section");
        }
        // Records the repeatable keywords that skipped the insert above; for the others it changes
        // nothing.
        seen_.insert(s.Keyword());
        bool known = false;
        switch (section_) {
            case Section::Sound:
            case Section::Music:
                known = HeadKey(s);
                break;
            case Section::Layer: {
                LayerSettings& layer = recipe_.layers.back();
                // The timing keys are tried only if the voice parser did not take the keyword.
                // Instruments get no such second try, so timing keys are not accepted there.
                known = ParseVoiceKey(s, layer.voice) || ParseLayerTimingKey(s, layer);
                break;
            }
            case Section::Instrument:
                known = ParseVoiceKey(s, recipe_.music->instruments.back());
                break;
            case Section::Echo:
                known = EchoKey(s);
                break;
            case Section::Song:
                known = SongKey(s);
                break;
            default:
                break;
        }
        if (!known) {
            s.Fail("unknown keyword '" + s.Keyword() + "' in [" + SectionName() + "]");
        }
    }

    std::string SectionName() const {
        switch (section_) {
            case Section::Sound:
                return "sound";
            case Section::Music:
                return "music";
            case Section::Layer:
                return "layer " + recipe_.layers.back().voice.name;
            case Section::Instrument:
                return "instrument " + recipe_.music->instruments.back().name;
            case Section::Pattern:
                return "pattern " + recipe_.music->patterns.back().name;
            case Section::Song:
                return "song";
            case Section::Echo:
                return "echo";
            default:
                return "";
        }
    }

    // Returns false for a keyword it does not handle, and Body turns that into the error. 'tempo'
    // and 'steps-per-beat' are tied to IsMusic(), so in [sound] they are reported as unknown.
    bool HeadKey(const Statement& s) {
        const std::string& k = s.Keyword();
        if (k == "channels") {
            s.ExpectArgs(1, 1, "channels 1|2");
            recipe_.channels = s.Integer(0, 1, 2);
        } else if (k == "peak") {
            s.ExpectArgs(1, 1, "peak LEVEL");
            recipe_.peak = s.Number(0, 0.05, 0.99);
        } else if (k == "seed") {
            s.ExpectArgs(1, 1, "seed N");
            recipe_.seed = static_cast<std::uint64_t>(s.Integer(0, 0, 2147483647));
        } else if (IsMusic() && k == "tempo") {
            s.ExpectArgs(1, 1, "tempo BPM");
            recipe_.music->tempoBpm = s.Number(0, 20, 400);
        } else if (IsMusic() && k == "steps-per-beat") {
            s.ExpectArgs(1, 1, "steps-per-beat N");
            recipe_.music->stepsPerBeat = s.Integer(0, 1, 16);
        } else {
            return false;
        }
        return true;
    }

    bool EchoKey(const Statement& s) {
        EchoSettings& e = *recipe_.echo;
        const std::string& k = s.Keyword();
        if (k == "delay") {
            s.ExpectArgs(1, 1, "delay SECONDS");
            e.delay = s.Number(0, 0.001, 10);
        } else if (k == "feedback") {
            s.ExpectArgs(1, 1, "feedback LEVEL");
            // With feedback capped below 1 each echo is quieter than the one before, so the tail
            // dies away.
            e.feedback = s.Number(0, 0, 0.95);
        } else if (k == "mix") {
            s.ExpectArgs(1, 1, "mix LEVEL");
            e.mix = s.Number(0, 0, 2);
        } else if (k == "tone") {
            s.ExpectArgs(1, 1, "tone HZ");
            // The range starts at 10, so the "no filter" value 0 is reached by leaving the line
            // out, not by writing 'tone 0'.
            e.toneHz = s.Number(0, 10, 20000);
        } else {
            return false;
        }
        return true;
    }

    bool SongKey(const Statement& s) {
        if (s.Keyword() != "order") {
            return false;
        }
        // The names stay unresolved, since [song] may stand before the patterns it uses.
        lanes_.push_back({s.Line(), ParseOrderLine(s)});
        return true;
    }

    // One track line of the current pattern: an instrument name, then one token per step.
    void TrackLine(const Statement& s) {
        Pattern& p = recipe_.music->patterns.back();
        int steps = 0;
        Track track = ParseTrackLine(s, steps);
        // The first track sets the step count and later ones must match: after a track of 16
        // steps, one of 15 fails at its own line.
        if (p.tracks.empty()) {
            p.steps = steps;
        } else if (steps != p.steps) {
            s.Fail("track '" + s.Keyword() + "' has " + std::to_string(steps) +
                   " steps but the pattern's first track has " + std::to_string(p.steps));
        }
        p.tracks.push_back(std::move(track));
        // Pushed in step with p.tracks, so track t of a pattern finds its instrument name at the
        // same position.
        trackNames_.back().push_back({s.Keyword(), s.Line()});
    }

    // Checks the keys a finished section must have.
    void FinishSection() {
        if (section_ == Section::Layer) {
            const LayerSettings& l = recipe_.layers.back();
            RequireVoice(l.voice, "layer");
            // Presence is tested through seen_, as a default value cannot show whether the key was
            // written. 'delay' and 'tempo' below need this too, since they default to 0.2 and 120.
            if (!seen_.count("length")) {
                Fail(sectionLine_, "missing 'length' in [layer " + l.voice.name + "]");
            }
            const bool pitched = l.voice.wave != Wave::Noise && l.voice.wave != Wave::Dust;
            if (pitched && !l.voice.freqHz) {
                Fail(sectionLine_, "missing 'freq' in [layer " + l.voice.name + "]");
            }
        } else if (section_ == Section::Instrument) {
            // An instrument may lack 'freq', because its notes can bring the pitch. ResolveTrack
            // catches the case where an 'x' note needs it.
            RequireVoice(recipe_.music->instruments.back(), "instrument");
        } else if (section_ == Section::Pattern) {
            if (recipe_.music->patterns.back().tracks.empty()) {
                Fail(sectionLine_,
                     "[pattern " + recipe_.music->patterns.back().name + "] has no tracks");
            }
        } else if (section_ == Section::Echo && !seen_.count("delay")) {
            Fail(sectionLine_, "missing 'delay' in [echo]");
        } else if (section_ == Section::Music && !seen_.count("tempo")) {
            Fail(sectionLine_, "missing 'tempo' in [music]");
        }
    }

    void RequireVoice(const VoiceSettings& v, const std::string& kind) {
        if (!seen_.count("wave")) {
            Fail(sectionLine_, "missing 'wave' in [" + kind + " " + v.name + "]");
        }
        if (v.wave == Wave::Dust && v.densityHz <= 0) {
            Fail(sectionLine_,
                 "missing 'density' in [" + kind + " " + v.name + "] (dust needs it)");
        }
        // A sweep glides from the previous frequency, so the first one needs a starting point.
        // This holds for instruments too, even if all their notes carry a pitch.
        if (!v.freqHz && !v.sweeps.empty()) {
            Fail(sectionLine_, "'sweep' without 'freq' in [" + kind + " " + v.name + "]");
        }
    }

    // Whole-recipe checks and name resolution, once everything has been read.
    void Finish() {
        if (!started_) {
            // Reached only when the text holds no statement at all, as other openings fail in
            // Header or Body. The line is fixed at 1 because lastLine_ is 0 for an empty text.
            Fail(1, "empty recipe: expected a [sound] or [music] section");
        }
        if (!IsMusic()) {
            if (recipe_.layers.empty()) {
                Fail(lastLine_, "missing [layer] section: a sound needs at least one layer");
            }
            return;
        }
        MusicSettings& m = *recipe_.music;
        if (m.instruments.empty()) {
            Fail(lastLine_, "missing [instrument] section: music needs at least one instrument");
        }
        if (m.patterns.empty()) {
            Fail(lastLine_, "missing [pattern] section: music needs at least one pattern");
        }
        // A [song] without an 'order' line fails as well. Past this point there is at least one
        // lane, which RenderMusic needs when it takes lanes.front().
        if (!songSeen_ || lanes_.empty()) {
            Fail(lastLine_, "missing [song] section with an 'order' line");
        }
        for (size_t p = 0; p < m.patterns.size(); ++p) {
            for (size_t t = 0; t < m.patterns[p].tracks.size(); ++t) {
                ResolveTrack(m.patterns[p].tracks[t], trackNames_[p][t]);
            }
        }
        // -1 marks "no lane measured yet", which no real step count can equal.
        long long firstSteps = -1;
        for (const PendingLane& pending : lanes_) {
            SongLane lane;
            lane.line = pending.line;
            long long steps = 0;
            for (const std::string& name : pending.names) {
                const int index = FindPattern(name);
                if (index < 0) {
                    Fail(pending.line, "unknown pattern '" + name + "'");
                }
                lane.patterns.push_back(index);
                // Steps add up over the lane: patterns of 16 and 32 steps span 48, so a lane with
                // three patterns of 16 may play beside it.
                steps += m.patterns[index].steps;
            }
            if (firstSteps < 0) {
                firstSteps = steps;
            } else if (steps != firstSteps) {
                Fail(pending.line, "this lane spans " + std::to_string(steps) +
                                       " steps but the first spans " + std::to_string(firstSteps));
            }
            m.lanes.push_back(std::move(lane));
        }
    }

    void ResolveTrack(Track& track, const PendingName& name) {
        const int index = FindInstrument(name.name);
        if (index < 0) {
            Fail(name.line, "unknown instrument '" + name.name + "'");
        }
        track.instrument = index;
        const VoiceSettings& v = recipe_.music->instruments[index];
        const bool pitched = v.wave != Wave::Noise && v.wave != Wave::Dust;
        for (const NoteEvent& n : track.notes) {
            // A note with frequency 0 is an 'x'. Noise and dust can sound without a pitch, so they
            // pass.
            if (n.freqHz == 0 && pitched && !v.freqHz) {
                Fail(name.line, "'x' plays instrument '" + v.name +
                                    "' at its own pitch, but it has no 'freq'");
            }
        }
    }

    // Returns the index, or -1 if the name is unknown; Header's duplicate check and ResolveTrack
    // both build on that.
    int FindInstrument(const std::string& name) const {
        const auto& list = recipe_.music->instruments;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    int FindPattern(const std::string& name) const {
        const auto& list = recipe_.music->patterns;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // An 'order' line as read, kept until Finish can look up its patterns.
    struct PendingLane {
        int line = 0;
        std::vector<std::string> names;
    };

    // A reference, not a copy: the caller's string has to outlive the parser.
    const std::string& file_;
    Recipe recipe_;
    Section section_ = Section::None;
    int sectionLine_ = 0;
    // Where errors about a missing section are reported, as no line of their own exists.
    int lastLine_ = 0;
    bool started_ = false;
    bool songSeen_ = false;
    std::set<std::string> seen_;                        // keywords of the current section
    std::vector<std::vector<PendingName>> trackNames_;  // per pattern, per track
    std::vector<PendingLane> lanes_;
};

}  // namespace

Recipe ParseRecipe(std::string_view text, const std::string& fileName) {
    return Parser(fileName).Parse(text);
}

Recipe LoadRecipe(const std::filesystem::path& path) {
    // Binary mode passes line ends through untouched; Tokenize treats '\r' as a blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw RecipeError(path.string(), 0, "cannot open the recipe");
    }
    std::ostringstream text;
    // An empty file sets the fail state on `text`, not on `in`, so it goes on to the parser and is
    // reported as an empty recipe.
    text << in.rdbuf();
    if (in.bad()) {
        throw RecipeError(path.string(), 0, "cannot read the recipe");
    }
    // Both temporaries live until the call returns, which covers the view and the reference the
    // parser holds.
    return ParseRecipe(text.str(), path.string());
}

}  // namespace sfxgen
