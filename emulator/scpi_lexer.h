// Lexical side of IEEE 488.2 program messages: splitting a byte stream into
// program messages (aware of quotes and arbitrary blocks, which may hold line
// feeds) and reading the units of one message (headers and parameters).
// Everything here is memory-safe on any byte sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qxemu {

// Headers and character data are case-insensitive; they are compared in upper
// case (ASCII letters only: the syntax knows no others).
inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline std::string UpperCopy(std::string_view s) {
    std::string out(s);
    for (char &c : out) c = Upper(c);
    return out;
}

// Incremental splitter: Feed() bytes as they arrive; each complete program
// message (terminator included) is delivered through the callback.
class MessageSplitter {
public:
    // `endMeansTerminator`: the transport marks message ends (VXI-11 END); a
    // line feed inside an indefinite block then does not end the message.
    MessageSplitter(size_t maxMessageBytes, bool transportHasEnd);

    // Calls sink(message, overrun) for every complete message. An overrun
    // message exceeded the limit: its bytes were dropped (message holds the
    // first part only) and the device reports -363.
    template <typename Sink>
    void Feed(const char *data, size_t size, bool end, Sink &&sink) {
        size_t pos = 0;
        while (pos < size) {
            size_t used = Scan(data + pos, size - pos);
            pos += used;
            if (complete_) Deliver(sink);
        }
        if (end && (!current_.empty() || overrun_)) {
            complete_ = true;
            Deliver(sink);
        }
    }

    void Reset();  // device clear: drop the partial message
    size_t PendingBytes() const { return current_.size(); }

private:
    enum class State : uint8_t { Normal, Quote, BlockDigitCount, BlockLength, BlockBracket, BlockData, Indefinite };

    size_t Scan(const char *data, size_t size);
    void Append(const char *data, size_t size);
    template <typename Sink>
    void Deliver(Sink &sink) {
        sink(current_, overrun_);
        current_.clear();
        overrun_ = false;
        complete_ = false;
        state_ = State::Normal;
    }

    size_t maxMessageBytes_;
    bool transportHasEnd_;
    std::string current_;
    bool overrun_ = false;
    bool complete_ = false;
    State state_ = State::Normal;
    char quote_ = 0;
    int lengthDigits_ = 0;
    uint64_t blockRemaining_ = 0;
    uint64_t lengthValue_ = 0;
};

enum class TokenKind : uint8_t { Empty, Number, CharData, String, Block, Expression };

struct Token {
    TokenKind kind = TokenKind::Empty;
    std::string_view source;  // the parameter as sent
    std::string text;         // String: unquoted; CharData: upper case
    std::string_view bytes;   // Block: the data bytes (a view into the message)
    double number = 0;        // Number: value with unit multiplier applied
    bool integral = false;    // Number written without fraction/exponent
};

struct ProgramUnit {
    std::string_view header;  // without leading ':' and without '?'
    bool rooted = false;      // began with ':'
    bool common = false;      // began with '*'
    bool query = false;
    std::vector<Token> params;
};

// Reads the units of one complete program message in turn.
class UnitReader {
public:
    explicit UnitReader(std::string_view message);
    // Returns 1 with a unit, 0 at the end of the message, or a negative SCPI
    // error number (the rest of the message is then to be discarded).
    int Next(ProgramUnit &unit);
    size_t Position() const { return pos_; }
    void Seek(size_t position) { pos_ = position; }

private:
    int ReadHeader(ProgramUnit &unit);
    int ReadParam(Token &token);
    int ReadNumber(Token &token);
    int ReadString(Token &token);
    int ReadBlock(Token &token);
    void SkipSpace();
    bool AtEnd() const { return pos_ >= end_; }

    std::string_view m_;
    size_t pos_ = 0;
    size_t end_ = 0;
};

}  // namespace qxemu
