#pragma once
// --set SECTION.KEY=VALUE for a run file: a value set after the file, as a
// sweep (examples/sweep.sh, GNU parallel, a job array) varies one key of one
// run file. The setting is made in the file's text, which is then read as a
// whole: a key the section has gets its value replaced in place (the rest of
// the text, its comments too, stays as it was), a key it lacks is added at
// the section's head, a section it lacks is added at the end. So the text a
// results file keeps repeats the run as it was made.
#include <optional>
#include <string>
#include <vector>

// Applies each "SECTION.KEY=VALUE" in order to text (the run file `name`).
// VALUE is a TOML value (0.5, 1e-6, true, "sech", [1, 2]); a bare word that
// is none (gaussian, adaptive) is taken as a string. The error text names
// the setting at fault: no dot or '=', a section or key the run file does
// not know (with the nearest known name), a section that is a chain of
// [[SECTION]] tables.
std::optional<std::string> ApplyRunFileSettings(std::string& text, const std::vector<std::string>& settings);
