#pragma once
// The balance report: the headline figures a designer checks the economy against, worked out
// from the sessions of a balance run (medians across sessions), and report.html, one
// self-contained page with plots drawn by gnuplot (SVG, embedded) and the figures below them.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace deepcast {

struct ContentTables;

struct HeadlineRow {
  std::string figure;
  std::string target;  // empty: shown for information
  std::string measured;
  bool met = true;  // read only when there is a target
};

// The figures of a balance run (`balance` as written to balance.json).
std::vector<HeadlineRow> BalanceHeadline(const nlohmann::ordered_json& balance, const ContentTables& tables);

struct ReportOutcome {
  bool ok = false;
  std::string error;  // when not ok
  std::string note;   // one line worth telling, e.g. that the plots could not be drawn
};

// Writes DIR/report.html, DIR/headline.md (the table in Markdown) and the plots under DIR/plots
// (SVG for the page, PNG beside them).
ReportOutcome WriteBalanceReport(const nlohmann::ordered_json& balance, const ContentTables& tables,
                                 const std::filesystem::path& dir);

}  // namespace deepcast
