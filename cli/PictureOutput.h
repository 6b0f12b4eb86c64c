#pragma once
// The pictures zova-run writes: PNG, SVG or PDF by the file's extension, in
// the linear or the decibel painters, at any --size. One paint is recorded as
// vector operations beside its pixels: at the plot window's size the PNG is
// those pixels; larger, every picture is the recording scaled, so that text
// and lines grow with the picture; SVG and PDF are always the recording.
#include <optional>
#include <string>

#include "plotmodel/PlotModel.h"
#include "render/PictureFile.h"

struct PlotRequest;

// By extension (any case): .png, .svg, .pdf; nullopt for any other name.
std::optional<PictureFormat> PictureFormatOf(const std::string& file);

// The value of --db-range DB, the floor of the decibel pictures below the
// peak (default 40): above 0, at most 400.
std::optional<std::string> ParseDecibelRange(const std::string& text, double& decibelRange);

// Paints model (set up, not yet sized) for request into a picture of width x
// height and writes it to request.file, complete or not at all.
std::optional<std::string> WritePicture(const PlotRequest& request, PlotModel& model, int width, int height);
