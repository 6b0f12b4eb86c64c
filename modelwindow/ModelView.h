#pragma once
// The model window's state, widget-free: which view it shows, the distance
// chosen, the decibel range, the colour map and the zoom. A view is painted
// by render/'s pictures of the field, so that its picture file equals the
// one zova-run --from FILE.h5 --plot KIND=... writes for the same kind,
// range and size.
#include <QByteArray>

#include <optional>
#include <string>

#include "modelwindow/ModelDocument.h"
#include "platform/VectorPicture.h"
#include "render/ColourMap.h"

enum class ModelViewKind {
  maps, spectrumMap, pulseMap, spectrum, pulse, energy, photonNumber,
  compareSpectra, comparePulses,  // the outputs of this and the other open files
  meanSpectrum  // an ensemble run here: the mean spectrum of its shots
};

struct ModelViewState {
  ModelViewKind kind = ModelViewKind::maps;
  int trace = -1;             // the distance of the spectrum and pulse views; -1: the output
  bool decibel = true;        // the spectrum and pulse views in dB, else linear
  bool perWavelength = false; // the spectrum views per unit wavelength, else per unit frequency
  double decibelRange = 40.0;
  ColourMap colourMap = ColourMap::inferno;
  bool roundTicks = true;
  // The zoom over wavelength (or frequency) and delay (or time); equal:
  // where the light is, as zova-run's --lambda-range and --delay-range.
  double spectrumFrom = 0.0, spectrumTo = 0.0;
  double pulseFrom = 0.0, pulseTo = 0.0;
  // The other files the compare views overlay on this one (the window's
  // other open model windows; not owned).
  std::vector<const ModelDocument*> compared;
};

// The views a document has (energy and photon number only when it holds them).
bool HasView(const ModelDocument& document, ModelViewKind kind);
// The trace the spectrum and pulse views show.
int ShownTrace(const ModelDocument& document, const ModelViewState& state);

// Paints the view on canvas (its size is the view's); pixelRatio: the
// screen's or the picture's device pixels per pixel.
void PaintModelView(Canvas& canvas, ModelDocument& document, const ModelViewState& state, double pixelRatio);

// The view as a picture file of width x height, as zova-run writes it.
QByteArray ModelViewPicture(ModelDocument& document, const ModelViewState& state, int width, int height,
                            PictureFormat format);
// The size zova-run gives the view's picture without --size.
void DefaultPictureSize(ModelViewKind kind, int& width, int& height);

// Where a point of a view lies, in the view's units, for the read-out and
// the zoom: which map (0 spectrum, 1 pulse), its abscissa, the distance, the
// level in dB below the map's peak. Empty outside the map areas.
struct ModelViewPoint {
  int map = 0;
  double abscissa = 0.0, distance = 0.0, decibel = 0.0;
  int trace = 0;
};
std::optional<ModelViewPoint> PointOfView(ModelDocument& document, const ModelViewState& state, int width,
                                          int height, int x, int y);
// The read-out text of a point: "812.3 nm (369.07 THz), 0.105 m, -23.4 dB".
std::string ReadoutText(const ModelDocument& document, const ModelViewPoint& point);

// Zooms the map under the drag from x0 to x1 (pixels) to that abscissa
// range; false when the drag is outside a map or too short.
bool ZoomToDrag(ModelDocument& document, ModelViewState& state, int width, int height, int x0, int x1, int y);
// Pans the zoomed map by a fraction of its view (negative: left).
void Pan(ModelDocument& document, ModelViewState& state, int map, double fraction);
void ResetZoom(ModelViewState& state);
