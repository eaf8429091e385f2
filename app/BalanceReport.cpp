/*
 * Works the merged session records into headline figures, plots and an HTML page. Read reduces
 * each session's events to the times and dives that matter, and both BalanceHeadline and MakePlots
 * build on it, taking medians or other quantiles across sessions. WriteBalanceReport ties them
 * together: it writes the data files and the script, runs gnuplot on them, and then puts the table
 * and the drawn SVGs into the page. Missing plots give only a note, while a report file that
 * cannot be written ends the work with an error.
 */
#include "app/BalanceReport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "content/ContentTables.h"
#include "engine/platform/Files.h"

extern char** environ;

namespace deepcast {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
// Stands for an event that did not happen. Being larger than every limit, it fails the "within"
// targets by itself, but passes the "no sooner than" comparisons, which need a check of the run's
// length as well.
constexpr double kNever = std::numeric_limits<double>::infinity();
// Catches of a tier counted after the line first reaches the middle of its band.
constexpr double kTierWindow = 600.0;
constexpr double kCatchWindow = 300.0;  // the catches-per-tier plot's bins

// The q-quantile (0..1) by linear interpolation between order statistics; infinite values
// ("never happened") sort last.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return std::nan("");
  std::sort(v.begin(), v.end());
  // A fractional position in the sorted list: for four values and q = 0.5 it is 1.5, halfway
  // between the second and the third.
  const double at = q * static_cast<double>(v.size() - 1);
  const size_t lo = static_cast<size_t>(std::floor(at));
  const size_t hi = std::min(v.size() - 1, lo + 1);
  // Interpolating with infinity would give infinity or NaN, so the position decides: {10, never}
  // at 0.5 lies past the 10 and gives never, while {5, 10, never} lands exactly on 10 and gives
  // 10.
  if (std::isinf(v[lo]) || std::isinf(v[hi])) return std::isinf(v[hi]) && at > static_cast<double>(lo) ? kNever : v[lo];
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}
double Median(const std::vector<double>& v) { return Quantile(v, 0.5); }

// The unit follows the size: 90 gives "90 s", 150 gives "2.5 min" and 9000 gives "2.50 h".
// Infinity and NaN are answered first.
std::string Duration(double s) {
  if (std::isinf(s)) return "never";
  if (std::isnan(s)) return "n/a";
  if (s < 120) return fmt::format("{:.0f} s", s);
  if (s < 7200) return fmt::format("{:.1f} min", s / 60);
  return fmt::format("{:.2f} h", s / 3600);
}

// The parts of one session the figures are made of.
struct Session {
  double end = 0;
  std::map<int, double> stageReached;  // stage n reached at
  double allMax = kNever;
  std::map<int, double> firstCatch;  // species
  // One finished dive, taken from a sale event; t is the time of the sale, not of the deepest
  // point.
  struct Dive {
    double t, value, deepest;
    int lineLevel;
    float line;
    std::map<int, int> byTier;
  };
  std::vector<Dive> dives;
  // Points into the JSON that was read, which must outlive the session and not change meanwhile.
  const json* timeline = nullptr;
};

// Walks the events in their recorded order. Missing scalar fields fall back to defaults, but
// summary, timeline and events must be there, and so must a sale's byTier.
Session Read(const json& s, const ContentTables& tables) {
  Session out;
  out.end = s["summary"].value("simulatedSeconds", 0.0);
  out.timeline = &s["timeline"];
  // No event marks the start of stage 1, so it is set to time 0.
  out.stageReached[1] = 0;
  std::map<std::string, int> levels;
  for (const json& e : s["events"]) {
    const std::string kind = e.value("kind", "");
    const double t = e.value("t", 0.0);
    if (kind == "stage" && e.value("challenge", "") == "catchTarget") {
      // Clearing stage 3 means reaching stage 4, so the time is stored under 4. A catchAnyTarget
      // clear doesn't move the stage on and is passed over.
      out.stageReached[e.value("stage", 0) + 1] = t;
    } else if (kind == "purchase") {
      levels[e.value("upgrade", "")] = e.value("level", 0);
      // Levels not yet bought read as 0 through the map. The isinf test keeps the time of the
      // first purchase that completed all three.
      if (std::isinf(out.allMax) && levels["line"] >= tables.line.maxLevel &&
          levels["count"] >= tables.count.maxLevel && levels["speed"] >= tables.speed.maxLevel) {
        out.allMax = t;
      }
    } else if (kind == "first") {
      out.firstCatch.emplace(e.value("species", 0), t);
    } else if (kind == "sale") {
      Session::Dive d{t, e.value("value", 0.0), e.value("deepest", 0.0), e.value("lineLevel", 0), e.value("line", 0.0f),
                      {}};
      for (const auto& [tier, n] : e["byTier"].items()) d.byTier[std::stoi(tier)] = n.get<int>();
      out.dives.push_back(std::move(d));
    }
  }
  return out;
}

