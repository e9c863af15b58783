// What a command handler may see and do: TreeCall forwards to the engine.
#include "emulator/device.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace qxemu {

const TreeRow &TreeCall::Row() const { return *context_.match.row->row; }
bool TreeCall::IsQuery() const { return context_.query; }
const std::string &TreeCall::Key() const { return context_.match.key; }

// An index past the end gives 1, so a handler can use the result as a number without checking
// SuffixCount.
int TreeCall::Suffix(size_t index) const {
    const std::vector<int> &s = context_.match.suffixes;
    return index < s.size() ? s[index] : 1;
}
size_t TreeCall::SuffixCount() const { return context_.match.suffixes.size(); }

size_t TreeCall::ParamCount() const { return context_.params.size(); }

const std::string &TreeCall::Param(size_t index) const {
    // The function returns a reference, so a missing parameter needs an empty string that outlives
    // the call; the static one is shared by all calls. Handlers can compare Param(n) without
    // checking the count, but need ParamCount to tell a missing parameter from an empty one.
    static const std::string kNone;
    return index < context_.params.size() ? context_.params[index].plain : kNone;
}

double TreeCall::Number(size_t index) const {
    // NaN marks both a missing parameter and one that is no number. It fails every ordered
    // comparison, so range checks must be written to refuse it.
    if (index >= context_.params.size() || !context_.params[index].isNumber) return std::nan("");
    return context_.params[index].number;
}

std::string TreeCall::Setting(std::string_view key) const { return context_.device.Setting(key); }

double TreeCall::SettingNumber(std::string_view key, double fallback) const {
    std::string text = context_.device.Setting(key);
    // Switches are stored as words and read here as 1 and 0, so callers can treat them as numbers.
    if (text == "ON") return 1;
    if (text == "OFF") return 0;
    double value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars ignores the locale and stops at the first character it cannot use, so "1000,REDG"
    // reads as 1000. Empty text or text that does not begin with a number gives the fallback.
    return (r.ec == std::errc() && text.size() > 0) ? value : fallback;
}

void TreeCall::SetSetting(std::string_view key, std::string_view value) {
    context_.device.SetSetting(key, std::string(value));
}

const Station &TreeCall::Attached() const { return context_.device.Config().station; }

int TreeCall::ReadFile(std::string_view name, std::string *data) const {
    return context_.device.Memory().Read(name, data);
}

std::string TreeCall::FilePath(std::string_view name) const {
    const std::string &folder = context_.device.Config().storageDir;
    std::string path = folder.empty() ? std::string() : folder;
    // Exactly one slash joins folder and name: "/data" and "/data/" both give "/data/a", and an
    // empty folder gives "/a".
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

int TreeCall::Error(int code, std::string_view info) {
    context_.device.PushError(code, info);
    // Returning 0 lets a handler end with "return call.Error(...)": the error is already queued
    // with its detail, and no further code is handed back.
    return 0;
}

double TreeCall::Noise() { return context_.device.Noise(); }
double TreeCall::ElapsedMs() const { return context_.device.ElapsedMs(); }

void TreeCall::StartOperation(std::string_view name, int durationMs) { context_.device.StartOperation(name, durationMs); }
void TreeCall::StopOperation(std::string_view name) { context_.device.StopOperation(name); }
bool TreeCall::OperationRunning(std::string_view name) const { return context_.device.OperationRunning(name); }
bool TreeCall::OperationEverRun(std::string_view name) const { return context_.device.OperationEverRun(name); }
// This only notes the name in the context and returns at once; the handler itself does not block
// here.
void TreeCall::WaitForOperation(std::string_view name) { context_.waitFor = std::string(name); }
bool TreeCall::Resumed() const { return context_.resumed; }

void TreeCall::AnswerReal(double value) {
    // Each answer function calls Separate before it appends, so a handler gives several values one
    // after another without writing separators itself.
    context_.Separate();
    context_.answer += FormatReal(value);
}

void TreeCall::AnswerInt(long long value) {
    context_.Separate();
    context_.answer += FormatInt(value);
}

void TreeCall::AnswerWord(std::string_view word) {
    context_.Separate();
    context_.answer += word;
}

void TreeCall::AnswerString(std::string_view text) {
    context_.Separate();
    context_.answer += QuoteString(text);
}

// Blocks reserve room for the header and the response terminator at once:
// a large answer is then never copied to grow.
constexpr size_t kBlockRoom = 24;

void TreeCall::AnswerInt32Block(const int32_t *values, size_t count) {
    context_.Separate();
    std::string &out = context_.answer;
    // Four bytes per value plus the room for header and terminator; reserving first keeps the
    // resize below from moving the text.
    out.reserve(out.size() + kBlockRoom + count * 4);
    AppendBlockHeader(out, count * 4);
    size_t at = out.size();
    out.resize(at + count * 4);
    for (size_t i = 0; i < count; ++i) {
        // The shifts work on the unsigned pattern and put the lowest byte first whatever the byte
        // order of the host: 1 becomes 01 00 00 00 and -2 becomes FE FF FF FF.
        uint32_t v = static_cast<uint32_t>(values[i]);
        for (int b = 0; b < 4; ++b) out[at + i * 4 + static_cast<size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xff);
    }
}

void TreeCall::AnswerBlock(std::string_view bytes) {
    context_.Separate();
    context_.answer.reserve(context_.answer.size() + kBlockRoom + bytes.size());
    // The header carries the length in bytes and has to come directly before the data.
    AppendBlockHeader(context_.answer, bytes.size());
    context_.answer.append(bytes);
}

void TreeCall::AnswerRaw(std::string_view text) {
    // Raw text skips Separate and is appended exactly as given, so the answered mark is set by
    // hand and any separators must be part of the text.
    context_.answered = true;
    context_.answer += text;
}

}  // namespace qxemu
