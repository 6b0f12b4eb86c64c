#pragma once
// The pictures of the user manual, named by what they show. The manual's HTML
// names each picture it holds (<img src="pictures/NAME.png">); the build makes
// exactly those, so a picture can neither be missing nor fall behind the code.
//
//   solver-window.png        the solver window after a run of the start values
//   advanced-options.png     the Advanced Options dialog on the start values
//   plot-window.png          a whole plot window (menu bar and plot) as the
//                            start values' run opens it
//   RUN-KIND-DOMAIN.png      the picture of one plot window, the client area
//                            that "Save Picture" writes: RUN is "start" (the
//                            start values) or the name of examples/RUN.zov,
//                            KIND io, waterfall, surface or animated, DOMAIN
//                            time or freq (as zova-run's --plot names them)
//   RUN-KIND-DOMAIN-zoomed.png  the same after "Tools / Zoom" and a drag
//                            across the part of the abscissa where the pulse
//                            (any trace) rises above 1 % of the peak
//   RUN-spectrogram.png      the spectrogram at the end of the fibre of the run
//                            file examples/RUN.toml, as zova-run --plot
//                            spectrogram@end draws it (the tool runs zova-run)
//   model-window-RUN-VIEW.png  a whole model window over the results file of
//                            examples/RUN.toml (run by zova-run, with at most
//                            kModelWindowSaves saved distances and a tolerance
//                            no finer than kModelWindowTolerance, to keep the
//                            build short) showing VIEW: maps (the spectrum and
//                            pulse maps side by side) or spectrogram (at the
//                            output); or a whole model window at 1280 x 800
//                            over the run file itself, VIEW form (its form and
//                            scales as it opens) or run (the shorter run made
//                            in the window to its end, the maps beside the form)
#include <optional>
#include <string>
#include <vector>

#include "plotmodel/PlotModel.h"

inline constexpr const char* kManualPictureFolder = "pictures";
inline constexpr const char* kStartValuesRun = "start";
inline constexpr const char* kModelWindowPrefix = "model-window-";
inline constexpr int kModelWindowSaves = 100;
inline constexpr double kModelWindowTolerance = 1e-6;

struct ManualPicture {
  enum class Subject { solverWindow, advancedOptions, plotWindow, plot, spectrogram, modelWindow };
  Subject subject = Subject::plot;
  std::string run;  // plots: "start" or an example's file name without ".zov"; a spectrogram's without ".toml"
  PlotKind kind = plotWaterfall;
  PlotDomain domain = domainTime;
  bool zoomed = false;
  std::string view;  // a model window's: "maps", "spectrogram", "form" or "run"
};

// What a file name (NAME.png, without folder) shows; nullopt for a name that
// follows none of the patterns above.
std::optional<ManualPicture> ParseManualPictureName(const std::string& fileName);

// The src values of every <img> of an HTML text, in order of appearance.
std::vector<std::string> ImageSources(const std::string& html);
