/*
 * Compiles the command tables into a lookup index, then matches received headers and parameters
 * against it and formats answers. Build turns each header pattern into nodes, registers every
 * spelling with optional nodes present or omitted, and passes *RST values through Convert. Find
 * reduces a header to its short-form path, tests the rows on that path and returns the row, its
 * setting key and the suffixes; Convert then checks parameters against that row. Build must come
 * first, and a match points into rows_, so it does not survive another Build.
 */
#include "emulator/tree_index.h"
#include "emulator/scpi_errors.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace qxemu {
namespace {

// Plain ASCII comparisons, so the split of mnemonics does not depend on the locale.
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "FREQuency" -> short "FREQ", long "FREQUENCY" (the case of a mnemonic is the data).
void SplitForms(std::string_view word, std::string *shortForm, std::string *longForm) {
    // The short form ends at the first lower-case letter. Digits do not end it, so "RF1C" has
    // equal short and long forms.
    size_t n = 0;
    while (n < word.size() && !IsLower(word[n])) ++n;
    *shortForm = UpperCopy(word.substr(0, n));
    *longForm = UpperCopy(word);
}

// Parses a header in SCPI notation into nodes; false when malformed.
bool ParsePattern(std::string_view pattern, std::vector<TreeNode> *nodes) {
    size_t i = 0;
    // Holds for every node up to the closing bracket, not just for the next one.
    bool optional = false;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '[') { optional = true; ++i; continue; }
        if (c == ']') { optional = false; ++i; continue; }
        if (c == ':') { ++i; continue; }
        size_t start = i;
        while (i < pattern.size() && (std::strchr(":[]<", pattern[i]) == nullptr)) ++i;
        // Reached by a suffix range with no mnemonic before it, as in "<1..2>".
        if (i == start) return false;
        TreeNode node;
        SplitForms(pattern.substr(start, i - start), &node.shortForm, &node.longForm);
        node.optional = optional;
        if (i < pattern.size() && pattern[i] == '<') {
            size_t close = pattern.find('>', i);
            if (close == std::string_view::npos) return false;
            std::string_view range = pattern.substr(i + 1, close - i - 1);
            // For "GEN<1..32>" the range text is "1..32" and the two numbers lie on either side of
            // the dots at index 1.
            size_t dots = range.find("..");
            if (dots == std::string_view::npos) return false;
            auto r1 = std::from_chars(range.data(), range.data() + dots, node.suffixLow);
            auto r2 = std::from_chars(range.data() + dots + 2, range.data() + range.size(), node.suffixHigh);
            // An upper bound of 0 is refused because suffixHigh 0 marks a node that takes no
            // suffix. A lower bound of 0 is allowed.
            if (r1.ec != std::errc() || r2.ec != std::errc() || node.suffixLow < 0 ||
                node.suffixHigh < node.suffixLow || node.suffixHigh == 0)
                return false;
            i = close + 1;
        }
        nodes->push_back(std::move(node));
    }
    return !nodes->empty();
}

