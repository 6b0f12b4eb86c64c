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

class QCommandLineParser;
struct PlotRequest;

// By extension (any case): .png, .svg, .pdf; nullopt for any other name.
std::optional<PictureFormat> PictureFormatOf(const std::string& file);

// --db-range DB: the floor of the decibel pictures below the peak (default 40).
void AddPictureOptions(QCommandLineParser& parser);
std::optional<std::string> ReadPictureOptions(const QCommandLineParser& parser, double& decibelRange);
// The value of --db-range: above 0, at most 400.
std::optional<std::string> ParseDecibelRange(const std::string& text, double& decibelRange);

// Paints model (set up, not yet sized) for request into a picture of width x
// height and writes it to request.file, complete or not at all.
std::optional<std::string> WritePicture(const PlotRequest& request, PlotModel& model, int width, int height);
