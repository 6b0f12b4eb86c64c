#pragma once
// How zova-run assembles the values of a run: the solver window's start
// values, a parameter file read by the window's reader and --set overrides;
// the 15-digit round trip and the checks that follow are run/EngineValues.h.
// Each function returns the text of an error naming what is at fault, or
// nullopt when all went well.
#include <optional>
#include <string>
#include <vector>

#include "run/EngineValues.h"
#include "parameters/SolverValues.h"

// The names --set takes, in the parameter file's order.
std::string SettableNames();

// Reads path into values. A short file is taken (its later values keep their
// values) with a warning appended to warnings; an unreadable value, an unknown
// shape code or a file that cannot be read is an error.
std::optional<std::string> LoadParameterFile(const std::string& path, SolverValues& values,
                                             std::vector<std::string>& warnings);

// Applies one "NAME=VALUE" of --set. Counts take integers, shape a code 1 to 4
// or a shape name (any letter case), the rest reals; a value reads as the
// window's field reads it (FieldRules.h).
std::optional<std::string> ApplySetting(const std::string& assignment, SolverValues& values);