// The depth band of a tier from the swim rows labelled with it: metres below the surface.
struct Band {
  float top = 0, bottom = 0;
  float middle() const { return (top + bottom) / 2; }
};
std::map<int, Band> Bands(const ContentTables& tables) {
  std::map<int, Band> bands;
  for (const SwimRow& r : tables.rows) {
    // Heights are negative below the surface, so the sign is turned and max.y becomes the top: a
    // row from y = -40 to -20 is the band 20 to 40 with its middle at 30. Further rows of the tier
    // can only widen it.
    auto [it, fresh] = bands.try_emplace(r.tier, Band{-r.max.y, -r.min.y});
    if (!fresh) {
      it->second.top = std::min(it->second.top, -r.max.y);
      it->second.bottom = std::max(it->second.bottom, -r.min.y);
    }
  }
  return bands;
}

// The time at which the first deep enough dive was sold, or kNever; dives are in recorded order,
// so the first match is the earliest.
double TierReached(const Session& s, float depth) {
  for (const Session::Dive& d : s.dives) {
    if (d.deepest >= depth) return d.t;
  }
  return kNever;
}

// Both ends of the span are included, so callers with adjoining spans must keep them from sharing
// an end.
int CaughtBetween(const Session& s, int tier, double from, double to) {
  int n = 0;
  for (const Session::Dive& d : s.dives) {
    if (d.t < from || d.t > to) continue;
    if (auto it = d.byTier.find(tier); it != d.byTier.end()) n += it->second;
  }
  return n;
}

// Time spent on stage n in each session that reached it; a stage still running at the end
// counts with the time it had held so far.
std::vector<double> StageTimes(const std::vector<Session>& sessions, int n) {
  std::vector<double> v;
  for (const Session& s : sessions) {
    auto at = s.stageReached.find(n);
    if (at == s.stageReached.end()) continue;
    auto next = s.stageReached.find(n + 1);
    // Reached at 300 s with the next stage at 480 s gives 180 s; without a next stage and an end
    // at 600 s it gives 300 s.
    v.push_back((next != s.stageReached.end() ? next->second : s.end) - at->second);
  }
  return v;
}

}  // namespace

