// The command tree compiled for lookup: every row's header split into nodes,
// a hash index from the short-form path to the rows, and the conversion of
// received parameters into the instrument's own answer format.
#pragma once

#include "emulator/scpi_lexer.h"
#include "emulator/tree.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qxemu {

struct TreeNode {
    std::string shortForm;  // upper case
    std::string longForm;   // upper case
    int suffixLow = 0;
    int suffixHigh = 0;     // 0: the node takes no suffix
    bool optional = false;
};

struct TreeChoice {
    std::string shortForm;
    std::string longForm;
};

struct CompiledRow {
    const TreeRow *row = nullptr;
    const char *area = "";  // the name of the row's area
    std::vector<TreeNode> nodes;
    std::vector<std::vector<TreeChoice>> choices;  // per parameter
    size_t paramCount = 0;
    std::string rst;  // *RST value in answer format ("" when none)
};

struct HeaderMatch {
    const CompiledRow *row = nullptr;
    std::string key;  // expanded key, e.g. "SOUR:MOLV:GEN3:RFS:FREQ"
    std::vector<int> suffixes;
};

// A checked parameter: `answer` in the instrument's answer format, `plain`
// for handlers (numbers formatted, mnemonics short, strings unquoted, blocks
// as bytes) and the number when it is one.
struct ParamValue {
    std::string answer;
    std::string plain;
    double number = 0;
    bool isNumber = false;
};

class TreeIndex {
public:
    // Compiles the areas in order; earlier rows win over later ones with the
    // same header, and checks the settings each area reads by key. Returns the
    // problems found (empty when the tree is sound).
    std::vector<std::string> Build(const std::vector<const TreeArea *> &areas);

    // 0 with the row, -113 when no row fits, -114 for a suffix out of range.
    int Find(std::string_view header, bool common, HeaderMatch *match) const;

    // Checks one parameter against its declaration; 0 or a SCPI error number.
    int Convert(const CompiledRow &row, size_t index, const Token &token, ParamValue *value) const;

    size_t RowCount() const { return rows_.size(); }
    // The rows an earlier row with the same header hides, as "area: header".
    // Extra areas may hide built-in rows on purpose; the built-in tree hides none.
    const std::vector<std::string> &HiddenRows() const { return hidden_; }
    const CompiledRow &Row(size_t i) const { return rows_[i]; }

private:
    struct Candidate {
        size_t row;
        uint32_t presentMask;  // which nodes of the row are present
    };
    void CheckReads(const std::vector<const TreeArea *> &areas, std::vector<std::string> *problems) const;
    bool CanonicalWord(std::string_view word, std::string *shortForm) const;
    bool Fits(const CompiledRow &row, uint32_t mask, const std::vector<std::string_view> &tokens,
              const std::vector<int> &suffixes, const std::vector<bool> &hasSuffix, int *error) const;

    std::vector<CompiledRow> rows_;
    std::unordered_map<std::string, std::string> words_;  // spelling -> short form
    std::vector<std::string> hidden_;                     // rows no command reaches
    std::unordered_map<std::string, std::vector<Candidate>> paths_;
};

// Answer formats of the instrument.
std::string FormatReal(double value);
std::string FormatInt(long long value);
std::string QuoteString(std::string_view text);
std::string FormatBlock(std::string_view bytes);
void AppendBlockHeader(std::string &out, size_t length);

}  // namespace qxemu
