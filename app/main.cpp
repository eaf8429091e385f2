// Deepcast's program entry: the command line, then the game.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/Balance.h"
#include "app/Options.h"
#include "app/Program.h"
#include "app/StopSignals.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Matched only as the first argument; anywhere else the word goes to ParseOptions.
  if (!args.empty() && args.front() == "balance") {
    return deepcast::RunBalance(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
  }
  deepcast::OptionsResult parsed = deepcast::ParseOptions(args);
  // A negative exit code means carry on; 0 or more ends here, its message on stdout only for 0.
  if (parsed.exitCode >= 0) {
    std::FILE* out = parsed.exitCode == 0 ? stdout : stderr;
    std::fprintf(out, "%s\n", parsed.message.c_str());
    return parsed.exitCode;
  }
  deepcast::InstallStopSignals();
  const int code = deepcast::RunProgram(parsed.options);
  // The signal outranks the run's own result: SIGINT (2) gives 130 even when RunProgram returned
  // 0.
  if (const int signal = deepcast::StopSignal()) {
    std::fprintf(stderr, "deepcast: stopped by signal %d after saving the game\n", signal);
    return 128 + signal;
  }
  return code;
}
