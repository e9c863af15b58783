/*
 * Cuts a byte stream into messages and parses a message into headers and typed parameters. Feed
 * calls Scan repeatedly; each call consumes one step for the current state, stores its bytes
 * through Append and sets complete_ at a terminator, upon which Feed delivers the message and
 * resets the state. UnitReader walks a finished message with a single cursor, pos_: Next reads a
 * header, then has ReadParam pick a reader by the first character of each parameter. Failures
 * travel up as negative error numbers. Block syntax is parsed in both halves, so a change to it
 * has to be made in Scan and ReadBlock alike.
 */
#include "emulator/scpi_lexer.h"
#include "emulator/scpi_errors.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace qxemu {

// ---------------------------------------------------------------------------
// Message splitting
// ---------------------------------------------------------------------------
MessageSplitter::MessageSplitter(size_t maxMessageBytes, bool transportHasEnd)
    : maxMessageBytes_(maxMessageBytes), transportHasEnd_(transportHasEnd) {}

// The quote and block counters need no reset, because Scan sets them before it enters a state that
// reads them.
void MessageSplitter::Reset() {
    current_.clear();
    overrun_ = false;
    complete_ = false;
    state_ = State::Normal;
}

// Stores bytes up to the limit; a message of exactly maxMessageBytes_ still fits. Past it the
// buffer is emptied and later bytes are ignored until Deliver or Reset clears the flag. Scan keeps
// tracking quotes and blocks meanwhile, so the end of the oversized message is still found.
void MessageSplitter::Append(const char *data, size_t size) {
    if (overrun_) return;
    if (current_.size() + size > maxMessageBytes_) {
        overrun_ = true;
        current_.clear();
        current_.shrink_to_fit();
        return;
    }
    current_.append(data, size);
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Consumes bytes of one state step; sets complete_ at a terminator.
size_t MessageSplitter::Scan(const char *data, size_t size) {
    // Feed calls this only while bytes remain, so data[0] exists. A return of 0 means that only
    // the state changed: the same byte is then scanned again in Normal, which consumes at least
    // one byte, so Feed cannot loop forever.
    const char c = data[0];
    switch (state_) {
    case State::Normal: {
        size_t i = 0;
        while (i < size && data[i] != '\n' && data[i] != '"' && data[i] != '\'' && data[i] != '#') ++i;
        if (i == size) {
            Append(data, size);
            return size;
        }
        Append(data, i + 1);
        if (data[i] == '\n') {
            complete_ = true;
        } else if (data[i] == '#') {
            state_ = State::BlockDigitCount;
        } else {
            quote_ = data[i];
            state_ = State::Quote;
        }
        return i + 1;
    }
    case State::Quote: {
        const void *hit = std::memchr(data, quote_, size);
        size_t n = hit ? static_cast<size_t>(static_cast<const char *>(hit) - data) + 1 : size;
        Append(data, n);
        if (hit) state_ = State::Normal;  // a doubled quote simply reopens
        return n;
    }
    case State::BlockDigitCount:
        // IEEE 488.2 7.7.6: "#<nonzero digit>" definite, "#0" indefinite; "#(" our long form.
        if (c >= '1' && c <= '9') {
            lengthDigits_ = c - '0';
            lengthValue_ = 0;
            state_ = State::BlockLength;
        } else if (c == '0') {
            state_ = State::Indefinite;
        } else if (c == '(') {
            lengthValue_ = 0;
            state_ = State::BlockBracket;
        } else {
            state_ = State::Normal;  // #H, #Q, #B numbers or garbage
            // Leaving the byte unconsumed matters when it is a line feed or a quote: Normal must
            // still see it to end the message or open a string.
            return 0;
        }
        Append(data, 1);
        return 1;
    case State::BlockLength:
        if (!IsDigit(c)) {
            state_ = State::Normal;
            return 0;
        }
        Append(data, 1);
        lengthValue_ = lengthValue_ * 10 + static_cast<uint64_t>(c - '0');
        // With "#3100" the value grows 1, 10, 100 and the block then takes 100 bytes. At most nine
        // digits can be announced, so the value cannot overflow. A zero length skips BlockData.
        if (--lengthDigits_ == 0) {
            blockRemaining_ = lengthValue_;
            state_ = blockRemaining_ ? State::BlockData : State::Normal;
        }
        return 1;
    case State::BlockBracket:
        if (c == ')') {
            Append(data, 1);
            blockRemaining_ = lengthValue_;
            state_ = blockRemaining_ ? State::BlockData : State::Normal;
            return 1;
        }
        // The bound is tested before the multiplication: from at most 10^17 the next value is at
        // most 10^18 + 9, which fits in 64 bits.
        if (!IsDigit(c) || lengthValue_ > 100000000000000000ull) {
            state_ = State::Normal;
            return 0;
        }
        Append(data, 1);
        lengthValue_ = lengthValue_ * 10 + static_cast<uint64_t>(c - '0');
        return 1;
    case State::BlockData: {
        // Comparing in 64 bits first keeps the cast lossless even where size_t is narrower. The
        // bytes are not examined, so line feeds and quotes in the data have no effect.
        size_t n = blockRemaining_ < size ? static_cast<size_t>(blockRemaining_) : size;
        Append(data, n);
        blockRemaining_ -= n;
        if (blockRemaining_ == 0) state_ = State::Normal;
        return n;
    }
    case State::Indefinite: {
        // Nothing here sets complete_; the message stays open until Feed is called with end set.
        if (transportHasEnd_) {
            Append(data, size);
            return size;
        }
        const void *hit = std::memchr(data, '\n', size);
        size_t n = hit ? static_cast<size_t>(static_cast<const char *>(hit) - data) + 1 : size;
        Append(data, n);
        if (hit) complete_ = true;
        return n;
    }
    }
    return size;
}

// ---------------------------------------------------------------------------
// Units of a message
// ---------------------------------------------------------------------------
namespace {

bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsMnemonicChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '_'; }
// The cast keeps bytes above 127 from comparing as negative where char is signed. Line feed counts
// as space, which is how Next gets past the message terminator.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }  // IEEE 488.2 7.4.1.2

// Headers count only the letters before a numeric suffix, so CHAN12 counts as 4; character data
// counts the whole word, sign and digits included.
constexpr int kMaxMnemonic = 12;  // SCPI 1999 6.2.1

struct UnitSuffix {
    const char *name;
    double multiplier;
};
// Suffix units with their SI multipliers (IEEE 488.2 7.7.3); M is milli, MA mega.
constexpr UnitSuffix kUnits[] = {
    {"HZ", 1}, {"KHZ", 1e3}, {"MHZ", 1e6}, {"MAHZ", 1e6}, {"GHZ", 1e9},
    {"DB", 1}, {"DBM", 1}, {"DBC", 1}, {"PCT", 1}, {"DEG", 1},
    {"S", 1}, {"MS", 1e-3}, {"US", 1e-6}, {"NS", 1e-9},
    {"V", 1}, {"MV", 1e-3}, {"UV", 1e-6}, {"W", 1}, {"MW", 1e-3},
};

// Matches without regard to case, so "mHz" finds MHZ and yields 1e6. Table names must be upper
// case, since only the input is folded. The output is left untouched when nothing matches.
bool UnitMultiplier(std::string_view unit, double *multiplier) {
    for (const UnitSuffix &u : kUnits) {
        if (unit.size() != std::strlen(u.name)) continue;
        bool same = true;
        for (size_t i = 0; i < unit.size() && same; ++i) same = Upper(unit[i]) == u.name[i];
        if (same) {
            *multiplier = u.multiplier;
            return true;
        }
    }
    return false;
}

}  // namespace

