#pragma once
// How the tests start the real program: its path, behind the emulator that a cross-built program
// runs under (qemu for an arm64 build on x86-64; nothing natively). Only test_app knows the path.
#include <string>
#include <vector>

namespace deepcast::test {

#ifdef DEEPCAST_PROGRAM
inline const std::string kProgram = DEEPCAST_PROGRAM;
// Empty for a native build.
inline const std::string kProgramRunner = DEEPCAST_PROGRAM_RUNNER;  // NOLINT(readability-redundant-string-init)
#else
inline const std::string kProgram, kProgramRunner;
#endif

// The words that start the program, to which its arguments are added; the first is what to run.
inline std::vector<std::string> ProgramWords() {
  if (kProgramRunner.empty()) return {kProgram};
  return {kProgramRunner, kProgram};
}

// The same for a shell command line, quoted, with a space after it.
inline std::string ProgramForShell() {
  std::string line;
  for (const std::string& w : ProgramWords()) line += "'" + w + "' ";
  return line;
}

}  // namespace deepcast::test
