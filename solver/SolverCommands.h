#pragma once
// The solver window's file, export, options and help commands. Each works on
// the window's values through its SolverView, shows its own messages and
// leaves the window in the state the command defines.
#include <string>
#include <vector>

#include "parameters/SolverValues.h"

class ResultsStore;
struct ProgramResults;
struct RunRecord;
class SolverView;

// Where the default parameter file is looked for, in this order: the working
// folder, then the user's configuration folder (UserConfigFolder()), which a
// program started from the desktop's menu can read and the user can write.
std::vector<std::string> DefaultParameterFiles();

// Start-up: reads the first "default.zov" of DefaultParameterFiles() that
// exists, with the messages of a file that cannot be opened or closed. Does
// not show the values (the start-up does that next).
void ReadDefaultParameterFile(SolverView& view, SolverValues& values);

void OnOpenParameterFile(SolverView& view, SolverValues& values);       // File > Open Parameter File
void OnSaveParameters(SolverView& view, SolverValues& values);          // File > Save Parameters
void OnSaveData(SolverView& view, const ProgramResults& results);      // File > Save Data
// The same of a store and the record of the run that made it (the results
// file's type describes that run).
void OnSaveData(SolverView& view, const ResultsStore& results, const RunRecord& run);
void OnAdvancedOptions(SolverView& view, SolverValues& values);         // Advanced > Advanced Options
void OnAbout(SolverView& view);                                         // Info > About, and the window's "&About ZOVA..."
void OnInformationHtml(SolverView& view);                               // Info > Information (HTML)
void OnInformationPdf(SolverView& view);                                // Info > Information (pdf)

// What Open Parameter File does with the chosen path, messages included.
// Only a regular file is opened: a FIFO, a device or a socket is refused by
// name, before anything could wait on it.
void LoadParameterFile(SolverView& view, SolverValues& values, const std::string& path);
// The same for a file named on the command line or dropped on the window; a
// file that cannot be read is named in the message with the system's reason.
void LoadNamedParameterFile(SolverView& view, SolverValues& values, const std::string& path);