// Each row pairs a figure with its target and whether it was met; a row with an empty target is
// for information and is given as met. Without sessions there are no rows at all.
std::vector<HeadlineRow> BalanceHeadline(const json& balance, const ContentTables& tables) {
  std::vector<Session> sessions;
  for (const json& s : balance["sessions"]) sessions.push_back(Read(s, tables));
  std::vector<HeadlineRow> rows;
  if (sessions.empty()) return rows;
  const size_t n = sessions.size();
  auto each = [&](auto f) {
    std::vector<double> v;
    for (const Session& s : sessions) v.push_back(f(s));
    return v;
  };
  const double end = sessions.front().end;
  const int stages = static_cast<int>(tables.stageTargets.size());

  const double firstClear = Median(each([](const Session& s) {
    auto it = s.stageReached.find(2);
    return it == s.stageReached.end() ? kNever : it->second;
  }));
  rows.push_back({"First stage cleared", "within 2 min", Duration(firstClear), firstClear <= 120});

  int longestStage = 0;
  double longest = 0;
  for (int k = 1; k <= stages; ++k) {
    std::vector<double> v = StageTimes(sessions, k);
    // Of 5 sessions, 3 are enough to go on and 2 are not; a median over so few would speak only
    // for the fastest sessions.
    if (v.size() * 2 < n) break;  // most sessions never got here
    const double m = Median(v);
    if (m > longest) {
      longest = m;
      longestStage = k;
    }
  }
  rows.push_back({fmt::format("Longest stage (stage {}, median time on it)", longestStage), "at most 4 min",
                  Duration(longest), longest <= 240});

  for (const auto& [tierNumber, band] : Bands(tables)) {
    const int tier = tierNumber;  // a lambda cannot capture a structured binding in clang 14
    const float depth = band.middle();
    std::vector<double> reached = each([&](const Session& s) { return TierReached(s, depth); });
    std::vector<double> caught = each([&](const Session& s) {
      // The span starts at the sale of the dive that first got deep enough, so its own catch is
      // counted. A session that never got there counts as 0 fish and pulls the median down.
      const double t = TierReached(s, depth);
      return std::isinf(t) ? 0.0 : static_cast<double>(CaughtBetween(s, tier, t, t + kTierWindow));
    });
    const double at = Median(reached), fish = Median(caught);
    rows.push_back(
        {fmt::format("Tier {}: a dive reaches {:.0f} m (mid-band) at", tier, depth), "", Duration(at), true});
    rows.push_back({fmt::format("Tier {} fish caught in the 10 min after", tier), "at least 10",
                    fmt::format("{:.1f}", fish), fish >= 10});
  }

  double slowest = 0;
  std::string slowestName = "-";
  for (const SpeciesEntry& sp : tables.species) {
    const double t = Median(each([&](const Session& s) {
      auto it = s.firstCatch.find(sp.number);
      return it == s.firstCatch.end() ? kNever : it->second;
    }));
    // With >= a later never replaces an earlier one, so of several species not caught the last in
    // the table is named.
    if (t >= slowest) {
      slowest = t;
      slowestName = sp.name;
    }
  }
  rows.push_back({fmt::format("Every species caught (the last: {})", slowestName), "within 90 min", Duration(slowest),
                  slowest <= 5400});

  std::vector<double> startHauls, maxHauls;
  for (const Session& s : sessions) {
    for (const Session::Dive& d : s.dives) {
      // All sessions' dives go into one pool, so the medians are per dive and not per session.
      // Level 0 is the line before any purchase.
      if (d.lineLevel == 0) startHauls.push_back(d.value);
      if (d.lineLevel == tables.line.maxLevel) maxHauls.push_back(d.value);
    }
  }
  const double startHaul = Median(startHauls), maxHaul = Median(maxHauls);
  // The median of no dives is NaN and a starting haul of 0 cannot be divided by; either way the
  // row reads n/a and is missed.
  const bool haulKnown = !startHauls.empty() && !maxHauls.empty() && startHaul > 0;
  const double ratio = haulKnown ? maxHaul / startHaul : std::nan("");
  rows.push_back({"Haul per dive at the maximum line / at the starting line (medians)", "at least 8",
                  haulKnown ? fmt::format("{:.1f} ({:.0f} / {:.0f})", ratio, maxHaul, startHaul)
                            : fmt::format("n/a ({} dives at the maximum line)", maxHauls.size()),
                  haulKnown && ratio >= 8});

  const double allMax = Median(each([](const Session& s) { return s.allMax; }));
  // Never within the run meets the target only if the run itself lasted 2 hours. After one hour it
  // says "not within 60.0 min" and counts as missed, as nothing is proven.
  rows.push_back({"Every upgrade at its maximum", "no sooner than 2 h",
                  std::isinf(allMax) ? fmt::format("not within {}", Duration(end)) : Duration(allMax),
                  allMax >= 7200 && (std::isfinite(allMax) || end >= 7200)});
  rows.push_back({"Stages", "at least 40", std::to_string(stages), stages >= 40});
  const double last = Median(each([&](const Session& s) {
    auto it = s.stageReached.find(stages);
    return it == s.stageReached.end() ? kNever : it->second;
  }));
  rows.push_back({fmt::format("Last stage ({}) reached", stages), "no sooner than 3 h",
                  std::isinf(last) ? fmt::format("not within {}", Duration(end)) : Duration(last),
                  last >= 10800 && (std::isfinite(last) || end >= 10800)});

  // The prices a player sees: every tier's cheapest above the tier below's dearest, every chest
  // above the dearest fish of its band.
  std::map<int, std::pair<int, int>> priceRange;  // tier: cheapest, dearest
  for (const SpeciesEntry& sp : tables.species) {
    auto [it, fresh] = priceRange.try_emplace(sp.tier, sp.cost, sp.cost);
    it->second.first = std::min(it->second.first, sp.cost);
    it->second.second = std::max(it->second.second, sp.cost);
  }
  std::string priceProblem;
  for (auto it = std::next(priceRange.begin()); it != priceRange.end(); ++it) {
    // Only neighbouring tiers are compared, and equal prices fail too. With tier 1 up to 50, tier
    // 2 from 50 is a problem; the first one found is reported.
    if (it->second.first <= std::prev(it)->second.second && priceProblem.empty()) {
      priceProblem = fmt::format("no: tier {} from {}, tier {} up to {}", it->first, it->second.first,
                                 std::prev(it)->first, std::prev(it)->second.second);
    }
  }
  rows.push_back({"Every species worth more than the cheaper tier's best", "yes",
                  priceProblem.empty() ? "yes" : priceProblem, priceProblem.empty()});
  std::string chestProblem;
  for (const ChestEntry& c : tables.chests) {
    auto it = priceRange.find(c.tier);
    // A chest whose tier has no species is passed over, since there is nothing to compare it with.
    if (it != priceRange.end() && c.cost <= it->second.second && chestProblem.empty()) {
      chestProblem = fmt::format("no: {} {} against tier {} up to {}", c.name, c.cost, c.tier, it->second.second);
    }
  }
  rows.push_back({"Chests worth more than the fish of their band", "yes", chestProblem.empty() ? "yes" : chestProblem,
                  chestProblem.empty()});

  // For reading the rest: earnings and catches at a few points of play.
  for (double at : {600.0, 1800.0, 3600.0, 7200.0, 10800.0}) {
    if (at > end + 1e-6) break;
    std::vector<double> earned, fish, cleared;
    for (const Session& s : sessions) {
      const json* sample = nullptr;
      for (const json& x : *s.timeline) {
        // Ends up with the last sample at or before the wanted time, which relies on the timeline
        // being in ascending order.
        if (x.value("t", 0.0) <= at + 1e-6) sample = &x;
      }
      if (!sample) continue;
      earned.push_back((*sample).value("earned", 0.0));
      double caught = 0;
      for (const auto& [tier, k] : (*sample)["byTier"].items()) caught += k.get<double>();
      fish.push_back(caught);
      cleared.push_back((*sample).value("stage", 1) - 1);
    }
    rows.push_back({fmt::format("At {}: coins earned, fish caught, stages cleared", Duration(at)), "",
                    fmt::format("{:.0f}, {:.0f}, {:.0f}", Median(earned), Median(fish), Median(cleared)), true});
  }
  return rows;
}

