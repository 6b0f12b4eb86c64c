/*
 * Turns a file into a ModelDocument ready to draw: rows of intensity with their axes, titles,
 * units and peaks. OpenModelDocument gives a run file to an editor and any other name to the
 * child-process reader, then builds the pictures from complex fields or from stored intensity
 * blocks. Both paths fill a local document and move it over the caller's last, so an error leaves
 * that one untouched. SpectrumPerWavelength derives a further picture on first request.
 */
#include "modelwindow/ModelDocument.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "model/ModelRun.h"
#include "processing/SpectralDensity.h"
#include "processing/Wavelength.h"
#include "model/RunDescription.h"
#include "modelwindow/RunFileEditor.h"
#include "processing/Intensity.h"
#include "results/ReadInChild.h"
#include "results/ResultsToModelRun.h"

namespace {

// Only text is lowered, so tail must be in lower case: "RUN.H5" ends with ".h5", but nothing
// matches a tail of ".H5".
bool EndsWith(std::string text, const std::string& tail) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Gives each row exactly n values: a longer row is cut, a shorter one filled with zeros. The
// leading :: below picks the function outside this namespace.
std::vector<std::vector<double>> Intensities(const std::vector<std::vector<Complex>>& rows, std::size_t n) {
  std::vector<std::vector<double>> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    std::vector<double>& values = out.emplace_back(::Intensities(row.data(), std::min(n, row.size())));
    values.resize(n);
  }
  return out;
}

// Cuts a flat block, trace after trace, into m rows; block must hold at least n * m values. With n
// = 4, row 2 takes values 8 to 11.
std::vector<std::vector<double>> Rows(const std::vector<double>& block, std::size_t n, std::size_t m) {
  std::vector<std::vector<double>> out(m);
  for (std::size_t r = 0; r < m; ++r)
    out[r].assign(block.begin() + static_cast<std::ptrdiff_t>(r * n),
                  block.begin() + static_cast<std::ptrdiff_t>((r + 1) * n));
  return out;
}

}  // namespace

ModelFileRole RoleOfFile(const std::string& path) {
  if (EndsWith(path, ".h5") || EndsWith(path, ".hdf5")) return ModelFileRole::results;
  if (EndsWith(path, ".toml")) return ModelFileRole::runFile;
  if (EndsWith(path, ".zov")) return ModelFileRole::parameterFile;
  return ModelFileRole::other;
}

// Empty can mean no run file or a form that gives no description; ModelRunController::Start tests
// runFile first to tell the two apart.
std::optional<RunDescription> ModelDocument::description() const {
  if (!runFile) return std::nullopt;
  return runFile->Description();
}

