/*
 * Turns tokenised recipe lines into notes and pattern names. ParseTrackLine walks the tokens with
 * a step counter and hands those that are not bars, holds or rests to ParseNote; ParseOrderLine
 * expands repeats into a flat list. Malformed input ends in Statement::Fail, so a returned result
 * has passed the checks.
 */
#include "tools/sfxgen/MusicLines.h"

#include "tools/sfxgen/NoteName.h"

#include <optional>

namespace sfxgen {

namespace {

constexpr int kMaxRepeats = 1000;

NoteEvent ParseNote(const Statement& s, const std::string& tok, int step) {
    NoteEvent note;
    note.step = step;
    std::string pitch = tok;
    const size_t at = tok.find('@');
    if (at != std::string::npos) {
        pitch = tok.substr(0, at);
        const Statement velocity(s.File(), s.Line(), {tok, tok.substr(at + 1)});
        note.velocity = velocity.Number(0, 0, 4);
    }
    // An x carries no pitch, so freqHz keeps its default.
    if (pitch == "x") {
        return note;
    }
    const std::optional<double> hz = NoteNameToHz(pitch);
    if (!hz) {
        s.Fail("bad step '" + tok + "': expected a note like C4 or F#3, x, '-', '.' or '|'");
    }
    note.freqHz = *hz;
    return note;
}

}  // namespace

bool IsRecipeName(const std::string& s) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

Track ParseTrackLine(const Statement& s, int& steps) {
    if (!IsRecipeName(s.Keyword())) {
        s.Fail("a pattern line starts with an instrument name, not '" + s.Keyword() + "'");
    }
    Track track;
    track.line = s.Line();
    int step = 0;
    for (size_t i = 0; i < s.ArgCount(); ++i) {
        const std::string& tok = s.Arg(i);
        // Bars are for the reader and take up no step.
        if (tok == "|") {
            continue;
        }
        if (tok == "-") {
            // A hold must directly follow the note or its last hold. A rest advances step without
            // lengthening the note, so "C4 . -" fails here.
            if (track.notes.empty() ||
                track.notes.back().step + track.notes.back().lengthSteps != step) {
                s.Fail("'-' at step " + std::to_string(step + 1) + " holds no note");
            }
            ++track.notes.back().lengthSteps;
        } else if (tok != ".") {
            track.notes.push_back(ParseNote(s, tok, step));
        }
        ++step;
    }
    if (step == 0) {
        s.Fail("track '" + s.Keyword() + "' has no steps");
    }
    steps = step;
    return track;
}

std::vector<std::string> ParseOrderLine(const Statement& s) {
    s.ExpectArgs(1, 1000000, "order PATTERN PATTERN*N ...");
    std::vector<std::string> names;
    for (size_t i = 0; i < s.ArgCount(); ++i) {
        std::string name = s.Arg(i);
        int times = 1;
        const size_t star = name.find('*');
        if (star != std::string::npos) {
            const std::string count = name.substr(star + 1);
            name = name.substr(0, star);
            // An empty count, as in "A*", is marked invalid here since the digit loop would not
            // run.
            times = count.empty() ? -1 : 0;
            for (char c : count) {
                // Testing the limit before each further digit keeps times at 10009 or less, so a
                // long number cannot overflow. "1001" passes the loop and is rejected by the range
                // check below.
                if (c < '0' || c > '9' || times > kMaxRepeats) {
                    times = -1;
                    break;
                }
                times = times * 10 + (c - '0');
            }
            if (times < 1 || times > kMaxRepeats) {
                s.Fail("bad repeat count in '" + s.Arg(i) + "' (PATTERN*N with N 1..1000)");
            }
        }
        // Checked after the repeat suffix is cut off, so "*3" fails for its empty name.
        if (!IsRecipeName(name)) {
            s.Fail("bad pattern name '" + s.Arg(i) + "'");
        }
        names.insert(names.end(), static_cast<size_t>(times), name);
    }
    return names;
}

}  // namespace sfxgen
