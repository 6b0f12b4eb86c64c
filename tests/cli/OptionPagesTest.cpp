// One description per option: zova-run's option table. --help of either
// command line is made from it, and the manual page and the manual carry each
// description word for word, in the forms made here; a test failure prints
// the section as it must read.
#include <gtest/gtest.h>

#include <string>

#include "cli/OptionTable.h"
#include "tests/cli/ZovaRunSupport.h"

namespace {

std::string Source(const char* path) { return ReadFile(fs::path(ZOVA_SOURCE_DIR) / path); }

// Escaping goes character by character, so a backslash put in by one escape is never escaped
// again: "a-b\c" becomes "a\-b\ec". The synopsis search below builds its needles with the same
// escapes.
std::string Roff(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '-' ? "\\-" : c == '\\' ? "\\e" : std::string(1, c);
  return out;
}

// The & of an entity just made is not escaped a second time: "<OUT>" gives "&lt;OUT&gt;". Quotes
// stay as they are, so the result suits element text, not attribute values.
std::string Html(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return out;
}

std::string ManPageEntry(const OptionDescription& option) {
  std::string entry = ".TP\n";
  // ".TP\n" is 4 characters, so a longer entry already holds a name and needs the comma. The names
  // o and output with value OUT give "\fB\-o\fR, \fB\-\-output\fR \fIOUT\fR".
  for (const std::string& name : option.names)
    entry += std::string(entry.size() > 4 ? ", " : "") + "\\fB" + Roff((name.size() == 1 ? "-" : "--") + name) + "\\fR";
  if (!option.valueName.empty()) entry += " \\fI" + Roff(option.valueName) + "\\fR";
  return entry + "\n" + Roff(option.help) + "\n";
}

std::string ManualRow(const OptionDescription& option) {
  const char* route = option.routes == kBothRoutes ? "both" : option.routes == kRunFileRoute ? "RUN.toml" : "PARAMS.zov";
  std::string names;
  // Unlike the manual page, which gives the value name once after the last name, each name here
  // carries its own: "<code>-o OUT</code>, <code>--output OUT</code>".
  for (const std::string& name : option.names) {
    if (!names.empty()) names += ", ";
    names += "<code>" + std::string(name.size() == 1 ? "-" : "--") + name +
             (option.valueName.empty() ? "" : " " + Html(option.valueName)) + "</code>";
  }
  return "<tr><td>" + names + "</td><td>" + route + "</td><td>" + Html(option.help) + "</td></tr>\n";
}

// Makes texts comparable however they are wrapped: a run of blanks becomes one space and leading
// blanks go, so "\n  a\n   b" gives "a b". A trailing run stays as one space.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

TEST(OptionPages, TheManPageAndTheManualCarryEveryOptionAsTheTableDescribesIt) {
  std::string manPage, manual;
  for (const OptionDescription& option : ZovaRunOptions()) {
    manPage += ManPageEntry(option);
    manual += ManualRow(option);
  }
  const std::string page = Source("packaging/zova-run.1");
  // Without a later section, next is npos and substr stops at the end of the page.
  const std::size_t options = page.find(".SH OPTIONS\n"), next = page.find(".SH", options + 1);
  ASSERT_NE(options, std::string::npos);
  // 12 is the length of ".SH OPTIONS\n". The whole section is compared at once, so the order of
  // the entries counts as well as their text.
  EXPECT_EQ(page.substr(options + 12, next - options - 12), manPage) << "packaging/zova-run.1, .SH OPTIONS:\n" << manPage;
  // The synopsis names every option too, by one of its names.
  const std::size_t synopsisAt = page.find(".SH SYNOPSIS");
  const std::string synopsis = page.substr(synopsisAt, page.find(".SH DESCRIPTION") - synopsisAt);
  for (const OptionDescription& option : ZovaRunOptions()) {
    bool named = synopsis.find("\\-\\-" + Roff(option.LongName())) != std::string::npos;
    // The character after the short name is part of the search: "\-o" alone would also be found
    // inside "\-\-output".
    if (option.names.size() > 1)
      for (const char end : {'\n', ' '}) named = named || synopsis.find("\\-" + option.names.front() + end) != std::string::npos;
    EXPECT_TRUE(named) << option.LongName();
  }

  const std::string html = Source("documentation/information.html");
  const std::string head = "<tr><th>Option</th><th>Command line</th><th>Meaning</th></tr>\n";
  const std::size_t table = html.find(head);
  ASSERT_NE(table, std::string::npos) << "the manual's option table";
  // Exactly as many characters as the expected rows are compared, starting right after the heading
  // row; what follows them is not looked at.
  EXPECT_EQ(html.substr(table + head.size(), manual.size()), manual)
      << "documentation/information.html, section 10:\n" << head << manual;
}

class OptionHelp : public ZovaRun {};

TEST_F(OptionHelp, TheHelpOfEachCommandLineIsMadeFromTheTable) {
  const std::string parameterHelp = Run({"--help"}).out;
  const std::string runFileHelp = Run({"RUN.toml", "--help"}).out;
  for (const OptionDescription& option : ZovaRunOptions()) {
    // As the parser lists it: "  -o, --output <OUT>".
    const std::string listing = "  " + std::string(option.names.size() > 1 ? "-" + option.names.front() + ", " : "") +
                                "--" + option.LongName() +
                                (option.valueName.empty() ? "" : " <" + option.valueName + ">");
    for (const unsigned route : {kParameterFileRoute, kRunFileRoute}) {
      const std::string& help = route == kParameterFileRoute ? parameterHelp : runFileHelp;
      const bool listed = help.find(listing) != std::string::npos;
      // Checked both ways: an option absent from a route's help fails, and so does one listed for
      // a route whose bit it lacks.
      EXPECT_EQ(listed, (option.routes & route) != 0) << listing << " in route " << route;
      if (listed) {
        EXPECT_NE(Squeezed(help).find(Squeezed(option.help)), std::string::npos) << option.LongName();
      }
    }
  }
}

}  // namespace