// Keeps a view, not a copy: the message must outlive the reader and the units it fills, whose
// headers, sources and block bytes point into it.
UnitReader::UnitReader(std::string_view message) : m_(message), end_(message.size()) {}

void UnitReader::SkipSpace() {
    while (pos_ < end_ && IsSpace(m_[pos_])) ++pos_;
}

// Clears the unit first, so one object can be reused. For "*CLS;:SENS:FREQ 1MHZ,2" the first call
// gives the common header "*CLS", the second the rooted header "SENS:FREQ" with two numbers, and
// the third returns 0. The closing semicolon is consumed, which leaves the cursor at the start of
// the next unit.
int UnitReader::Next(ProgramUnit &unit) {
    unit.header = {};
    unit.rooted = unit.common = unit.query = false;
    unit.params.clear();
    for (;;) {
        SkipSpace();
        if (AtEnd()) return 0;
        if (m_[pos_] != ';') break;
        ++pos_;  // empty unit
    }
    int rc = ReadHeader(unit);
    if (rc < 0) return rc;
    if (AtEnd() || m_[pos_] == ';') {
        if (!AtEnd()) ++pos_;
        return 1;
    }
    if (!IsSpace(m_[pos_])) return kScpiHeaderSeparatorError;  // IEEE 488.2 7.4.3 header separator
    SkipSpace();
    // Space alone does not start a parameter list: "*CLS " yields no parameters rather than one
    // Empty token.
    if (AtEnd() || m_[pos_] == ';') {
        if (!AtEnd()) ++pos_;
        return 1;
    }
    for (;;) {
        SkipSpace();
        unit.params.emplace_back();
        rc = ReadParam(unit.params.back());
        if (rc < 0) return rc;
        SkipSpace();
        if (AtEnd()) return 1;
        if (m_[pos_] == ';') {
            ++pos_;
            return 1;
        }
        if (m_[pos_] != ',') return kScpiInvalidSeparator;
        // A comma commits to another parameter, so "1,,2" gives three tokens with an Empty one in
        // the middle, and "1," ends with an Empty one.
        ++pos_;
    }
}

