/*
 * Turns the text of an input script into a list of timed commands, or into one message about the
 * first bad line. ParseScript walks the text line by line, splits each line into words and checks
 * the verb, its arguments and the time before that line's command is stored. Nothing is played
 * here: a Script is plain data. Its commands stand in time order, which code that replays them can
 * rely on.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "app/InterfaceNames.h"
#include "engine/platform/Notice.h"

namespace deepcast {
namespace {

// A carriage return counts as a blank, so a file with Windows line ends parses the same. A line of
// blanks gives an empty list.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// The longest a script may run, as `--seconds` allows: times past it are typing mistakes, and
// turning them into frame counts would not fit.
constexpr double kLongestScriptSeconds = 1.0e7;

// A word of the script as a message quotes it: never longer than a line.
std::string Quoted(const std::string& word) { return "'" + Notice::Echo(word) + "'"; }

// from_chars also reads the words inf and nan, so isfinite must turn them away. The test on ptr
// refuses leftovers: in 1.5s the parse stops at the s, before end.
bool ParseNumber(const std::string& word, double& out) {
  const char* begin = word.data();
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Reading into an unsigned makes a minus sign fail, and a value too large for the type comes back
// as an error in ec instead of wrapping round.
bool ParseSeed(const std::string& word, unsigned& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

bool IsName(const std::string& w) {
  if (w.empty()) return false;
  for (char c : w) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

}  // namespace

std::string ScriptError::Text() const {
  std::ostringstream s;
  s << "script line " << line << ": " << message;
  return s.str();
}

// The last command is also the latest, since ParseScript refuses times that go down.
double Script::EndTime() const { return commands.empty() ? 0.0 : commands.back().time; }

bool Script::endsWithQuit() const { return !commands.empty() && commands.back().kind == ScriptCommand::Kind::Quit; }

std::optional<Script> ParseScript(std::string_view text, ScriptError* error) {
  Script script;
  int lineNo = 0;
  bool sawCommand = false;
  double lastTime = 0;
  auto fail = [&](const std::string& msg) -> std::optional<Script> {
    if (error) *error = {lineNo, msg};
    return std::nullopt;
  };
  size_t pos = 0;
  // The bound is <= because pos equal to the size still stands for one last, empty line. A line
  // with no newline after it sets pos to size + 1, which ends the loop.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    // Cut before splitting, so a # ends the line even inside a word, such as the file name of a
    // dump.
    if (size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    auto w = Words(raw);
    if (w.empty()) continue;

    if (w[0] == "seed") {
      // A seed sets sawCommand as well, so a second seed is refused too. Blank and comment lines
      // before it do not count.
      if (sawCommand) return fail("'seed' is allowed only as the first line");
      unsigned seed = 0;
      if (w.size() != 2 || !ParseSeed(w[1], seed)) return fail("'seed' takes one whole number from 0 to 4294967295");
      script.seed = seed;
      sawCommand = true;
      continue;
    }
    sawCommand = true;
    if (w[0] != "at") return fail("expected 'at T COMMAND' or 'seed N', found " + Quoted(w[0]));
    if (w.size() < 3) return fail("expected 'at T COMMAND'");
    ScriptCommand cmd{};
    cmd.line = lineNo;
    if (!ParseNumber(w[1], cmd.time) || cmd.time < 0) {
      return fail("time " + Quoted(w[1]) + " is not a number of seconds >= 0");
    }
    if (cmd.time > kLongestScriptSeconds) {
      return fail("time " + Quoted(w[1]) + " is past the longest run, " +
                  std::to_string(static_cast<long>(kLongestScriptSeconds)) + " s");
    }
    if (cmd.time < lastTime) return fail("times must not decrease");
    lastTime = cmd.time;
    const std::string& verb = w[2];
    // The line 'at 1 tap 540 960' has 5 words, so args is 2 and w[3] is the first argument. The
    // size check above keeps this subtraction from going below zero.
    size_t args = w.size() - 3;

    // Returns the problem, or nothing once the arguments are good and written into cmd. Two
    // arguments are read as a point and one as a name, which move does not allow. The canvas edges
    // count as inside.
    auto pointOrName = [&](bool allowName) -> std::optional<std::string> {
      if (args == 2) {
        double x, y;
        if (!ParseNumber(w[3], x) || !ParseNumber(w[4], y)) return Quoted(verb) + " takes X Y as numbers";
        if (x < 0 || x > 1080 || y < 0 || y > 1920) {
          return "point (" + Notice::Echo(w[3]) + ", " + Notice::Echo(w[4]) + ") is outside the 1080 x 1920 canvas";
        }
        cmd.hasPoint = true;
        cmd.x = static_cast<float>(x);
        cmd.y = static_cast<float>(y);
        return std::nullopt;
      }
      if (args == 1 && allowName) {
        if (!IsName(w[3]) || !IsKnownInterfaceName(w[3])) {
          return Quoted(w[3]) + " is not an interface object name";
        }
        cmd.name = w[3];
        return std::nullopt;
      }
      return allowName ? "'" + verb + "' takes X Y or a NAME" : "'" + verb + "' takes X Y";
    };
    auto noArgs = [&]() -> std::optional<std::string> {
      if (args != 0) return "'" + verb + "' takes no arguments";
      return std::nullopt;
    };

    std::optional<std::string> problem;
    using K = ScriptCommand::Kind;
    if (verb == "down") {
      cmd.kind = K::Down;
      problem = pointOrName(true);
    } else if (verb == "move") {
      cmd.kind = K::Move;
      problem = pointOrName(false);
    } else if (verb == "up") {
      cmd.kind = K::Up;
      problem = noArgs();
    } else if (verb == "tap") {
      cmd.kind = K::Tap;
      problem = pointOrName(true);
    } else if (verb == "click") {
      cmd.kind = K::Click;
      if (args != 1 || !IsName(w[3]))
        problem = "'click' takes the NAME of a button";
      else if (!IsKnownInterfaceName(w[3]))
        problem = Quoted(w[3]) + " is not an interface object name";
      else
        cmd.name = w[3];
    } else if (verb == "key") {
      cmd.kind = K::Key;
      if (args != 1 || w[3].size() != 1 || w[3][0] < '0' || w[3][0] > '9')
        problem = "'key' takes one digit 0-9";
      else
        cmd.digit = w[3][0] - '0';
    } else if (verb == "pause") {
      cmd.kind = K::Pause;
      problem = noArgs();
    } else if (verb == "resume") {
      cmd.kind = K::Resume;
      problem = noArgs();
    } else if (verb == "focus-lost") {
      cmd.kind = K::FocusLost;
      problem = noArgs();
    } else if (verb == "focus-gained") {
      cmd.kind = K::FocusGained;
      problem = noArgs();
    } else if (verb == "dump") {
      cmd.kind = K::Dump;
      if (args != 1)
        problem = "'dump' takes one FILE";
      else
        cmd.name = w[3];
    } else if (verb == "quit") {
      cmd.kind = K::Quit;
      problem = noArgs();
    } else {
      problem = "unknown command " + Quoted(verb);
    }
    // The branches above only set problem, so this one test keeps a half-filled command out of the
    // list.
    if (problem) return fail(*problem);
    script.commands.push_back(std::move(cmd));
  }
  return script;
}

}  // namespace deepcast
