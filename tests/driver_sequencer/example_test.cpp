// The sequencer example as a user runs it: against the emulator it starts
// itself it measures every entry within a fraction of a dB of what the
// entry's waveform should give, and in simulation it says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "common/host.h"
#include "common/run_program.h"

namespace {

struct ProgramOutput {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// Runs the example in a folder of its own: it writes its waveform files
// where it runs, and the tests may run at the same time.
ProgramOutput RunExample(const std::string &arguments) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quenrix_seq_example_" + std::to_string(qxtest::ProcessId()));
  fs::create_directories(dir);
  qxtest::ProgramCall call;
  call.program = qxtest::BuiltProgram("sequencer");
  call.args = qxtest::Words(arguments);
  call.folder = dir.string();
  call.errorsToOut = true;
  const qxtest::ProgramRun run = qxtest::RunProgram(call);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return {run.code, run.out};
}

TEST(SequencerExample, MeasuresEveryEntryAsItsWaveformSays) {
  const ProgramOutput run = RunExample("");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::istringstream lines(run.output);
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    int index = -1;
    char signal[32] = {};
    double frequency = 0, level = 0, expected = 0, measured = 0;
    if (std::sscanf(line.c_str(), " %d %31s %lf %lf %lf %lf", &index, signal, &frequency, &level, &expected,
                    &measured) != 6)
      continue;
    EXPECT_EQ(index, rows) << line;
    EXPECT_NEAR(measured, expected, 0.3) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 5) << run.output;
}

TEST(SequencerExample, SimulationIsSaidSo) {
  const ProgramOutput run = RunExample("--simulate");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("the values shown are the simulation's defaults"), std::string::npos) << run.output;
}

}  // namespace