int UnitReader::ReadHeader(ProgramUnit &unit) {
    size_t start = pos_;
    if (m_[pos_] == '*') {
        unit.common = true;
        ++pos_;
        size_t letters = pos_;
        while (pos_ < end_ && IsAlpha(m_[pos_])) ++pos_;
        if (pos_ == letters) return kScpiSyntaxError;
        if (pos_ - letters > kMaxMnemonic) return kScpiMnemonicTooLong;
    } else {
        if (m_[pos_] == ':') {
            unit.rooted = true;
            start = ++pos_;
        }
        for (;;) {
            if (AtEnd() || !IsAlpha(m_[pos_])) return kScpiSyntaxError;
            size_t word = pos_;
            while (pos_ < end_ && IsAlpha(m_[pos_])) ++pos_;
            if (pos_ - word > kMaxMnemonic) return kScpiMnemonicTooLong;
            while (pos_ < end_ && IsMnemonicChar(m_[pos_])) ++pos_;  // numeric suffix
            if (pos_ < end_ && m_[pos_] == ':') {
                // After a colon another word must follow; "SENS:" fails at the top of the loop.
                ++pos_;
                continue;
            }
            break;
        }
    }
    unit.header = m_.substr(start, pos_ - start);
    if (pos_ < end_ && m_[pos_] == '?') {
        unit.query = true;
        ++pos_;
    }
    return 0;
}

