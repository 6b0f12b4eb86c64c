/*
 * Builds a MATLAB v7.3 file from a ResultsView: the header block, and the HDF5 objects that carry
 * the variables. MatWriter does the HDF5 work, and each struct gathers its field names as they are
 * written until CloseStruct stores them. The first failure is kept in one error string, after
 * which the writer creates nothing more, so WriteMatlabContent can call it without a check after
 * every step and return that string at the end. Matrices get their dimensions reversed on the way
 * into HDF5, since MATLAB counts the first index fastest.
 */
#include "results/MatlabFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

#include "results/ChunkedTable.h"
#include "results/Hdf5Handle.h"

namespace {

using Handle = Hdf5Handle;

// UTF-8 to UTF-16 code units; a byte that starts no valid sequence is U+FFFD.
std::vector<std::uint16_t> Utf16(const std::string& text) {
  std::vector<std::uint16_t> units;
  // Enough for any text: no sequence gives more units than it has bytes, four bytes giving two
  // units and a bad byte one.
  units.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned char lead = p[i];
    // The high bits of the lead byte give the length; a continuation byte, or 0xf8 and above,
    // gives 0. For C3 A9 the length is 2 and code starts as 3, then the second byte makes it (3 <<
    // 6) | 0x29 = 0xe9.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1f : length == 3 ? lead & 0x0f : lead & 0x07;
    // The length is held against the end before a further byte is read, so a text cut inside a
    // character gives U+FFFD and no read past the end.
    bool valid = length != 0 && i + length <= size;
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (p[i + k] & 0xc0) == 0x80;
      code = (code << 6) | (p[i + k] & 0x3f);
    }
    // The smallest code each length may carry, indexed by the length. This refuses forms longer
    // than needed, such as C0 80 for 0; codes above 0x10ffff and the surrogates, which UTF-16
    // keeps for its pairs, are refused with them.
    const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= least[length] && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
    if (!valid) {
      units.push_back(0xfffd);
      // Only one byte is skipped, so a good character after a broken lead is still read: C3 41
      // gives U+FFFD and then A.
      ++i;
      continue;
    }
    // Codes above 0xffff take two units of ten bits each. U+1F600 leaves 0xf600, whose upper bits
    // 0x3d give 0xd83d and whose lower bits 0x200 give 0xde00.
    if (code >= 0x10000) {
      code -= 0x10000;
      units.push_back(static_cast<std::uint16_t>(0xd800 + (code >> 10)));
      units.push_back(static_cast<std::uint16_t>(0xdc00 + (code & 0x3ff)));
    } else {
      units.push_back(static_cast<std::uint16_t>(code));
    }
    i += length;
  }
  return units;
}

// Writes variables into the root of an open file, or into a struct when one is passed. The file
// identifier is borrowed and not closed here. A struct is opened, then given its fields, then
// closed with CloseStruct, which needs the complete list of names.
class MatWriter {
 public:
  explicit MatWriter(hid_t file) : m_file(file) {}
  std::string error;
  bool Ok() const { return error.empty(); }

  // A struct: a group whose field names are kept for its MATLAB_fields.
  struct Struct {
    Handle group;
    std::vector<std::string> fields;
    hid_t Id() const { return group.Id(); }
  };

  // After an earlier error the struct comes back without a valid group. The calls that take it
  // then return before they use its identifier, because Ok() is already false.
  Struct OpenStruct(const char* name) {
    Struct s;
    if (!Ok()) return s;
    const Handle properties = TimelessProperties(H5P_GROUP_CREATE);
    s.group = Handle(H5Gcreate2(m_file, name, H5P_DEFAULT, properties.Id(), H5P_DEFAULT), H5Gclose);
    if (Check(s.group.Valid(), name)) ClassAttribute(s.Id(), "struct");
    return s;
  }