namespace {

struct PlotFiles {
  std::string gnuplot;                      // the script
  std::map<std::string, std::string> data;  // file name: text
};

// Four significant digits per value; NaN and infinity both become NaN, which the script declares
// as missing data.
std::string Series(const std::vector<std::vector<double>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      out += (i ? " " : "");
      out += std::isfinite(row[i]) ? fmt::format("{:.4g}", row[i]) : "NaN";
    }
    out += "\n";
  }
  return out;
}

// Builds the texts only and writes nothing: dir is there for the paths inside the script.
// WriteBalanceReport must store the data under the same names.
PlotFiles MakePlots(const json& balance, const ContentTables& tables, const fs::path& dir) {
  std::vector<Session> sessions;
  for (const json& s : balance["sessions"]) sessions.push_back(Read(s, tables));
  PlotFiles p;

  // Samples by time across sessions.
  std::map<double, std::vector<const json*>> byTime;
  for (const Session& s : sessions) {
    // Samples meet under one key because every session rounds its times the same way; a closing
    // sample at an odd time gets a key of its own.
    for (const json& x : *s.timeline) byTime[x.value("t", 0.0)].push_back(&x);
  }
  std::vector<std::vector<double>> earned, levels;
  for (const auto& [t, samples] : byTime) {
    std::vector<double> e, l, c, v;
    for (const json* x : samples) {
      e.push_back((*x).value("earned", 0.0));
      l.push_back((*x)["levels"].value("line", 0.0));
      c.push_back((*x)["levels"].value("count", 0.0));
      v.push_back((*x)["levels"].value("speed", 0.0));
    }
    earned.push_back({t / 60, Median(e), Quantile(e, 0.1), Quantile(e, 0.9)});
    levels.push_back({t / 60, Median(l), Median(c), Median(v)});
  }
  p.data["earned.dat"] = Series(earned);
  p.data["levels.dat"] = Series(levels);

  std::vector<std::vector<double>> stageRows;
  for (int k = 1; k <= static_cast<int>(tables.stageTargets.size()); ++k) {
    std::vector<double> v = StageTimes(sessions, k);
    if (v.empty()) break;
    stageRows.push_back({static_cast<double>(k), Median(v) / 60, Quantile(v, 0.1) / 60, Quantile(v, 0.9) / 60});
  }
  // gnuplot fails on a data file without points, so with no stages to show one row is written all
  // the same; the tier, dive and haul files do likewise.
  p.data["stages.dat"] = Series(stageRows.empty() ? std::vector<std::vector<double>>{{1, 0, 0, 0}} : stageRows);

  // Fish per tier per bin, the mean over sessions.
  std::set<int> tiers;
  for (const Session& s : sessions) {
    for (const Session::Dive& d : s.dives) {
      for (const auto& [tier, k] : d.byTier) tiers.insert(tier);
    }
  }
  const double end = sessions.empty() ? 0 : sessions.front().end;
  std::vector<std::vector<double>> perBin;
  for (double from = 0; from < end; from += kCatchWindow) {
    std::vector<double> row = {from / 60};
    for (int tier : tiers) {
      double sum = 0;
      // CaughtBetween includes both ends, so the bin stops just short of the next: a sale at
      // exactly 300 s belongs to the second bin alone.
      for (const Session& s : sessions) sum += CaughtBetween(s, tier, from, from + kCatchWindow - 1e-9);
      row.push_back(sum / static_cast<double>(sessions.size()));
    }
    perBin.push_back(std::move(row));
  }
  p.data["tiers.dat"] = Series(perBin.empty() ? std::vector<std::vector<double>>{{0, 0}} : perBin);

  std::vector<std::vector<double>> dives;
  std::map<int, std::vector<double>> byLevel;
  std::map<int, float> lineOf;
  for (const Session& s : sessions) {
    for (const Session::Dive& d : s.dives) {
      // The haul axis is logarithmic and cannot show 0, so an empty dive is drawn at 0.5.
      dives.push_back({d.line, std::max(d.value, 0.5)});
      byLevel[d.lineLevel].push_back(d.value);
      lineOf[d.lineLevel] = d.line;
    }
  }
  std::vector<std::vector<double>> haulMedian;
  for (const auto& [level, v] : byLevel) haulMedian.push_back({lineOf[level], std::max(Median(v), 0.5)});
  p.data["dives.dat"] = Series(dives.empty() ? std::vector<std::vector<double>>{{20, 0.5}} : dives);
  p.data["hauls.dat"] = Series(haulMedian.empty() ? std::vector<std::vector<double>>{{20, 0.5}} : haulMedian);

  const std::string d = dir.string();
  auto path = [&](const std::string& name) { return "'" + (dir / name).string() + "'"; };
  std::string tierPlot;
  // Column 1 holds the time, so the tiers start at 2. They run in the order of the set, the same
  // as when the rows were filled.
  int column = 2;
  for (int tier : tiers) {
    tierPlot +=
        fmt::format("{}{} using 1:{} with linespoints lw 2 title '{}'", tierPlot.empty() ? "" : ", ", path("tiers.dat"),
                    column++, tier == 0 ? std::string("chests, turtles") : fmt::format("tier {}", tier));
  }
  if (tierPlot.empty()) tierPlot = path("tiers.dat") + " using 1:2 with lines title 'no catches'";
  std::ostringstream g;
  g << "set datafile missing 'NaN'\nset grid\nset key left top\n";
  const char* plots[][2] = {{"earned", "Coins earned (median, 10-90 % band)"},
                            {"levels", "Upgrade levels (median)"},
                            {"stages", "Time on each stage (median, 10-90 %)"},
                            {"tiers", "Fish caught per tier per 5 minutes (mean per session)"},
                            {"hauls", "Haul value per dive against the line's length"}};
  // Matched to plots by position: a new plot needs an entry in both lists at the same index, and
  // its name in the list in WriteBalanceReport to appear in the page.
  const std::string bodies[] = {
      fmt::format("set xlabel 'game minutes'; set ylabel 'coins'; plot {0} using 1:3:4 with filledcurves "
                  "fc rgb '#a8c8ec' fs transparent solid 0.6 title '10-90 %', {0} using 1:2 with lines lw 2 "
                  "lc rgb '#1f5fa8' title 'median'",
                  path("earned.dat")),
      fmt::format("set xlabel 'game minutes'; set ylabel 'level'; plot {0} using 1:2 with lines lw 2 title 'line', "
                  "{0} using 1:3 with lines lw 2 title 'hook capacity', {0} using 1:4 with lines lw 2 title 'steering'",
                  path("levels.dat")),
      fmt::format("set xlabel 'stage'; set ylabel 'minutes'; set style fill solid 0.6; set boxwidth 0.7; "
                  "set arrow from graph 0, first 4 to graph 1, first 4 nohead dt 2 lc rgb '#c03030'; "
                  "plot {0} using 1:2 with boxes lc rgb '#4f8f5a' title 'median', {0} using 1:2:3:4 "
                  "with yerrorbars lc rgb '#333333' pt 0 title '10-90 %'; unset arrow",
                  path("stages.dat")),
      fmt::format("set xlabel 'game minutes (start of each 5 min)'; set ylabel 'fish'; plot {}", tierPlot),
      fmt::format("set xlabel 'line length (m)'; set ylabel 'haul value (coins)'; set logscale y; "
                  "plot {0} using 1:2 with points pt 7 ps 0.4 lc rgb '#9fb7cf' title 'one dive', "
                  "{1} using 1:2 with linespoints lw 2 pt 5 lc rgb '#c05010' title 'median per line level'; "
                  "unset logscale y",
                  path("dives.dat"), path("hauls.dat"))};
  for (size_t i = 0; i < std::size(plots); ++i) {
    // Each plot is drawn twice: the SVG goes into the page, the PNG stays beside it as a file.
    for (const char* kind : {"svg", "png"}) {
      if (std::string(kind) == "svg") {
        g << "set terminal svg size 900,420 dynamic font 'DejaVu Sans,12' background rgb 'white'\n";
      } else {
        g << "set terminal pngcairo size 900,420 font 'DejaVu Sans,11' background rgb 'white'\n";
      }
      g << "set output " << path(std::string(plots[i][0]) + "." + kind) << "\n";
      // The bare set output at the end closes the file, so it is complete before the next one.
      g << "set title \"" << plots[i][1] << "\"\n" << bodies[i] << "\nset output\n";
    }
  }
  (void)d;
  p.gnuplot = g.str();
  return p;
}

