#pragma once
// The pictures zova-run writes: PNG, SVG or PDF by the file's extension, at
// any --size, whatever paints them (the plot windows' linear or decibel
// painters, the pictures over wavelength and delay, the coherence). One
// paint is recorded as vector operations beside its pixels: at the plot
// window's size the PNG is those pixels; larger, every picture is the
// recording scaled, so that text and lines grow with the picture; SVG and PDF
// are always the recording.
#include <functional>
#include <optional>
#include <string>

#include "plotmodel/PlotModel.h"
#include "render/PictureFile.h"  // also the Canvas the paint draws on and PictureFormatOf
#include "render/PictureScale.h"

struct PlotRequest;

// The value of --db-range DB, the floor of the decibel pictures below the
// peak (default 40): above 0, at most 400.
std::optional<std::string> ParseDecibelRange(const std::string& text, double& decibelRange);

// Paints as render/PictureScale.h sizes a picture of width x height, on a
// canvas filled with background, and writes it to file in the format of its
// extension (PNG for any other name), complete or not at all.
std::optional<std::string> WritePaintedPicture(const std::string& file, int width, int height, Rgb background,
                                               const std::function<void(Canvas&, double scale)>& paint);

// Paints model (set up, not yet sized) for request into a picture of width x
// height and writes it to request.file, complete or not at all.
std::optional<std::string> WritePicture(const PlotRequest& request, PlotModel& model, int width, int height);