int UnitReader::ReadParam(Token &token) {
    size_t start = pos_;
    int rc = 0;
    if (AtEnd() || m_[pos_] == ',' || m_[pos_] == ';') {
        token.kind = TokenKind::Empty;
    } else {
        const char c = m_[pos_];
        // A zero byte stands in at the end of the message, so a lone sign matches no branch and is
        // reported as an invalid character.
        const char next = pos_ + 1 < end_ ? m_[pos_ + 1] : '\0';
        if (c == '"' || c == '\'') {
            rc = ReadString(token);
        } else if (c == '#' && (IsDigit(next) || next == '(')) {
            rc = ReadBlock(token);
        } else if (IsDigit(c) || c == '.' || c == '#' ||
                   ((c == '+' || c == '-') && (IsDigit(next) || next == '.'))) {
            rc = ReadNumber(token);
        } else if (IsAlpha(c) || ((c == '+' || c == '-') && IsAlpha(next))) {
            token.kind = TokenKind::CharData;
            token.text.clear();
            token.text.push_back(Upper(c));
            ++pos_;
            while (pos_ < end_ && IsMnemonicChar(m_[pos_])) token.text.push_back(Upper(m_[pos_++]));
            if (token.text.size() > kMaxMnemonic) rc = kScpiCharacterDataTooLong;
        } else if (c == '(') {
            // Commas and semicolons inside the parentheses belong to the expression. For "(1,(2))"
            // the depth runs 1, 2, 1, 0, and the loop stops on the last parenthesis.
            int depth = 0;
            while (pos_ < end_) {
                if (m_[pos_] == '(') ++depth;
                if (m_[pos_] == ')' && --depth == 0) break;
                ++pos_;
            }
            if (AtEnd()) return kScpiInvalidExpression;
            ++pos_;
            token.kind = TokenKind::Expression;
        } else {
            rc = kScpiInvalidCharacter;
        }
    }
    token.source = m_.substr(start, pos_ - start);
    return rc;
}

int UnitReader::ReadNumber(Token &token) {
    token.kind = TokenKind::Number;
    if (m_[pos_] == '#') {  // IEEE 488.2 7.7.4 non-decimal numeric
        ++pos_;
        if (AtEnd()) return kScpiSyntaxError;
        int base = 0;
        switch (Upper(m_[pos_])) {
        case 'H': base = 16; break;
        case 'Q': base = 8; break;
        case 'B': base = 2; break;
        default: return kScpiSyntaxError;
        }
        size_t digits = ++pos_;
        uint64_t value = 0;
        while (pos_ < end_ && IsMnemonicChar(m_[pos_])) {
            char d = Upper(m_[pos_]);
            // 99 exceeds every base, so letters past F and underscores fail the test below just as
            // a 2 does in "#B102".
            int v = IsDigit(d) ? d - '0' : (d >= 'A' && d <= 'F') ? d - 'A' + 10 : 99;
            if (v >= base) return kScpiInvalidCharacterInNumber;
            // The base is at most 16, so a value that passes can be multiplied and take one more
            // digit without wrapping.
            if (value > (UINT64_MAX >> 4)) return kScpiNumericDataError;
            value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(v);
            ++pos_;
        }
        if (pos_ == digits) return kScpiInvalidCharacterInNumber;
        token.number = static_cast<double>(value);
        token.integral = true;
        return 0;
    }
    // IEEE 488.2 7.7.2 decimal numeric program data
    size_t start = pos_;
    if (m_[pos_] == '+' || m_[pos_] == '-') ++pos_;
    size_t mantissaDigits = 0;
    bool integral = true;
    while (pos_ < end_ && IsDigit(m_[pos_])) ++pos_, ++mantissaDigits;
    if (pos_ < end_ && m_[pos_] == '.') {
        integral = false;
        ++pos_;
        while (pos_ < end_ && IsDigit(m_[pos_])) ++pos_, ++mantissaDigits;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." fails.
    if (mantissaDigits == 0) return kScpiNumericDataError;
    if (mantissaDigits > 255) return kScpiTooManyDigits;
    if (pos_ < end_ && (m_[pos_] == 'E' || m_[pos_] == 'e')) {
        size_t e = pos_ + 1;
        if (e < end_ && (m_[e] == '+' || m_[e] == '-')) ++e;
        // An E counts as an exponent only with a digit behind it. Otherwise pos_ stays on the E,
        // which is then read as the start of a unit, so "1EX" fails as an invalid suffix.
        if (e < end_ && IsDigit(m_[e])) {
            integral = false;
            pos_ = e;
            while (pos_ < end_ && IsDigit(m_[pos_])) ++pos_;
        }
    }
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    const char *first = m_.data() + start + (m_[start] == '+' ? 1 : 0);
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, m_.data() + pos_, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range || !std::isfinite(value)) return kScpiExponentTooLarge;
    if (ec != std::errc() || ptr != m_.data() + pos_) return kScpiNumericDataError;
    size_t unitStart = pos_;
    while (pos_ < end_ && IsAlpha(m_[pos_])) ++pos_;
    if (pos_ > unitStart) {
        double multiplier = 1;
        if (!UnitMultiplier(m_.substr(unitStart, pos_ - unitStart), &multiplier)) return kScpiInvalidSuffix;
        value *= multiplier;
        // "2.5MHZ" becomes 2500000. A multiplier of 1 keeps the flag, so "10DBM" stays integral.
        if (multiplier != 1) integral = false;
    }
    // Catches what is glued to the number or unit, such as the 2 in "5V2".
    if (pos_ < end_ && IsMnemonicChar(m_[pos_])) return kScpiInvalidCharacterInNumber;
    token.number = value;
    token.integral = integral;
    return 0;
}