std::optional<std::string> OpenModelDocument(const std::string& path, ModelDocument& document) {
  if (RoleOfFile(path) == ModelFileRole::runFile) {
    auto editor = std::make_shared<RunFileEditor>();
    if (const auto error = RunFileEditor::Open(path, *editor)) return *error;
    ModelDocument read;
    read.path = path;
    read.name = std::filesystem::path(path).filename().string();
    read.runFile = std::move(editor);
    document = std::move(read);
    return std::nullopt;
  }
  ResultsData data;
  if (const auto error = ReadResultsFileInChild(path, data)) return *error;
  ModelDocument read;
  read.path = path;
  read.name = std::filesystem::path(path).filename().string();
  const std::size_t n = static_cast<std::size_t>(data.traces.samples), m = static_cast<std::size_t>(data.traces.TraceCount());
  if (data.layout == ResultsLayout::runFile && data.traces.HasFields()) {
    // As zova-run --from draws them: re^2 + im^2 of the stored fields, each
    // frequency sample at its wavelength (NaN where none belongs).
    ModelResults run;
    if (const auto error = TakeModelResults(data, run)) return "\"" + read.name + "\": " + *error;
    read.spectrum.traces = Intensities(run.spectra, n);
    read.pulse.traces = Intensities(run.fields, n);
    // The intensities are made, so the complex spectra are dropped before the document shares run;
    // the swap also frees the outer buffer, which clear() would keep.
    std::vector<std::vector<Complex>>().swap(run.spectra);
    read.gate = SavedSpectrogramGate(data);
    read.savedPerWavelength = SavedPerWavelength(data);
    const ResultsSeries* g12 = data.Series("coherence_g12");
    const ResultsSeries* mean = data.Series("mean_spectral_intensity");
    // Both series need one value per frequency sample; with any other length the document simply
    // gets no coherence picture.
    if (g12 != nullptr && mean != nullptr && g12->values.size() == n && mean->values.size() == n) {
      read.coherence = CoherencePictureOf(run.model.omega.data(), n, run.model.carrier, g12->values, mean->values);
    }
    for (std::size_t k = 0; k < n; ++k) read.spectrum.abscissa.push_back(WavelengthNm(run.model.carrier, run.model.omega[k]));
    read.pulse.abscissa = run.model.time;
    read.spectrum.abscissaTitle = "Wavelength (nm)";
    read.pulse.abscissaTitle = "Delay (ps)";
    read.fields = std::make_shared<const ModelResults>(std::move(run));
  } else {
    // A run file's results without complex fields come here too, so the kind must be read from the
    // layout.
    read.kind = data.layout == ResultsLayout::runFile ? ModelFileKind::runFile : ModelFileKind::parameterFile;
    read.spectrum.traces = Rows(data.traces.spectrumIntensityBlock, n, m);
    read.pulse.traces = Rows(data.traces.timeIntensityBlock, n, m);
    // Without one wavelength per sample, omega becomes the axis and the titles change to T0 units
    // with it.
    if (read.kind == ModelFileKind::runFile && data.wavelength.size() == n) {
      read.spectrum.abscissa = data.wavelength;
      read.spectrum.abscissaTitle = "Wavelength (nm)";
      read.pulse.abscissaTitle = "Delay (ps)";
    } else {
      read.spectrum.abscissa = data.traces.omega;
      read.spectrum.abscissaTitle = "Frequency (1/T0)";
      read.pulse.abscissaTitle = "Time (T0)";
    }
    read.pulse.abscissa = data.traces.time;
  }
  read.spectrum.distances = read.pulse.distances = data.traces.distances;
  read.spectrum.valueTitle = "Spectral density (dB)";
  read.pulse.valueTitle = "Intensity (dB)";
  // sum |A|^2 dT: pJ in ps and W, W T0 in a parameter file's units.
  if (data.energy.size() == m) read.energy = data.energy;
  read.energyUnit = read.kind == ModelFileKind::runFile ? "pJ" : "W T0";
  if (const ResultsSeries* photons = data.Series("photon_number"); photons && photons->values.size() == m)
    read.photonNumber = photons->values;
  // As the painters take it: over the samples that have an abscissa.
  const auto peakOf = [](const FieldPicture& picture) {
    // An empty picture keeps the peak 0, and std::max(peak, NaN) returns peak, so a NaN intensity
    // is passed over.
    double peak = 0.0;
    for (const auto& row : picture.traces)
      for (std::size_t k = 0; k < row.size() && k < picture.abscissa.size(); ++k)
        if (std::isfinite(picture.abscissa[k])) peak = std::max(peak, row[k]);
    return peak;
  };
  read.spectrumPeak = peakOf(read.spectrum);
  read.pulsePeak = peakOf(read.pulse);
  document = std::move(read);
  return std::nullopt;
}

// The axis title decides whether there are wavelengths to convert by. The scaled copy and its peak
// are kept in the document, so later calls return the same picture without computing it again.
const FieldPicture& SpectrumPerWavelength(const ModelDocument& document) {
  if (document.spectrum.abscissaTitle != "Wavelength (nm)") return document.spectrum;
  if (!document.spectrumPerWavelength) {
    auto picture = std::make_shared<FieldPicture>(document.spectrum);
    picture->valueTitle = "Spectral density per nm (dB)";
    double peak = 0.0;
    for (auto& row : picture->traces)
      for (std::size_t k = 0; k < row.size() && k < picture->abscissa.size(); ++k) {
        // |A~|^2 c / lambda^2 (pJ/nm), as zova-run's --spectral-density wavelength; no wavelength: no density.
        const double factor = PerWavelengthFactor(picture->abscissa[k]);
        // By c / lambda^2 a sample at 500 nm is weighted four times as much as one at 1000 nm, so
        // the peak must be found anew.
        row[k] *= std::isfinite(factor) ? factor : 0.0;
        if (std::isfinite(picture->abscissa[k])) peak = std::max(peak, row[k]);
      }
    document.spectrumPerWavelengthPeak = peak;
    document.spectrumPerWavelength = std::move(picture);
  }
  return *document.spectrumPerWavelength;
}
