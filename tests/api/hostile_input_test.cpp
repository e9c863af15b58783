// Option strings, identifications and option lists made of the characters the
// parsers care about, in random order: every start either works or fails with
// a status, and nothing is read or written out of bounds (run under the
// sanitizers in CI).
#include <random>

#include "api_support.h"

namespace {

using namespace qxtest;

// Lengths run from 0 to maxLength inclusive, so empty text occurs. The alphabet must not be empty,
// or size() - 1 wraps around. A character listed more than once is drawn more often.
std::string RandomText(std::mt19937 &random, size_t maxLength, const std::string &alphabet) {
  std::uniform_int_distribution<size_t> length(0, maxLength);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string text(length(random), ' ');
  for (char &c : text) c = alphabet[pick(random)];
  return text;
}

TEST(HostileInput, OptionStrings) {
  std::mt19937 random(11);
  const std::string alphabet = "=,'\" \tSsImUuLlAaTtEe01-:OPCWAITMODEservicerequest";
  for (int i = 0; i < 400; ++i) {
    // Every 50th round, 8 of the 400, allows up to 900 random characters instead of 60, to reach
    // past buffers made for ordinary lengths.
    std::string options = "Simulate=1," + RandomText(random, i % 50 == 0 ? 900 : 60, alphabet);
    ViSession vi = 0;
    ViStatus status = quenrix_InitWithOptions(Str("SIM::hostile"), VI_FALSE, VI_FALSE, Str(options), &vi);
    // A start that succeeds must give a session, and one that fails must leave the handle at 0.
    if (status >= 0) {
      EXPECT_NE(vi, 0u) << options;
      EXPECT_EQ(quenrix_close(vi), 0);
    } else {
      EXPECT_EQ(vi, 0u) << options;
      GetError(VI_NULL);
    }
  }
}

class HostileInstrument : public EmulatorTest {
 protected:
  void Answer(const char *header, const std::string &text) {
    qxemu::Fault fault;
    fault.kind = qxemu::FaultKind::AnswerText;
    fault.header = header;
    fault.text = text;
    // The id is kept because ClearAnswers needs it to remove the fault again.
    faults_.push_back(qxemu::AddFault(emu_, fault));
  }
  void ClearAnswers() {
    for (int id : faults_) qxemu::RemoveFault(emu_, id);
    faults_.clear();
  }
  std::vector<int> faults_;
};

TEST_F(HostileInstrument, IdentificationsAndOptionLists) {
  std::mt19937 random(5);
  const std::string alphabet = ",,,:-- '\"KKKBB0123456789ZRMVelmora";
  for (int i = 0; i < 60; ++i) {
    Answer("*IDN?", RandomText(random, i % 10 == 0 ? 600 : 80, alphabet));
    Answer("*OPT?", RandomText(random, i % 10 == 0 ? 3000 : 80, alphabet));
    ViSession vi = 0;
    ViStatus status = quenrix_init(Str(SocketResource()), VI_FALSE, VI_FALSE, &vi);
    // Unlike a bad option string, an odd identity or option list must not fail the start; the
    // identity check is off here.
    EXPECT_EQ(status, 0) << GetError(VI_NULL).text;
    if (status >= 0) {
      std::string options = GetText(vi, QUENRIX_ATTR_OPTIONS_LIST);
      // Two commas in a row would mean an empty entry in the list.
      EXPECT_EQ(options.find(",,"), std::string::npos) << options;
      EXPECT_EQ(quenrix_close(vi), 0);
    }
    // Without this the scripted answers of earlier rounds would stay in place beside the new ones.
    ClearAnswers();
  }
}

}  // namespace