int UnitReader::ReadString(Token &token) {
    // IEEE 488.2 7.7.5: a doubled quote inside stands for one.
    token.kind = TokenKind::String;
    token.text.clear();
    const char quote = m_[pos_++];
    for (;;) {
        if (AtEnd()) return kScpiInvalidStringData;
        char c = m_[pos_++];
        if (c == quote) {
            if (pos_ < end_ && m_[pos_] == quote) {
                token.text.push_back(quote);
                ++pos_;
                continue;
            }
            return 0;
        }
        token.text.push_back(c);
    }
}

// ReadParam has already seen a digit or a parenthesis after the '#', so the first reads need no
// end check. The data is returned as a view.
int UnitReader::ReadBlock(Token &token) {
    // IEEE 488.2 7.7.6 arbitrary block program data; "#(len)" for long lengths.
    token.kind = TokenKind::Block;
    ++pos_;  // '#'
    uint64_t length = 0;
    if (m_[pos_] == '0') {
        ++pos_;
        size_t stop = end_;
        // One trailing line feed is taken as the message terminator, not data. The block uses up
        // the rest of the message, so no parameter or unit can follow it.
        if (stop > pos_ && m_[stop - 1] == '\n') --stop;
        token.bytes = m_.substr(pos_, stop - pos_);
        pos_ = end_;
        return 0;
    }
    if (m_[pos_] == '(') {
        ++pos_;
        size_t digits = pos_;
        // Eighteen digits keep the length below 10^18; a nineteenth is not a closing parenthesis
        // and fails the next test.
        while (pos_ < end_ && IsDigit(m_[pos_]) && pos_ - digits < 18)
            length = length * 10 + static_cast<uint64_t>(m_[pos_++] - '0');
        if (pos_ == digits || AtEnd() || m_[pos_] != ')') return kScpiInvalidBlockData;
        ++pos_;
    } else {
        // For "#15HELLO" the count is 1, the length 5 and the data HELLO.
        int count = m_[pos_++] - '0';
        for (int i = 0; i < count; ++i) {
            if (AtEnd() || !IsDigit(m_[pos_])) return kScpiInvalidBlockData;
            length = length * 10 + static_cast<uint64_t>(m_[pos_++] - '0');
        }
    }
    // Comparing with the bytes left, rather than adding to pos_, avoids wraparound for huge
    // lengths and makes the casts below lossless.
    if (length > end_ - pos_) return kScpiInvalidBlockData;
    token.bytes = m_.substr(pos_, static_cast<size_t>(length));
    pos_ += static_cast<size_t>(length);
    return 0;
}

}  // namespace qxemu