// Runs gnuplot on the script; an empty answer when it drew, else why not.
std::string RunGnuplot(const fs::path& script, const fs::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The order matters: stdout goes to the log first, then stderr is made a copy of it, so both end
  // up there.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::string scriptPath = script.string();
  char name[] = "gnuplot";
  char* argv[] = {name, scriptPath.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "gnuplot", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself and doesn't rely on errno.
  if (spawned != 0) {
    return spawned == ENOENT ? "gnuplot is not installed (Debian package gnuplot-nox)"
                             : std::string("cannot run gnuplot: ") + std::strerror(spawned);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Where the exec fails after the process was made, the child may exit with 127 instead of the
  // spawn reporting an error.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return "gnuplot is not installed (Debian package gnuplot-nox)";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "gnuplot failed (its messages are in " + log.string() + ")";
  }
  return "";
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string InlineSvg(const fs::path& file) {
  std::optional<std::string> text = Files::ReadAllText(file);
  if (!text) return "";
  // Cuts off the XML declaration and doctype before the element, which have no place inside an
  // HTML body. A missing file gives an empty string, like one without the tag.
  const size_t at = text->find("<svg");
  return at == std::string::npos ? "" : text->substr(at);
}

}  // namespace

// ok is set only at the very end, so an error leaves it false though earlier files may already be
// written. A note can come with a good report.
ReportOutcome WriteBalanceReport(const json& balance, const ContentTables& tables, const fs::path& dir) {
  ReportOutcome outcome;
  const std::vector<HeadlineRow> rows = BalanceHeadline(balance, tables);
  const fs::path plotDir = dir / "plots";
  std::error_code ec;
  // A failure here isn't looked at, since the first write into the directory would report it.
  fs::create_directories(plotDir, ec);
  PlotFiles plots = MakePlots(balance, tables, plotDir);
  std::string why;
  for (const auto& [name, text] : plots.data) {
    if (!Files::WriteAllTextAtomic(plotDir / name, text, &why)) {
      outcome.error = "cannot write " + (plotDir / name).string() + ": " + why;
      return outcome;
    }
  }
  if (!Files::WriteAllTextAtomic(plotDir / "report.gp", plots.gnuplot, &why)) {
    outcome.error = "cannot write " + (plotDir / "report.gp").string() + ": " + why;
    return outcome;
  }
  const std::string noPlots = RunGnuplot(plotDir / "report.gp", plotDir / "gnuplot.log");
  if (!noPlots.empty()) outcome.note = "no plots in the report: " + noPlots;

  // One branch is an lvalue and the other a temporary, so the expression makes a copy, kept alive
  // by the reference.
  const json& run = balance.contains("run") ? balance["run"] : json::object();
  std::string md = "| figure | target | measured |\n|---|---|---|\n";
  std::string table = "<table><tr><th>figure</th><th>target</th><th>measured (median)</th><th></th></tr>\n";
  for (const HeadlineRow& r : rows) {
    md += fmt::format("| {} | {} | {}{} |\n", r.figure, r.target.empty() ? "" : r.target, r.measured,
                      r.target.empty() ? "" : (r.met ? " ✓" : " ✗"));
    table += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td class=\"{}\">{}</td></tr>\n", Escape(r.figure),
                         Escape(r.target), Escape(r.measured), r.target.empty() ? "" : (r.met ? "met" : "missed"),
                         r.target.empty() ? "" : (r.met ? "met" : "missed"));
  }
  table += "</table>\n";
  const std::string runLine =
      fmt::format("{} sessions of {} game seconds (seeds {} to {}), {} worker processes, {} s of wall time.",
                  run.value("sessions", 0), run.value("seconds", 0.0), run.value("seed", 0),
                  run.value("seed", 0) + std::max(0, run.value("sessions", 0) - 1), run.value("jobs", 0),
                  run.value("wallSeconds", 0.0));
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Deepcast balance</title>\n"
      "<style>body{font-family:'DejaVu Sans',sans-serif;margin:2em auto;max-width:960px;color:#1d2733}"
      "table{border-collapse:collapse;margin:1em 0}td,th{border:1px solid #c8d0da;padding:4px 10px;text-align:left}"
      "th{background:#e8eef5}.met{color:#1e7a34}.missed{color:#b02020;font-weight:bold}"
      "figure{margin:1.5em 0}svg{max-width:100%;height:auto}.note{color:#b02020}</style></head><body>\n"
      "<h1>Deepcast balance</h1>\n<p>" +
      Escape(runLine) + "</p>\n";
  if (!noPlots.empty()) html += "<p class=\"note\">No plots: " + Escape(noPlots) + ".</p>\n";
  html += "<h2>Headline figures</h2>\n" + table;
  html +=
      "<p>Medians across sessions. A tier's band is the span of its swim rows; the line reaches it when a dive's "
      "deepest point passes the band's middle. Tier 0 is the chests and their turtles.</p>\n";
  if (noPlots.empty()) {
    for (const char* name : {"earned", "levels", "stages", "tiers", "hauls"}) {
      // Even when gnuplot reports success a file may be absent; the page is then written without
      // that plot, and the note names the last one missing.
      const std::string svg = InlineSvg(plotDir / (std::string(name) + ".svg"));
      if (svg.empty()) {
        outcome.note = "gnuplot drew no " + std::string(name) + " plot";
        continue;
      }
      html += "<figure>" + svg + "</figure>\n";
    }
  }
  html += "</body></html>\n";
  if (!Files::WriteAllTextAtomic(dir / "report.html", html, &why)) {
    outcome.error = "cannot write " + (dir / "report.html").string() + ": " + why;
    return outcome;
  }
  if (!Files::WriteAllTextAtomic(dir / "headline.md", md, &why)) {
    outcome.error = "cannot write " + (dir / "headline.md").string() + ": " + why;
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}

}  // namespace deepcast