std::vector<TreeChoice> ParseChoices(const char *choices) {
    std::vector<TreeChoice> out;
    if (choices == nullptr) return out;
    std::string_view all(choices);
    size_t start = 0;
    // Ends after the piece that follows the last bar, so empty pieces are kept: "|IQ1I" gives an
    // empty choice and then IQ1I. Convert relies on this for parameters that may be blank.
    for (;;) {
        size_t bar = all.find('|', start);
        std::string_view word = all.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        TreeChoice choice;
        SplitForms(word, &choice.shortForm, &choice.longForm);
        out.push_back(std::move(choice));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

// Ignores case only because the caller has already converted the word to upper case.
bool SameWord(std::string_view upper, const std::string &form) { return upper == form; }

// Splits a received header token into its word and numeric suffix.
struct HeaderToken {
    std::string word;  // upper case
    // An omitted numeric suffix means 1, as SCPI defines.
    int suffix = 1;
    bool hasSuffix = false;
    bool suffixTooLong = false;
};

// With keepDigits the token stays whole, for mnemonics that end in a digit. Otherwise "GEN12"
// becomes the word GEN and suffix 12.
HeaderToken SplitToken(std::string_view token, bool keepDigits) {
    HeaderToken t;
    size_t n = token.size();
    if (!keepDigits)
        while (n > 0 && IsDigit(token[n - 1])) --n;
    t.word = UpperCopy(token.substr(0, n));
    if (n < token.size()) {
        t.hasSuffix = true;
        std::string_view digits = token.substr(n);
        // Nine digits fit a 32-bit int, so the conversion below cannot overflow; anything longer
        // is only flagged, and Find reports it as out of range.
        if (digits.size() > 9) {
            t.suffixTooLong = true;
            t.suffix = 0;
        } else {
            std::from_chars(digits.data(), digits.data() + digits.size(), t.suffix);
        }
    }
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// Answer formats
// ---------------------------------------------------------------------------
std::string FormatReal(double value) {
    if (std::isnan(value) || value == 9.91e37) return "NAN";  // SCPI 1999 7.2.1.5
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[64];
    std::to_chars_result r;
    // Whole numbers are written without an exponent, so 1.2e9 becomes 1200000000, while 1e15
    // becomes 1E+15. The limit also keeps the cast within long long.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    else
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 12);
    // to_chars writes no terminating null, so the end pointer marks the length.
    std::string out(buf, r.ptr);
    for (char &c : out)
        if (c == 'e') c = 'E';
    return out;
}

std::string FormatInt(long long value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Embedded quotes are doubled, so a"b is answered as "a""b".
std::string QuoteString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

void AppendBlockHeader(std::string &out, size_t length) {
    std::string digits = FormatInt(static_cast<long long>(length));
    // The digit after # tells how many length digits follow, so 1234 bytes start with #41234. A
    // length of ten or more digits has no such single digit and goes in parentheses.
    if (digits.size() <= 9) {
        out.push_back('#');
        out.push_back(static_cast<char>('0' + digits.size()));
        out += digits;
    } else {
        out += "#(" + digits + ")";
    }
}

std::string FormatBlock(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 16);
    AppendBlockHeader(out, bytes.size());
    out.append(bytes);
    return out;
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------
std::vector<std::string> TreeIndex::Build(const std::vector<const TreeArea *> &areas) {
    // Problems are collected rather than ending the build. A row with a malformed or oversized
    // header is left out, while one with a bad *RST value stays but keeps an empty rst.
    std::vector<std::string> problems;
    rows_.clear();
    words_.clear();
    paths_.clear();
    hidden_.clear();
    for (const TreeArea *area : areas) {
        if (area == nullptr) continue;
        for (size_t i = 0; i < area->count; ++i) {
            const TreeRow &row = area->rows[i];
            CompiledRow compiled;
            compiled.row = &row;
            compiled.area = area->name;
            if (row.header == nullptr || !ParsePattern(row.header, &compiled.nodes)) {
                problems.push_back(std::string(area->name) + ": malformed header '" +
                                   (row.header ? row.header : "") + "'");
                continue;
            }
            size_t optionalCount = 0;
            for (const TreeNode &n : compiled.nodes) optionalCount += n.optional;
            // Four optional nodes limit a row to 16 spellings. 24 nodes keep the shifts on the
            // 32-bit presence masks valid and match the token limit in Find.
            if (optionalCount > 4 || compiled.nodes.size() > 24) {
                problems.push_back(std::string(area->name) + ": too many nodes in '" + row.header + "'");
                continue;
            }
            for (const TreeParam &p : row.params) {
                // The first parameter of kind None ends the list.
                if (p.kind == TreeKind::None) break;
                // Pushed for every parameter, with an empty list where there are no choices, so
                // that Convert can index choices by parameter number.
                compiled.choices.push_back(ParseChoices(p.choices));
                ++compiled.paramCount;
            }
            rows_.push_back(std::move(compiled));
        }
    }
    // Runs once rows_ is complete, so references to its elements stay valid; candidates store row
    // indexes.
    for (size_t r = 0; r < rows_.size(); ++r) {
        const CompiledRow &row = rows_[r];
        for (const TreeNode &n : row.nodes) {
            for (const std::string *form : {&n.shortForm, &n.longForm}) {
                auto [it, added] = words_.emplace(*form, n.shortForm);
                // A word may lead to only one short form. "LEVel" and "LEVEl" would clash, as both
                // have the long form LEVEL but the short forms are LEV and LEVE.
                if (!added && it->second != n.shortForm)
                    problems.push_back("mnemonic '" + *form + "' has two short forms: " + it->second +
                                       " and " + n.shortForm);
            }
        }
        std::vector<size_t> optionalAt;
        for (size_t i = 0; i < row.nodes.size(); ++i)
            if (row.nodes[i].optional) optionalAt.push_back(i);
        const uint32_t all = (1u << row.nodes.size()) - 1u;
        bool reached = false;
        // Each bit of omit drops one optional node, so two optional nodes give four spellings. Bit
        // i of mask says whether node i is present.
        for (uint32_t omit = 0; omit < (1u << optionalAt.size()); ++omit) {
            uint32_t mask = all;
            for (size_t b = 0; b < optionalAt.size(); ++b)
                if (omit & (1u << b)) mask &= ~(1u << optionalAt[b]);
            if (mask == 0) continue;
            std::string key;
            for (size_t i = 0; i < row.nodes.size(); ++i) {
                if (!(mask & (1u << i))) continue;
                if (!key.empty()) key.push_back(':');
                key += row.nodes[i].shortForm;
            }
            std::vector<Candidate> &list = paths_[key];
            bool shadowed = false;
            // The earlier row keeps a spelling it shares with a later one, which makes table order
            // significant. Suffix ranges are not compared, so rows that differ only in those
            // cannot coexist.
            for (const Candidate &c : list)
                if (c.presentMask == mask && rows_[c.row].nodes.size() == row.nodes.size()) shadowed = true;
            if (!shadowed) list.push_back({r, mask});
            reached = reached || !shadowed;
        }
        // Every spelling of this row is taken by an earlier one: no command reaches it.
        if (!reached) hidden_.push_back(std::string(row.area) + ": " + row.row->header);
    }
    // Every *RST value must read back through its own row.
    for (CompiledRow &row : rows_) {
        if (row.row->rst == nullptr) continue;
        std::string rst = row.row->rst;
        // The reader expects a complete command, so a dummy header is put before the value.
        std::string probe = "X " + rst;
        UnitReader probeReader(probe);
        ProgramUnit unit;
        if (probeReader.Next(unit) < 0 && !rst.empty()) {
            problems.push_back(std::string("bad *RST value for '") + row.row->header + "'");
            continue;
        }
        std::string joined;
        bool ok = true;
        for (size_t i = 0; i < unit.params.size() && ok; ++i) {
            ParamValue v;
            // Values beyond the declared parameters are checked against the last one, as for the
            // 15 values of the FFT peak search, which declares a single text parameter. With no
            // parameters the subtraction wraps, but the next condition rejects the row before the
            // index is used.
            size_t declared = i < row.paramCount ? i : row.paramCount - 1;
            if (row.paramCount == 0 || Convert(row, declared, unit.params[i], &v) != 0) {
                ok = false;
                break;
            }
            if (i) joined.push_back(',');
            joined += v.answer;
        }
        if (!ok) {
            problems.push_back(std::string("*RST value '") + rst + "' does not fit '" + row.row->header + "'");
            continue;
        }
        // Kept in answer form, with choices in their short form and values joined by commas.
        row.rst = joined;
    }
    // Comes last because it needs the finished paths and the converted *RST values.
    CheckReads(areas, &problems);
    return problems;
}

// Every setting an area's handlers read by key names a row by its expanded
// key, and the row has a *RST value to answer before any set.
void TreeIndex::CheckReads(const std::vector<const TreeArea *> &areas, std::vector<std::string> *problems) const {
    for (const TreeArea *area : areas) {
        if (area == nullptr) continue;
        for (size_t i = 0; i < area->readCount; ++i) {
            const std::string pattern = area->reads[i] ? area->reads[i] : "";
            // Instance 1 stands for all of them. The search covers the whole index, so an area may
            // read another area's row, as the FFT area does with the analyzer frequency.
            const std::string key = TreeReadKey(pattern, 1);
            HeaderMatch match;
            const bool common = !key.empty() && key[0] == '*';
            // Finding the row is not enough: settings are stored under the canonical key, so a
            // read spelled with LEVEL would find the row but not the value kept under LEV.
            if (key.empty() || Find(key, common, &match) != 0 || match.key != key)
                problems->push_back(std::string(area->name) + ": reads '" + pattern + "', which names no row");
            else if (match.row->rst.empty())
                problems->push_back(std::string(area->name) + ": reads '" + pattern + "', whose row has no *RST value");
        }
    }
}

// ---------------------------------------------------------------------------
// Lookup
// ---------------------------------------------------------------------------
bool TreeIndex::CanonicalWord(std::string_view word, std::string *shortForm) const {
    auto it = words_.find(std::string(word));
    if (it == words_.end()) return false;
    *shortForm = it->second;
    return true;
}

// Returns 0 and fills match, or returns an SCPI error and leaves match untouched. A leading colon
// must already be removed, since it would give an empty first token.
int TreeIndex::Find(std::string_view header, bool common, HeaderMatch *match) const {
    std::vector<std::string_view> tokens;
    size_t start = 0;
    for (;;) {
        size_t colon = header.find(':', start);
        tokens.push_back(header.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (tokens.size() > 24) return kScpiUndefinedHeader;
    std::vector<HeaderToken> split;
    std::string key;
    for (std::string_view t : tokens) {
        HeaderToken whole = SplitToken(t, true);
        std::string shortForm;
        // The whole token is tried first, so a mnemonic that itself ends in a digit is not split.
        // Common commands are never split.
        if (common || !CanonicalWord(whole.word, &shortForm)) {
            whole = SplitToken(t, common);
            if (!CanonicalWord(whole.word, &shortForm)) return kScpiUndefinedHeader;
        }
        if (!key.empty()) key.push_back(':');
        key += shortForm;
        split.push_back(std::move(whole));
    }
    auto it = paths_.find(key);
    if (it == paths_.end()) return kScpiUndefinedHeader;
    // If any candidate fails on its suffix, that error replaces the undefined header: GEN40 is
    // reported as out of range for GEN<1..32>.
    int error = kScpiUndefinedHeader;
    for (const Candidate &c : it->second) {
        const CompiledRow &row = rows_[c.row];
        size_t t = 0;
        bool fits = true;
        int rowError = kScpiUndefinedHeader;
        std::vector<int> suffixes;
        std::string expanded;
        for (size_t i = 0; i < row.nodes.size() && fits; ++i) {
            const TreeNode &node = row.nodes[i];
            const bool present = (c.presentMask >> i) & 1u;
            int suffix = 1;
            if (present) {
                const HeaderToken &tok = split[t++];
                // The path holds only short forms, and different long forms can share one. If
                // another row defines LEVels, LEVELS also leads to the path of LEVel and is turned
                // away here.
                if (!SameWord(tok.word, node.shortForm) && !SameWord(tok.word, node.longForm)) {
                    fits = false;
                    break;
                }
                if (node.suffixHigh == 0) {
                    if (tok.hasSuffix) { fits = false; rowError = kScpiHeaderSuffixOutOfRange; break; }
                } else {
                    suffix = tok.suffix;
                    // The implied 1 is tested too, so a node with the range 2 to 4 cannot be sent
                    // without a suffix.
                    if (tok.suffixTooLong || suffix < node.suffixLow || suffix > node.suffixHigh) {
                        fits = false;
                        rowError = kScpiHeaderSuffixOutOfRange;
                        break;
                    }
                }
            } else if (node.suffixHigh != 0) {
                suffix = node.suffixLow > 1 ? node.suffixLow : 1;
            }
            // Recorded even for an omitted optional node, so a handler's suffix positions are the
            // same for every spelling.
            if (node.suffixHigh != 0) suffixes.push_back(suffix);
            // Optional nodes stay out of the key even when sent, so all spellings of a command
            // share one setting.
            if (node.optional) continue;
            if (!expanded.empty()) expanded.push_back(':');
            expanded += node.shortForm;
            if (node.suffixHigh != 0) expanded += FormatInt(suffix);
        }
        if (fits && t == split.size()) {
            match->row = &row;
            match->key = std::move(expanded);
            match->suffixes = std::move(suffixes);
            return 0;
        }
        if (rowError == kScpiHeaderSuffixOutOfRange) error = kScpiHeaderSuffixOutOfRange;
    }
    return error;
}

// ---------------------------------------------------------------------------
// Parameters
// ---------------------------------------------------------------------------
namespace {

// Only unquoted words match; a quoted "ON" is string data. The comparison is exact, with the forms
// given in capitals.
bool IsWord(const Token &token, const char *shortForm, const char *longForm) {
    return token.kind == TokenKind::CharData && (token.text == shortForm || token.text == longForm);
}

int NumberFromToken(const TreeParam &param, const CompiledRow &row, size_t index, const Token &token,
                    double *value) {
    if (token.kind == TokenKind::Number) {
        *value = token.number;
    } else if (token.kind == TokenKind::CharData) {
        // SCPI 1999 7.2.1: MINimum, MAXimum, DEFault; NAN and INF as numbers.
        if (IsWord(token, "MIN", "MINIMUM")) {
            // MIN and MAX have no meaning for a parameter without a finite limit on that side.
            if (!std::isfinite(param.min)) return kScpiIllegalParameterValue;
            *value = param.min;
        } else if (IsWord(token, "MAX", "MAXIMUM")) {
            if (!std::isfinite(param.max)) return kScpiIllegalParameterValue;
            *value = param.max;
        } else if (IsWord(token, "DEF", "DEFAULT")) {
            const char *rst = row.row->rst;
            // The *RST text begins with the first parameter's value, and from_chars stops at a
            // comma, so DEF is offered for that parameter only.
            if (rst == nullptr || index != 0) return kScpiIllegalParameterValue;
            auto r = std::from_chars(rst, rst + std::strlen(rst), *value);
            if (r.ec != std::errc()) return kScpiIllegalParameterValue;
        } else if (token.text == "NAN") {
            *value = std::nan("");
        } else if (token.text == "INF" || token.text == "+INF") {
            *value = HUGE_VAL;
        } else if (token.text == "NINF" || token.text == "-INF") {
            *value = -HUGE_VAL;
        } else {
            return kScpiIllegalParameterValue;
        }
    } else if (token.kind == TokenKind::Empty) {
        return kScpiMissingParameter;
    } else if (token.kind == TokenKind::Block) {
        return kScpiBlockDataNotAllowed;
    } else if (token.kind == TokenKind::String) {
        return kScpiStringDataNotAllowed;
    } else {
        return kScpiExpressionDataNotAllowed;
    }
    // NaN compares false with both limits and would pass the range test, so it is accepted only
    // where neither limit is finite.
    if (std::isnan(*value)) {
        if (std::isfinite(param.min) || std::isfinite(param.max)) return kScpiDataOutOfRange;
    } else if (*value < param.min || *value > param.max) {
        return kScpiDataOutOfRange;
    }
    return 0;
}

}  // namespace

// Checks one token against its declared parameter. On success, answer holds the text for a query
// and plain the bare value; number is valid only when isNumber is set.
int TreeIndex::Convert(const CompiledRow &row, size_t index, const Token &token, ParamValue *value) const {
    if (index >= row.paramCount) return kScpiParameterNotAllowed;
    const TreeParam &param = row.row->params[index];
    value->isNumber = false;
    switch (param.kind) {
    case TreeKind::Real:
    case TreeKind::Int: {
        double v = 0;
        int rc = NumberFromToken(param, row, index, token, &v);
        if (rc) return rc;
        // Rounding follows the range check, so with a minimum of 1 an input of 0.9 is refused,
        // while 1.5 becomes 2. Infinities and NaN skip the integer cast, which is undefined for
        // them.
        if (param.kind == TreeKind::Int && std::isfinite(v)) {
            v = std::round(v);
            value->answer = FormatInt(static_cast<long long>(v));
        } else {
            value->answer = FormatReal(v);
        }
        value->plain = value->answer;
        value->number = v;
        value->isNumber = true;
        return 0;
    }
    case TreeKind::Bool: {
        int state = -1;
        if (IsWord(token, "ON", "ON")) state = 1;
        else if (IsWord(token, "OFF", "OFF")) state = 0;
        else if (token.kind == TokenKind::Number) state = std::round(token.number) != 0;
        else if (token.kind == TokenKind::Empty) return kScpiMissingParameter;
        if (state < 0) return token.kind == TokenKind::CharData ? kScpiIllegalParameterValue : kScpiDataTypeError;
        // Built anew rather than assigned: GCC 12 at -O3 warns falsely
        // (-Wrestrict) on assigning a short literal to an existing string.
        const char digit = state ? '1' : '0';
        value->answer = row.row->boolStyle == TreeBool::OnOff ? std::string(state ? "ON" : "OFF") : std::string(1, digit);
        value->plain = std::string(1, digit);
        value->number = state;
        value->isNumber = true;
        return 0;
    }
    case TreeKind::Mnemonic: {
        const std::vector<TreeChoice> &choices = row.choices[index];
        // Stays empty for an empty token, which then matches only a list with an empty choice.
        std::string_view word;
        if (token.kind == TokenKind::CharData) word = token.text;
        else if (token.kind != TokenKind::Empty) return token.kind == TokenKind::Number ? kScpiIllegalParameterValue : kScpiDataTypeError;
        for (const TreeChoice &c : choices) {
            if (word == c.shortForm || word == c.longForm) {
                value->answer = c.shortForm;
                value->plain = c.shortForm;
                return 0;
            }
        }
        return token.kind == TokenKind::Empty ? kScpiMissingParameter : kScpiIllegalParameterValue;
    }
    case TreeKind::String:
        if (token.kind == TokenKind::Block) return kScpiBlockDataNotAllowed;
        if (token.kind == TokenKind::Expression) return kScpiExpressionDataNotAllowed;
        // Unquoted data is accepted by taking its source text, and the answer is quoted either
        // way.
        value->plain = token.kind == TokenKind::String ? token.text : std::string(token.source);
        value->answer = QuoteString(value->plain);
        return 0;
    case TreeKind::Block:
        // The answer form is built only when the block is stored: blocks are bulk data.
        if (token.kind != TokenKind::Block) return token.kind == TokenKind::Empty ? kScpiMissingParameter : kScpiDataTypeError;
        // The explicit length preserves null bytes in the data.
        value->plain.assign(token.bytes.data(), token.bytes.size());
        value->answer.clear();
        return 0;
    case TreeKind::Text:
        // Stored unchecked; a handler such as PeakRanges parses the text where it needs a
        // structure.
        value->plain = std::string(token.source);
        value->answer = value->plain;
        return 0;
    case TreeKind::None:
        break;
    }
    return kScpiParameterNotAllowed;
}

}  // namespace qxemu