  // MATLAB_fields: the field names, each a variable-length run of characters.
  void CloseStruct(Struct& s) {
    // Runs after the last field, since only names already in the list are stored. A struct without
    // fields gets no attribute.
    if (!Ok() || s.fields.empty()) return;
    Handle character(H5Tcopy(H5T_C_S1), H5Tclose);
    // Each element is a single character; the variable-length type around it carries the length,
    // so no terminator is needed.
    H5Tset_size(character.Id(), 1);
    H5Tset_strpad(character.Id(), H5T_STR_NULLPAD);
    Handle type(H5Tvlen_create(character.Id()), H5Tclose);
    const hsize_t dims[1] = {s.fields.size()};
    Handle space(H5Screate_simple(1, dims, nullptr), H5Sclose);
    std::vector<hvl_t> names;
    // An hvl_t only points at the characters held in s.fields, so that list must stay unchanged
    // until H5Awrite has returned.
    for (std::string& name : s.fields) names.push_back(hvl_t{name.size(), name.data()});
    Handle attribute(H5Acreate2(s.Id(), "MATLAB_fields", type.Id(), space.Id(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    Check(attribute.Valid() && H5Awrite(attribute.Id(), type.Id(), names.data()) >= 0, "MATLAB_fields");
  }

  // A real matrix of rows x columns given first index fastest (a column
  // vector of n values is n x 1).
  void Doubles(Struct* in, const std::string& name, const double* values, std::size_t rows, std::size_t columns) {
    // HDF5 counts its last dimension fastest, so with the dimensions reversed the values go out in
    // the order they lie in memory: a column of 5 values is [1, 5] in the file.
    const hsize_t dims[2] = {columns, rows};
    Handle set = Dataset(in, name, H5T_IEEE_F64LE, dims, "double");
    // A matrix without elements still gets its dataset and class, but values is not read.
    if (set.Valid() && rows * columns > 0)
      Check(H5Dwrite(set.Id(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values) >= 0, name);
  }
  void Double(Struct* in, const std::string& name, double value) { Doubles(in, name, &value, 1, 1); }


  void Int64(Struct* in, const std::string& name, long long value) {
    const hsize_t dims[2] = {1, 1};
    // HDF5 reads the bytes behind the pointer as the memory type says, so the value is first put
    // in a variable of exactly 64 bits.
    const std::int64_t v = value;
    Handle set = Dataset(in, name, H5T_STD_I64LE, dims, "int64");
    if (set.Valid()) Check(H5Dwrite(set.Id(), H5T_NATIVE_INT64, H5S_ALL, H5S_ALL, H5P_DEFAULT, &v) >= 0, name);
  }

  // A 1 x L char row; an empty text as MATLAB keeps an empty array: its
  // dimensions, marked MATLAB_empty.
  void Text(Struct* in, const std::string& name, const std::string& text) {
    const std::vector<std::uint16_t> units = Utf16(text);
    if (units.empty()) {
      const hsize_t dims[1] = {2};
      // The stored data are the dimensions themselves, 0 x 0, as a plain list of two numbers;
      // hence the rank of 1 below.
      const std::uint64_t shape[2] = {0, 0};
      Handle set = Dataset(in, name, H5T_STD_U64LE, dims, "char", 1);
      if (!set.Valid()) return;
      Check(H5Dwrite(set.Id(), H5T_NATIVE_UINT64, H5S_ALL, H5S_ALL, H5P_DEFAULT, shape) >= 0, name);
      ScalarAttribute(set.Id(), "MATLAB_empty", H5T_STD_U8LE, H5T_NATIVE_UINT8, std::uint8_t{1});
      return;
    }
    // Three units are [3, 1] here and 1 x 3 in MATLAB. Units are counted, not characters, so a
    // character above U+FFFF adds two.
    const hsize_t dims[2] = {units.size(), 1};
    Handle set = Dataset(in, name, H5T_STD_U16LE, dims, "char");
    if (!set.Valid()) return;
    Check(H5Dwrite(set.Id(), H5T_NATIVE_UINT16, H5S_ALL, H5S_ALL, H5P_DEFAULT, units.data()) >= 0, name);
    ScalarAttribute(set.Id(), "MATLAB_int_decode", H5T_STD_I32LE, H5T_NATIVE_INT32, std::int32_t{2});
  }

  // M x N in MATLAB (trace x sample), one chunk per trace.
  void Table(Struct* in, const std::string& name, hid_t fileType, hid_t memoryType, std::size_t elementBytes,
             int rows, int columns, const TableRows& rowSource) {
    // A table goes only into a struct: unlike in the other writers, in must not be null.
    if (!Ok()) return;
    // The true asks for the column-major form, [columns, rows] in the file. WriteTable sets error
    // itself, so an invalid handle needs no Check, and the field name is recorded only once all
    // rows are in.
    Handle set = WriteTable(in->Id(), name.c_str(), fileType, memoryType, elementBytes,
                            TableShape{rows, columns, true}, rowSource, error);
    if (!set.Valid()) return;
    in->fields.push_back(name);
    ClassAttribute(set.Id(), "double");
  }

 private:
  // Creates a dataset and tags it with its MATLAB class; the caller then writes the values. A null
  // in puts it in the root, where no field names are kept. The handle is invalid when an error
  // already stands or the creation fails, and callers must test it before writing.
  Handle Dataset(Struct* in, const std::string& name, hid_t type, const hsize_t* dims, const char* matlabClass,
                 int rank = 2) {
    if (!Ok()) return {};
    Handle space(H5Screate_simple(rank, dims, nullptr), H5Sclose);
    const Handle properties = TimelessProperties(H5P_DATASET_CREATE);
    const hid_t where = in != nullptr ? in->Id() : m_file;
    Handle set(H5Dcreate2(where, name.c_str(), type, space.Id(), H5P_DEFAULT, properties.Id(), H5P_DEFAULT),
               H5Dclose);
    if (!Check(set.Valid(), name)) return {};
    if (in != nullptr) in->fields.push_back(name);
    ClassAttribute(set.Id(), matlabClass);
    return set;
  }

  void ClassAttribute(hid_t where, const char* matlabClass) {
    if (!Ok()) return;
    Handle type(H5Tcopy(H5T_C_S1), H5Tclose);
    // The string type is exactly as long as the class name, without a terminating zero: "double"
    // takes 6 bytes.
    H5Tset_size(type.Id(), std::strlen(matlabClass));
    H5Tset_strpad(type.Id(), H5T_STR_NULLPAD);
    Handle space(H5Screate(H5S_SCALAR), H5Sclose);
    Handle attribute(H5Acreate2(where, "MATLAB_class", type.Id(), space.Id(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    Check(attribute.Valid() && H5Awrite(attribute.Id(), type.Id(), matlabClass) >= 0, "MATLAB_class");
  }

  // T must be the C++ type that memoryType describes, as HDF5 reads the bytes of value by
  // memoryType alone.
  template <typename T>
  void ScalarAttribute(hid_t where, const char* name, hid_t fileType, hid_t memoryType, T value) {
    if (!Ok()) return;
    Handle space(H5Screate(H5S_SCALAR), H5Sclose);
    Handle attribute(H5Acreate2(where, name, fileType, space.Id(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    Check(attribute.Valid() && H5Awrite(attribute.Id(), memoryType, &value) >= 0, name);
  }

  // Records only the first failure, but returns the condition of this call even when an earlier
  // error stands.
  bool Check(bool condition, const std::string& what) {
    if (!condition && Ok()) error = "the HDF5 library could not write " + what;
    return condition;
  }

  hid_t m_file;
};

// Makes a compound of two numbers at the offsets they have in Complex. The file type uses these
// offsets too, so size must have room for both members at those places.
Handle ComplexType(std::size_t size, hid_t member) {
  Handle type(H5Tcreate(H5T_COMPOUND, size), H5Tclose);
  H5Tinsert(type.Id(), "real", offsetof(Complex, re), member);
  H5Tinsert(type.Id(), "imag", offsetof(Complex, im), member);
  return type;
}

}  // namespace

// Works byte by byte, so a two-byte UTF-8 letter becomes two underscores. The x goes in front
// before the cut to 63, which keeps the limit true for the result. "2nd-order" becomes
// "x2nd_order", and an empty name becomes "x".
std::string MatlabName(const std::string& name) {
  std::string out;
  for (char c : name) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    out += word ? c : '_';
  }
  if (out.empty() || !((out[0] >= 'a' && out[0] <= 'z') || (out[0] >= 'A' && out[0] <= 'Z'))) out = "x" + out;
  if (out.size() > 63) out.resize(63);
  return out;
}

std::vector<unsigned char> MatlabHeader() {
#if defined(__x86_64__)
  std::string text = "MATLAB 7.3 MAT-file, Platform: GLNXA64, ";
#else
  std::string text = "MATLAB 7.3 MAT-file, Platform: Linux, ";
#endif
  // A reproducible build's date, or none at all.
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  // strtoll sets this to the first character it did not use, which shows below whether the whole
  // variable was a number.
  char* end = nullptr;
  const long long seconds = epoch != nullptr ? std::strtoll(epoch, &end, 10) : -1;
  std::tm utc{};
  const std::time_t when = static_cast<std::time_t>(seconds);
  char date[64] = {0};
  // The date is used only when the variable is one whole number, not negative, that gmtime_r can
  // turn into a calendar date; "12x" stops at the x and is refused. UTC keeps the text the same in
  // every time zone.
  if (epoch != nullptr && *epoch != '\0' && end != nullptr && *end == '\0' && seconds >= 0 &&
      gmtime_r(&when, &utc) != nullptr && std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", &utc) > 0)
    text += std::string("Created on: ") + date + " ";
  else
    text += "Created by: ZOVA ";
  text += "HDF5 schema 1.00 .";
  // Pads with spaces, or cuts, to exactly the 116 bytes copied below.
  text.resize(116, ' ');
  // The block starts as zeros, so the bytes not set below, 116 to 123 and from 128 on, stay zero.
  std::vector<unsigned char> header(kMatlabHeaderBytes, 0);
  std::memcpy(header.data(), text.data(), 116);
  // 116..123: no subsystem data; the version 0x0200 and "IM" as a
  // little-endian writer puts them.
  header[124] = 0x00;
  header[125] = 0x02;
  header[126] = 'I';
  header[127] = 'M';
  return header;
}

// Each struct lives in a block of its own, so its group is closed before the next one is opened.
// The row callbacks refer to locals and to view, which is enough because WriteTable calls them
// only before it returns.
std::optional<std::string> WriteMatlabContent(hid_t file, const ResultsView& view) {
  MatWriter w(file);
  const std::size_t n = static_cast<std::size_t>(view.SampleCount());
  const std::size_t m = static_cast<std::size_t>(view.TraceCount());
  w.Int64(nullptr, "sample_count", view.SampleCount());
  w.Int64(nullptr, "trace_count", view.TraceCount());
  w.Text(nullptr, "program", "ZOVA " + view.version);
  w.Text(nullptr, "format", "ZOVA results 1");
  {
    MatWriter::Struct field = w.OpenStruct("field");
    // Both branches use the names time and spectrum, so content is what tells a reader whether
    // they hold complex amplitudes or intensities.
    if (view.HasComplexFields()) {
      w.Text(&field, "content", "complex amplitude A (sqrt(W)) and dT * FFT(A)");
      // On a little-endian machine WriteTable may store the rows as they lie in memory, without a
      // conversion by HDF5. The two types must therefore agree there in size and offsets: 16
      // bytes, real before imag.
      const Handle fileType = ComplexType(16, H5T_IEEE_F64LE), memoryType = ComplexType(sizeof(Complex), H5T_NATIVE_DOUBLE);
      w.Table(&field, "time", fileType.Id(), memoryType.Id(), sizeof(Complex), view.TraceCount(), view.SampleCount(),
              TableRows{[&](int r) -> const void* { return view.TimeRow(r); }, view.streamedTime});
      w.Table(&field, "spectrum", fileType.Id(), memoryType.Id(), sizeof(Complex), view.TraceCount(),
              view.SampleCount(),
              TableRows{[&](int r) -> const void* { return view.SpectrumRow(r); }, view.streamedSpectrum});
    } else {
      w.Text(&field, "content",
             "intensity only, |A|^2 (W) and |dT * FFT(A)|^2" +
                 (view.intensityReason.empty() ? std::string() : ": " + view.intensityReason));
      w.Table(&field, "time", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, sizeof(double), view.TraceCount(), view.SampleCount(),
              TableRows{[&](int r) -> const void* { return view.traces.timeIntensities[static_cast<std::size_t>(r)]; }});
      w.Table(&field, "spectrum", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, sizeof(double), view.TraceCount(),
              view.SampleCount(), TableRows{[&](int r) -> const void* { return view.traces.spectrumIntensities[static_cast<std::size_t>(r)]; }});
    }
    w.Text(&field, "dimensions", "trace (axes.distance) x sample (axes.time for time, axes.frequency for spectrum)");
    if (!view.spectrumUnit.empty()) {
      w.Text(&field, "spectrum_unit", view.spectrumUnit);
      w.Text(&field, "spectrum_density_unit", view.spectralDensityUnit);
    }
    w.CloseStruct(field);
  }
  {
    MatWriter::Struct axes = w.OpenStruct("axes");
    w.Doubles(&axes, "time", view.traces.time.data(), n, 1);
    w.Text(&axes, "time_unit", view.traces.units.time);
    w.Doubles(&axes, "frequency", view.traces.omega.data(), n, 1);
    w.Text(&axes, "frequency_unit", view.traces.units.frequency);
    w.Doubles(&axes, "distance", view.traces.distances.data(), m, 1);
    w.Text(&axes, "distance_unit", "m");
    // The wavelengths go in only when there is one for each sample; otherwise the carrier
    // wavelength is left out with them.
    if (view.wavelength.size() == n) {
      w.Doubles(&axes, "wavelength", view.wavelength.data(), n, 1);
      w.Text(&axes, "wavelength_unit", "nm");
      w.Text(&axes, "wavelength_content",
             "2 pi c / (w0 + w) of each sample of axes.frequency; NaN where w0 + w <= 0");
      w.Double(&axes, "carrier_wavelength", view.carrierWavelength);
      w.Text(&axes, "carrier_wavelength_unit", "nm");
    }
    w.CloseStruct(axes);
  }
  {
    MatWriter::Struct parameters = w.OpenStruct("parameters");
    // Notes whether the parameters hold a "steps" of their own. view.steps is written only when
    // they do not, because creating a second dataset of the same name would fail.
    bool stepsNamed = false;
    for (const ResultsParameter& parameter : view.parameters) {
      const std::string name = MatlabName(parameter.name);
      stepsNamed = stepsNamed || parameter.name == "steps";
      switch (parameter.kind) {
        case ResultsParameter::Kind::integer: w.Int64(&parameters, name, parameter.integer); break;
        case ResultsParameter::Kind::real: w.Double(&parameters, name, parameter.real); break;
        case ResultsParameter::Kind::text: w.Text(&parameters, name, parameter.text); break;
      }
      if (!parameter.unit.empty()) w.Text(&parameters, MatlabName(parameter.name + "_unit"), parameter.unit);
    }
    w.Text(&parameters, "method", view.method);
    if (!stepsNamed) w.Int64(&parameters, "steps", view.steps);
    w.Text(&parameters, "version", view.version);
    w.Text(&parameters, "parameter_file", view.parameterFileText);
    w.CloseStruct(parameters);
  }
  // The struct is made only when one of its sources has something to give. The energy counts only
  // with one value per trace.
  if (view.energy.size() == m || view.errorEstimate || !view.diagnosticSeries.empty() ||
      !view.diagnosticValues.empty()) {
    MatWriter::Struct diagnostics = w.OpenStruct("diagnostics");
    if (view.energy.size() == m) {
      w.Doubles(&diagnostics, "energy", view.energy.data(), m, 1);
      w.Text(&diagnostics, "energy_unit", view.energyUnit);
    }
    if (view.errorEstimate) {
      w.Double(&diagnostics, "error_estimate_time", view.errorEstimate->time);
      w.Double(&diagnostics, "error_estimate_frequency", view.errorEstimate->frequency);
      w.Int64(&diagnostics, "error_estimate_order", view.errorEstimate->order);
    }
    // A run file's record: photon numbers, drifts, zero-dispersion wavelengths, the estimate's dB figures.
    // A series of no values (no zero-dispersion wavelength) is left out: GNU Octave reads
    // MATLAB's form of an empty double array as the two numbers of its dimensions.
    for (const ResultsSeries& series : view.diagnosticSeries) {
      if (series.values.empty()) continue;
      w.Doubles(&diagnostics, MatlabName(series.name), series.values.data(), series.values.size(), 1);
      if (!series.unit.empty()) w.Text(&diagnostics, MatlabName(series.name + "_unit"), series.unit);
    }
    for (const ResultsParameter& value : view.diagnosticValues) {
      const std::string name = MatlabName(value.name);
      switch (value.kind) {
        case ResultsParameter::Kind::integer: w.Int64(&diagnostics, name, value.integer); break;
        case ResultsParameter::Kind::real: w.Double(&diagnostics, name, value.real); break;
        case ResultsParameter::Kind::text: w.Text(&diagnostics, name, value.text); break;
      }
      if (!value.unit.empty()) w.Text(&diagnostics, MatlabName(value.name + "_unit"), value.unit);
    }
    w.CloseStruct(diagnostics);
  }
  // The text of every table a run file names, with the path it was read from.
  if (!view.inputs.empty()) {
    MatWriter::Struct inputs = w.OpenStruct("inputs");
    for (const ResultsInputText& input : view.inputs) {
      w.Text(&inputs, MatlabName(input.name), input.text);
      w.Text(&inputs, MatlabName(input.name + "_path"), input.path);
    }
    w.CloseStruct(inputs);
  }
  // The datasets a run asked for, one struct per group; attributes become
  // fields NAME_ATTRIBUTE beside them.
  for (std::size_t first = 0; first < view.datasets.size() && w.Ok();) {
    MatWriter::Struct group = w.OpenStruct(MatlabName(view.datasets[first].group).c_str());
    std::size_t next = first;
    for (; next < view.datasets.size() && view.datasets[next].group == view.datasets[first].group; ++next) {
      const ResultsDataset& set = view.datasets[next];
      const std::string name = MatlabName(set.name);
      // No rows means a plain vector of columns values, written as a column; otherwise the set is
      // a table of rows x columns.
      if (set.rows == 0)
        w.Doubles(&group, name, set.values.data(), set.columns, 1);
      else
        w.Table(&group, name, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, sizeof(double), static_cast<int>(set.rows),
                static_cast<int>(set.columns),
                TableRows{[&](int r) -> const void* {
                            // Row r starts r * columns values in: with 4 columns, row 2 starts at
                            // value 8. When set.streamed is given, WriteTable takes the rows from
                            // there and never calls this.
                            return set.values.data() + static_cast<std::size_t>(r) * set.columns;
                          },
                          set.streamed});
      for (const auto& [attribute, text] : set.texts) w.Text(&group, MatlabName(set.name + "_" + attribute), text);
      for (const auto& [attribute, value] : set.reals) w.Double(&group, MatlabName(set.name + "_" + attribute), value);
    }
    w.CloseStruct(group);
    // next has moved past at least the first dataset, so the loop always advances.
    first = next;
  }
  if (!w.Ok()) return w.error;
  return std::nullopt;
}
