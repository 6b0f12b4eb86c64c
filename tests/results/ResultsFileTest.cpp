// The results file: what a run writes comes back bit for bit, in either
// layout, and a file a user was sent that is truncated, lacks a dataset, has
// one of the wrong type, shape or unit, or claims absurd sizes is refused
// with a message naming what is wrong, leaving what the caller holds untouched.
#include <gtest/gtest.h>

#include <hdf5.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/FieldTraces.h"
#include "engine/RunTraces.h"
#include "engine/RunSimulation.h"
#include "engine/SimulationResults.h"
#include "model/ModelRun.h"
#include "results/MatlabFile.h"
#include "results/ResultsFile.h"
#include "results/ResultsToModelRun.h"
#include "results/StreamedTable.h"
#include "tests/support/RunRequests.h"

namespace {

// A run of N = 64 samples and 5 traces of the third-order soliton, with its
// complex fields kept.
struct SmallRun {
  // StartValuesRequest(64, 20, 5) gives 64 samples, 20 steps and 5 traces; the tests' fixed loop
  // bounds, view.steps and the five energies all repeat these numbers, so a change here must be
  // carried through to them.
  SmallRun() {
    SimulationRequest request = StartValuesRequest(64, 20, 5);
    // Must be set before RunSimulation, which then keeps the complex values here; the store holds
    // the intensities of the same traces.
    request.fields = &fields;
    RunSimulation(request, store);
    view.traces = TracesOfStore(store, &fields);
    // One parameter of each kind, so that the integer, real and text forms all make the trip
    // through the file. The value slots a kind does not use stay 0 or empty.
    view.parameters = {{"samples", "count", ResultsParameter::Kind::integer, 64, 0.0, ""},
                       {"distance", "m", ResultsParameter::Kind::real, 0, 1.570796326795, ""},
                       {"shape", "name", ResultsParameter::Kind::text, 0, 0.0, "Secant"}};
    // From here on the values are made up rather than taken from the run. They only need to be
    // recognisable when read back, such as 2e-3 for the error estimate's frequency part.
    view.method = "split-step";
    view.steps = 20;
    view.version = "test";
    view.parameterFileText = "64\n20\n5\n";
    view.energy = {1, 2, 3, 4, 5};
    view.errorEstimate = ResultsErrorEstimate{1e-3, 2e-3, 1};
  }
  // Uses EXPECT rather than ASSERT because a function returning a value cannot hold a fatal
  // assertion. A writing error is therefore reported here while the test goes on with whatever
  // bytes there are.
  std::vector<unsigned char> Image() const {
    ResultsImage image = MakeResultsImage(view);
    EXPECT_EQ(image.error, "");
    return image.bytes;
  }
  ResultsStore store;
  FieldTraces fields;
  ResultsView view;
};

// Compares the representation, not the value: 0.0 and -0.0 differ here though == calls them equal,
// and a NaN matches a NaN of the same bits though == never does.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Opens bytes read-write in memory, lets change alter the file, returns the result.
std::vector<unsigned char> Mutated(const std::vector<unsigned char>& bytes, const std::function<void(hid_t)>& change) {
  // The broken files make HDF5 calls fail on purpose; without this the library would print its
  // error stack for each of them.
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  // The last argument, 0, turns the backing store off, so the file lives in memory alone and the
  // name given to H5Fopen never reaches the disk.
  H5Pset_fapl_core(access, 1 << 16, 0);
  // HDF5 takes a non-const pointer but copies the buffer, so the caller's bytes stay as they were
  // and one good image can serve as the start of every case.
  H5Pset_file_image(access, const_cast<unsigned char*>(bytes.data()), bytes.size());
  const hid_t file = H5Fopen("mutated.h5", H5F_ACC_RDWR, access);
  EXPECT_GE(file, 0);
  change(file);
  // Brings changes still held in the library's caches into the image before it is fetched.
  H5Fflush(file, H5F_SCOPE_GLOBAL);
  // Called with no buffer, H5Fget_file_image only returns the size; the second call then fills a
  // vector of just that length.
  std::vector<unsigned char> out(static_cast<std::size_t>(H5Fget_file_image(file, nullptr, 0)));
  H5Fget_file_image(file, out.data(), out.size());
  H5Fclose(file);
  H5Pclose(access);
  return out;
}

// Overwrites a count on the root group and leaves the datasets alone, so the count and the shapes
// no longer agree. The attribute must already exist; HDF5 converts the 64-bit value to the type it
// is stored in.
void SetCount(hid_t file, const char* name, long long value) {
  const hid_t attribute = H5Aopen(file, name, H5P_DEFAULT);
  const std::int64_t v = value;
  H5Awrite(attribute, H5T_NATIVE_INT64, &v);
  H5Aclose(attribute);
}

// Puts an empty dataset in the place of the one at path. Nothing is written to it, and the old
// attributes, its unit among them, go with the old object. A case that expects a message about
// type or shape thus also relies on the reader checking that before it looks for stored data.
void Replace(hid_t file, const char* path, hid_t type, std::vector<hsize_t> dims) {
  H5Ldelete(file, path, H5P_DEFAULT);
  const hid_t space = H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr);
  const hid_t set = H5Dcreate2(file, path, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  H5Dclose(set);
  H5Sclose(space);
}

// The file's own compound {r, i}.
hid_t ComplexFile() {
  // Made once and kept for the life of the process, so callers must not close it. Each value takes
  // 16 bytes: r at offset 0 and i at offset 8, both little-endian doubles.
  static const hid_t type = [] {
    const hid_t t = H5Tcreate(H5T_COMPOUND, 16);
    H5Tinsert(t, "r", 0, H5T_IEEE_F64LE);
    H5Tinsert(t, "i", 8, H5T_IEEE_F64LE);
    return t;
  }();
  return type;
}

// A 64-value axis whose raw data are declared to lie in another file.
void ReplaceExternal(hid_t file, const char* path, const char* outside) {
  // Only the declaration is made: 64 doubles, 64 * 8 = 512 bytes, from offset 0 of the outside
  // file. Creating the dataset does not read that file.
  H5Ldelete(file, path, H5P_DEFAULT);
  const hsize_t dims[1] = {64};
  const hid_t space = H5Screate_simple(1, dims, nullptr);
  const hid_t properties = H5Pcreate(H5P_DATASET_CREATE);
  H5Pset_external(properties, outside, 0, 64 * 8);
  H5Dclose(H5Dcreate2(file, path, H5T_IEEE_F64LE, space, H5P_DEFAULT, properties, H5P_DEFAULT));
  H5Pclose(properties);
  H5Sclose(space);
}

// A 5 x 64 complex table chunked by trace of which only trace 0 is written.
void ReplaceSparse(hid_t file, const char* path) {
  // The array row serves three times: as the chunk shape, as the shape of the values in memory and
  // as the count of the selection. With one trace to a chunk the table claims 5 chunks, and
  // writing the selection at {0, 0} stores just the first, since HDF5 allocates chunks as they are
  // written.
  H5Ldelete(file, path, H5P_DEFAULT);
  const hsize_t dims[2] = {5, 64}, row[2] = {1, 64}, start[2] = {0, 0};
  const hid_t space = H5Screate_simple(2, dims, nullptr);
  const hid_t properties = H5Pcreate(H5P_DATASET_CREATE);
  H5Pset_chunk(properties, 2, row);
  const hid_t set = H5Dcreate2(file, path, ComplexFile(), space, H5P_DEFAULT, properties, H5P_DEFAULT);
  const hid_t rowSpace = H5Screate_simple(2, row, nullptr);
  H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, row, nullptr);
  // 64 complex values of two doubles each make 128 doubles.
  const std::vector<double> values(128, 1.0);
  H5Dwrite(set, ComplexFile(), rowSpace, space, H5P_DEFAULT, values.data());
  H5Sclose(rowSpace);
  H5Dclose(set);
  H5Pclose(properties);
  H5Sclose(space);
}

}  // namespace

TEST(ResultsFile, ARunComesBackBitForBit) {
  const SmallRun run;
  const std::vector<unsigned char> bytes = run.Image();
  ResultsData data;
  ASSERT_EQ(ReadResultsImage(bytes.data(), bytes.size(), data), std::nullopt);
  ASSERT_EQ(data.traces.samples, 64);
  ASSERT_EQ(data.traces.TraceCount(), 5);
  ASSERT_TRUE(data.traces.HasFields());
  for (int r = 0; r < 5; ++r) {
    EXPECT_TRUE(SameBits(data.traces.distances[r], run.store.traceDistances[r]));
    for (int k = 0; k < 64; ++k) {
      // Blocks are stored trace after trace: trace 2, sample 31 lies at 2 * 64 + 31 = 159.
      const std::size_t at = static_cast<std::size_t>(r * 64 + k);
      // ASSERT ends the test at the first differing sample; EXPECT could print a failure for each
      // of the 320.
      ASSERT_TRUE(SameBits(data.traces.fieldBlock[at].re, run.fields.time[at].re) &&
                  SameBits(data.traces.fieldBlock[at].im, run.fields.time[at].im) &&
                  SameBits(data.traces.spectrumBlock[at].re, run.fields.spectrum[at].re) &&
                  SameBits(data.traces.spectrumBlock[at].im, run.fields.spectrum[at].im))
          << r << " " << k;
      // |A|^2 as the run forms it: the store's own intensities.
      ASSERT_TRUE(SameBits(data.traces.timeIntensityBlock[at], run.store.timeTraces[r][k]));
      ASSERT_TRUE(SameBits(data.traces.spectrumIntensityBlock[at], run.store.spectrumTraces[r][k]));
    }
  }
  for (int k = 0; k < 64; ++k) {
    EXPECT_TRUE(SameBits(data.traces.time[k], run.store.timeAxis[k]));
    EXPECT_TRUE(SameBits(data.traces.omega[k], run.store.frequencyAxis[k]));
  }
  ASSERT_NE(data.Parameter("samples"), nullptr);
  EXPECT_EQ(data.Parameter("samples")->kind, ResultsParameter::Kind::integer);
  EXPECT_EQ(data.Parameter("samples")->integer, 64);
  EXPECT_EQ(data.Parameter("distance")->unit, "m");
  EXPECT_TRUE(SameBits(data.Parameter("distance")->real, 1.570796326795));
  EXPECT_EQ(data.Parameter("shape")->text, "Secant");
  EXPECT_EQ(data.method, "split-step");
  EXPECT_EQ(data.steps, 20);
  EXPECT_EQ(data.parameterFileText, "64\n20\n5\n");
  EXPECT_EQ(data.energy, run.view.energy);
  ASSERT_TRUE(data.errorEstimate);
  EXPECT_EQ(data.errorEstimate->frequency, 2e-3);

  // And back into a store, as --from uses it.
  ResultsStore store;
  // Checks the way back from what was read to the form the run itself produced. One sample of the
  // last trace, well inside the row, would show rows or samples put in the wrong place.
  ASSERT_TRUE(StoreOfTraces(data.traces, store));
  EXPECT_TRUE(SameBits(store.spectrumTraces[4][40], run.store.spectrumTraces[4][40]));
}

TEST(ResultsFile, IntensitiesOnlySayWhyAndReadBack) {
  SmallRun run;
  // Replaces the traces the constructor set; with no fields passed, the view has only intensities
  // to write. The reason given next must come back as part of the content text.
  run.view.traces = TracesOfStore(run.store, nullptr);
  run.view.intensityReason = "the fields did not fit";
  const std::vector<unsigned char> bytes = run.Image();
  ResultsData data;
  ASSERT_EQ(ReadResultsImage(bytes.data(), bytes.size(), data), std::nullopt);
  EXPECT_FALSE(data.traces.HasFields());
  EXPECT_NE(data.content.find("intensity only"), std::string::npos) << data.content;
  EXPECT_NE(data.content.find("the fields did not fit"), std::string::npos);
  EXPECT_TRUE(SameBits(data.traces.timeIntensityBlock[2 * 64 + 31], run.store.timeTraces[2][31]));
}

TEST(ResultsFile, BrokenFilesAreNamedAndChangeNothing) {
  const SmallRun run;
  const std::vector<unsigned char> good = run.Image();
  const hid_t integer = H5T_STD_I32LE;
  // Keeps the first half of the image, so the end of file that HDF5 recorded in it lies beyond the
  // bytes at hand.
  std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* message;
  } cases[] = {
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, "not an HDF5 file"},
      // Data from outside the file, and claims the file cannot back.
      {"external storage", Mutated(good, [](hid_t f) { ReplaceExternal(f, "/axes/time", "/etc/hostname"); }),
       "/axes/time keeps its values in other files (external storage)"},
      {"external link",
       Mutated(good, [](hid_t f) {
         // The old link must go first, since HDF5 does not create a link over an existing name.
         // The target file need not exist: an external link is only followed when something opens
         // it.
         H5Ldelete(f, "/axes/time", H5P_DEFAULT);
         H5Lcreate_external("other.h5", "/time", f, "/axes/time", H5P_DEFAULT, H5P_DEFAULT);
       }),
       "/axes/time is a link to another file"},
      {"soft link through an external one",
       Mutated(good, [](hid_t f) {
         // Here /axes/frequency is itself an ordinary soft link; it leaves the file only because
         // /elsewhere, on its path, is external. Looking at the type of the last link alone would
         // not reveal that.
         H5Lcreate_external("other.h5", "/", f, "/elsewhere", H5P_DEFAULT, H5P_DEFAULT);
         H5Ldelete(f, "/axes/frequency", H5P_DEFAULT);
         H5Lcreate_soft("/elsewhere/frequency", f, "/axes/frequency", H5P_DEFAULT, H5P_DEFAULT);
       }),
       "/axes/frequency is a soft link that leaves the file's own objects"},
      {"field never written", Mutated(good, [](hid_t f) { Replace(f, "/field/time", ComplexFile(), {5, 64}); }),
       "/field/time claims 320 values but its data were never written"},
      {"chunks never written", Mutated(good, [](hid_t f) { ReplaceSparse(f, "/field/spectrum"); }),
       "/field/spectrum claims 5 chunks, but 1 are in the file"},
      {"truncated", truncated, ""},
      {"missing distances", Mutated(good, [](hid_t f) { H5Ldelete(f, "/axes/distance", H5P_DEFAULT); }),
       "/axes/distance is missing"},
      {"missing group", Mutated(good, [](hid_t f) { H5Ldelete(f, "/field", H5P_DEFAULT); }),
       "/field/time is missing"},
      {"integer axis", Mutated(good, [&](hid_t f) { Replace(f, "/axes/time", integer, {64}); }),
       "/axes/time does not hold doubles"},
      {"spectrum of doubles", Mutated(good, [](hid_t f) { Replace(f, "/field/spectrum", H5T_IEEE_F64LE, {5, 64}); }),
       "different types"},
      {"short rows", Mutated(good, [](hid_t f) { Replace(f, "/field/time", H5T_IEEE_F64LE, {5, 63}); }),
       "/field/time is 5 x 63, but the counts say 5 x 64"},
      {"a trace more counted", Mutated(good, [](hid_t f) { SetCount(f, "trace_count", 6); }),
       "/axes/distance holds 5 values, but trace_count is 6"},
      {"absurd samples", Mutated(good, [](hid_t f) { SetCount(f, "sample_count", 1LL << 40); }),
       "sample_count 1099511627776 lies outside"},
      {"absurd product", Mutated(good, [](hid_t f) { SetCount(f, "trace_count", 1 << 21); SetCount(f, "sample_count", 1 << 21); }),
       "would take more memory than allowed"},
      {"no counts", Mutated(good, [](hid_t f) { H5Adelete(f, "trace_count"); }), "not a ZOVA results file"},
      {"no parameter text",
       Mutated(good, [](hid_t f) { H5Adelete_by_name(f, "/parameters", "parameter_file", H5P_DEFAULT); }),
       "/parameters has no parameter_file"},
  };
  // Two cases turn on size. "absurd samples" sets 2^40 = 1099511627776, refused as a single count.
  // "absurd product" sets both counts to 2^21 = 2097152, and its expected message concerns memory:
  // the product is 2^42 values, or 2^45 bytes even at 8 bytes each. The datasets are still small
  // in both, so the counts must be judged before anything is allocated from them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResultsData data;
    // No file can give a negative sample count, so -7 is still here afterwards only if the reader
    // left the output alone on failure.
    data.traces.samples = -7;  // what the caller held stays
    const auto error = ReadResultsImage(c.bytes.data(), c.bytes.size(), data);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    EXPECT_EQ(data.traces.samples, -7);
  }
}

TEST(ResultsFile, AxesThatCannotBeDrawnAreRefused) {
  SmallRun run;
  // The writer takes the NaN without complaint, as Image() expects no error, so the refusal has to
  // come from the reader. It must name the value by its index, 3.
  run.view.traces.distances[3] = std::numeric_limits<double>::quiet_NaN();
  std::vector<unsigned char> bytes = run.Image();
  ResultsData data;
  const auto error = ReadResultsImage(bytes.data(), bytes.size(), data);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("/axes/distance: value 3"), std::string::npos) << *error;
}

namespace {

// The same run as a run file's results file: axes in ps and rad/ps from a
// carrier at 1550 nm, the wavelength of every sample beside them.
struct SmallRunFileRun : SmallRun {
  // The base constructor has already run, so store.frequencyAxis is filled. The axis numbers are
  // not rescaled; they are only declared to be physical units.
  SmallRunFileRun() {
    // The speed of light in nm/ps, which makes the carrier 2 pi * 299792.458 / 1550, about 1215.26
    // rad/ps.
    const double c = 299792.458, carrier = 2 * M_PI * c / 1550.0;
    // The frequency axis counts from the carrier, so the carrier is added before converting. An
    // offset of 0 gives 1550 nm, and one of +10 rad/ps gives about 1537.35 nm. The reader checks
    // this relation, so the formula has to match its own.
    for (int k = 0; k < 64; ++k) wavelength.push_back(2 * M_PI * c / (carrier + store.frequencyAxis[k]));
    view.wavelength = wavelength;
    // The carrier is stated twice, as a wavelength here and as carrier_frequency below, and the
    // reader refuses a file in which the two disagree.
    view.carrierWavelength = 1550.0;
    view.traces.units = TraceUnits::Physical();
    // Replaces the three parameters of the base rather than adding to them.
    view.parameters = {{"carrier_frequency", "rad/ps", ResultsParameter::Kind::real, 0, carrier, ""}};
    view.parameterFileText = "[pulse]\nwavelength_nm = 1550\n";
  }
  std::vector<double> wavelength;
};

// Deletes and recreates the attribute instead of overwriting it, because a fixed-length string
// type carries its length and the new text may be longer or shorter. The value must not be empty:
// HDF5 refuses a string type of size 0.
void SetText(hid_t file, const char* object, const char* name, const std::string& value) {
  H5Adelete_by_name(file, object, name, H5P_DEFAULT);
  const hid_t type = H5Tcopy(H5T_C_S1);
  H5Tset_size(type, value.size());
  const hid_t space = H5Screate(H5S_SCALAR);
  const hid_t attribute = H5Acreate_by_name(file, object, name, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  H5Awrite(attribute, type, value.data());
  H5Aclose(attribute);
  H5Sclose(space);
  H5Tclose(type);
}

// Also serves to add an attribute. When the object has none of that name, as with engine_t0, the
// delete only returns an error and the creation goes ahead.
void SetReal(hid_t file, const char* object, const char* name, double value) {
  H5Adelete_by_name(file, object, name, H5P_DEFAULT);
  const hid_t space = H5Screate(H5S_SCALAR);
  const hid_t attribute =
      H5Acreate_by_name(file, object, name, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  H5Awrite(attribute, H5T_NATIVE_DOUBLE, &value);
  H5Aclose(attribute);
  H5Sclose(space);
}

}  // namespace

TEST(ResultsFile, ARunFilesLayoutComesBackWithItsCarrierAndItsOwnIntensities) {
  const SmallRunFileRun run;
  const std::vector<unsigned char> bytes = run.Image();
  ResultsData data;
  ASSERT_EQ(ReadResultsImage(bytes.data(), bytes.size(), data), std::nullopt);
  EXPECT_EQ(data.layout, ResultsLayout::runFile);
  EXPECT_EQ(data.carrierWavelength, 1550.0);
  EXPECT_TRUE(SameBits(data.traces.carrier, run.view.parameters[0].real));
  EXPECT_EQ(data.wavelength, run.wavelength);
  // The general model's integrators form |A|^2 as re^2 + im^2, and its
  // pictures are drawn from that, not from |A| |A|.
  for (std::size_t k = 0; k < data.traces.fieldBlock.size(); ++k) {
    // The sum is formed here exactly as the reader must form it, since the comparison is by bits
    // and another order of operations could round differently.
    const Complex a = data.traces.fieldBlock[k], s = data.traces.spectrumBlock[k];
    ASSERT_TRUE(SameBits(data.traces.timeIntensityBlock[k], a.re * a.re + a.im * a.im)) << k;
    ASSERT_TRUE(SameBits(data.traces.spectrumIntensityBlock[k], s.re * s.re + s.im * s.im)) << k;
  }
  // Turns what was read into the general model's own results; the checks below look at one value
  // from each of the spectra and the frequency grid.
  ModelResults back;
  ASSERT_EQ(TakeModelResults(data, back), std::nullopt);
  ASSERT_EQ(back.fields.size(), 5u);
  EXPECT_TRUE(SameBits(back.spectra[4][40].im, run.fields.spectrum[4 * 64 + 40].im));
  EXPECT_EQ(back.model.omega[10], run.store.frequencyAxis[10]);

  // A run file's run on the program's own engine: the engine's |A| |A|, and its T0.
  SmallRunFileRun engine;
  // This parameter decides how the reader forms the intensities. The two ways can differ in the
  // last bit: for re = im = 1 the sum of squares is exactly 2, while sqrt(2) * sqrt(2) rounds to
  // 2.0000000000000004. That is why the loop below compares with the store's own values.
  engine.view.parameters.push_back({"engine_t0", "ps", ResultsParameter::Kind::real, 0, 0.25, ""});
  const std::vector<unsigned char> engineBytes = engine.Image();
  ResultsData engineData;
  ASSERT_EQ(ReadResultsImage(engineBytes.data(), engineBytes.size(), engineData), std::nullopt);
  EXPECT_EQ(engineData.engineT0, 0.25);
  // The first file has no engine_t0, and 0 is how the data say so. A stored T0 must be positive,
  // so the two cannot be confused.
  EXPECT_EQ(data.engineT0, 0.0);
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 64; ++k)
      ASSERT_TRUE(SameBits(engineData.traces.timeIntensityBlock[static_cast<std::size_t>(r * 64 + k)], run.store.timeTraces[r][k]));

  // The parameter file's layout has no run of this kind to give.
  const SmallRun parameterFileRun;
  const std::vector<unsigned char> other = parameterFileRun.Image();
  ResultsData otherData;
  ASSERT_EQ(ReadResultsImage(other.data(), other.size(), otherData), std::nullopt);
  EXPECT_EQ(otherData.layout, ResultsLayout::parameterFile);
  // back still holds the earlier run here; what matters is that a message is returned for data of
  // the other layout.
  EXPECT_NE(TakeModelResults(otherData, back), std::nullopt);
}

TEST(ResultsFile, ABrokenRunFilesLayoutIsNamed) {
  const SmallRunFileRun run;
  const std::vector<unsigned char> good = run.Image();
  std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3));
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* message;
  } cases[] = {
      {"truncated", truncated, ""},
      {"intensities only",
       Mutated(good, [](hid_t f) {
         // Both tables are replaced together. Changing one alone would leave the two with
         // different types, which the reader reports with another message.
         Replace(f, "/field/time", H5T_IEEE_F64LE, {5, 64});
         Replace(f, "/field/spectrum", H5T_IEEE_F64LE, {5, 64});
       }),
       "/field/time holds doubles, but a run file's results file holds complex numbers"},
      {"integer wavelengths", Mutated(good, [](hid_t f) { Replace(f, "/axes/wavelength", H5T_STD_I32LE, {64}); }),
       "/axes/wavelength does not hold doubles"},
      {"short wavelengths", Mutated(good, [](hid_t f) { Replace(f, "/axes/wavelength", H5T_IEEE_F64LE, {63}); }),
       "/axes/wavelength holds 63 values, but sample_count is 64"},
      {"no carrier",
       Mutated(good, [](hid_t f) { H5Adelete_by_name(f, "/parameters", "carrier_frequency", H5P_DEFAULT); }),
       "/parameters has no carrier_frequency"},
      {"another carrier", Mutated(good, [](hid_t f) { SetReal(f, "/parameters", "carrier_frequency", 1000.0); }),
       "is not the carrier of 1550"},
      {"wavelengths of another grid",
       Mutated(good,
               [](hid_t f) {
                 // Writes into the existing dataset, so its type, shape and attributes stay valid
                 // and only the values are wrong. A constant 1550 nm is right for the carrier's
                 // sample alone, and the very first value already fails.
                 const std::vector<double> flat(64, 1550.0);
                 const hid_t set = H5Dopen2(f, "/axes/wavelength", H5P_DEFAULT);
                 H5Dwrite(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, flat.data());
                 H5Dclose(set);
               }),
       "/axes/wavelength: value 0 is not the wavelength of its frequency"},
      {"a grid off the carrier",
       Mutated(good,
               [](hid_t f) {
                 std::vector<double> shifted(64);
                 // The grid still rises in even steps of 1, so what it breaks is the rule that
                 // sample 32, the middle of 64, is the carrier: it holds -2000 + 32 = -1968. The
                 // wavelengths no longer fit this grid either, so the expected message also shows
                 // that the centre is checked first.
                 for (int k = 0; k < 64; ++k) shifted[k] = -2000.0 + k;
                 const hid_t set = H5Dopen2(f, "/axes/frequency", H5P_DEFAULT);
                 H5Dwrite(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, shifted.data());
                 H5Dclose(set);
               }),
       "/axes/frequency: sample 32 is not 0, the carrier"},
      {"a T0 below zero", Mutated(good, [](hid_t f) { SetReal(f, "/parameters", "engine_t0", -1.0); }),
       "/parameters engine_t0 is not a positive number of ps"},
      {"time in T0", Mutated(good, [](hid_t f) { SetText(f, "/axes/time", "unit", "unit of T0"); }),
       "/axes/time is in \"unit of T0\", but a run file's results file has it in \"ps\""},
      {"no frequency unit", Mutated(good, [](hid_t f) { H5Adelete_by_name(f, "/axes/frequency", "unit", H5P_DEFAULT); }),
       "/axes/frequency is in \"\""},
  };
  // In "another carrier" the stored 1000 rad/ps would belong to about 1883.65 nm, while the file
  // still says 1550.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResultsData data;
    data.traces.samples = -7;
    const auto error = ReadResultsImage(c.bytes.data(), c.bytes.size(), data);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    EXPECT_EQ(data.traces.samples, -7);
  }
}

// A bit flipped inside the stored chunk of a trace is named by the chunk's
// checksum, where it would otherwise be read as other numbers.
TEST(ResultsFile, ADamagedChunkIsNamedByItsChecksum) {
  const SmallRun run;
  std::vector<unsigned char> bytes = run.Image();
  haddr_t address = 0;
  hsize_t size = 0;
  // Used only to open the image and look up where a chunk lies; the returned copy is dropped. The
  // address found holds for bytes itself because nothing in the file is changed.
  Mutated(bytes, [&](hid_t f) {
    const hid_t set = H5Dopen2(f, "/field/time", H5P_DEFAULT);
    const hid_t space = H5Dget_space(set);
    hsize_t offset[2] = {0, 0};
    unsigned mask = 0;
    // The 2 asks for the third stored chunk. The offset it reports is in values, so the next
    // check, that it starts at row 2, makes sure the chunk is the one of trace 2 that the message
    // must name.
    EXPECT_GE(H5Dget_chunk_info(set, space, 2, offset, &mask, &address, &size), 0);
    EXPECT_EQ(offset[0], 2u);
    H5Sclose(space);
    H5Dclose(set);
  });
  // The Fletcher32 filter appends 4 bytes to the chunk. With more than 8 bytes in all, the middle
  // byte lies before them, so the flip hits the data and not the stored checksum.
  ASSERT_GT(size, 8u);
  ASSERT_LT(address + size, bytes.size());
  bytes[address + size / 2] ^= 0x10;
  ResultsData data;
  const auto error = ReadResultsImage(bytes.data(), bytes.size(), data);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("/field/time: the chunk of trace 2 fails its Fletcher32 checksum"), std::string::npos)
      << *error;
}

namespace {

// Called by H5Ovisit for each object. HDF5 reports all four times as 0 for an object that does not
// track them. Returning 0 continues the walk; any other value would end it early and leave objects
// unchecked.
herr_t CollectTimes(hid_t, const char* name, const H5O_info_t* info, void* data) {
  auto* stamped = static_cast<std::vector<std::string>*>(data);
  if (info->atime != 0 || info->mtime != 0 || info->ctime != 0 || info->btime != 0) stamped->push_back(name);
  return 0;
}

// The objects of an in-memory file that record a time.
std::vector<std::string> StampedObjects(const std::vector<unsigned char>& bytes) {
  std::vector<std::string> stamped;
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  H5Pset_fapl_core(access, 1 << 16, 0);
  H5Pset_file_image(access, const_cast<unsigned char*>(bytes.data()), bytes.size());
  // HDF5 looks for its signature at offset 0, then 512, 1024 and so on, so a MATLAB file with its
  // header in front opens the same way.
  const hid_t file = H5Fopen("stamped.h5", H5F_ACC_RDONLY, access);
  EXPECT_GE(file, 0);
  H5Ovisit(file, H5_INDEX_NAME, H5_ITER_NATIVE, CollectTimes, &stamped);
  H5Fclose(file);
  H5Pclose(access);
  return stamped;
}

}  // namespace

// One run, one file: no object keeps the time it was made, in either form,
// and a MATLAB header dates itself by SOURCE_DATE_EPOCH or not at all.
TEST(ResultsFile, TheSameRunGivesTheSameBytes) {
  const SmallRun run;
  for (const ResultsFormat format : {ResultsFormat::hdf5, ResultsFormat::matlab}) {
    SCOPED_TRACE(format == ResultsFormat::hdf5 ? "hdf5" : "matlab");
    const ResultsImage first = MakeResultsImage(run.view, format);
    ASSERT_EQ(first.error, "");
    // Needed beside the comparison of bytes: object times count whole seconds, so two images made
    // within the same second would be equal even if they recorded them.
    EXPECT_EQ(StampedObjects(first.bytes), std::vector<std::string>{});
    EXPECT_EQ(MakeResultsImage(run.view, format).bytes, first.bytes);
    // The reader takes the .h5 only, and says what a .mat is.
    ResultsData data;
    const auto error = ReadResultsImage(first.bytes.data(), first.bytes.size(), data);
    // Reading must fail for the MATLAB form and succeed for the other; both come from the same
    // view.
    EXPECT_EQ(error.has_value(), format == ResultsFormat::matlab);
    if (error) {
      EXPECT_NE(error->find("a MATLAB file"), std::string::npos) << *error;
    }
  }
  // Cleared first so that a value from the surrounding environment cannot date the header meant to
  // be undated, and cleared again below so that later tests do not inherit the fixed time.
  unsetenv("SOURCE_DATE_EPOCH");
  const std::vector<unsigned char> undated = MatlabHeader();
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const std::vector<unsigned char> dated = MatlabHeader();
  unsetenv("SOURCE_DATE_EPOCH");
  // The first 116 bytes of a MAT-file header are its text; the version and the byte-order mark are
  // at its end, in bytes 124 to 127.
  const std::string undatedText(undated.begin(), undated.begin() + 116), datedText(dated.begin(), dated.begin() + 116);
  EXPECT_EQ(undatedText.rfind("MATLAB 7.3 MAT-file, ", 0), 0u) << undatedText;
  EXPECT_NE(undatedText.find("Created by: ZOVA"), std::string::npos) << undatedText;
  // 1700000000 seconds after the epoch, in UTC; the text must not depend on the machine's time
  // zone.
  EXPECT_NE(datedText.find("Created on: Tue Nov 14 22:13:20 2023"), std::string::npos) << datedText;
  // The version is 0x0200 stored low byte first, so 0x02 is the second of its two bytes. The
  // letters after it read "IM", the mark of a little-endian file.
  EXPECT_EQ(undated[125], 0x02);
  EXPECT_EQ(undated[126], 'I');
  EXPECT_EQ(undated[127], 'M');
}

TEST(ResultsFile, RowsStoredAsTheRunWentGiveTheBytesOfRowsInMemory) {
  // The fields and a further table handed over trace by trace, each stored
  // at once in a scratch file, make the file the rows in memory make, in
  // either form; a table whose rows are not the view's is refused.
  SmallRunFileRun run;
  const int n = run.view.SampleCount(), m = run.view.TraceCount();
  ResultsDataset table;
  table.group = "spectral_density";
  table.name = "per_wavelength";
  table.rows = static_cast<std::size_t>(m);
  table.columns = static_cast<std::size_t>(n);
  // Gives 5 * 64 = 320 varied values, so that a row stored in the wrong place would change the
  // bytes.
  for (int k = 0; k < n * m; ++k) table.values.push_back(std::sin(0.37 * k) * 1e-3);
  table.texts = {{"unit", "pJ/nm"}};
  run.view.datasets.push_back(table);
  // Each table is told its row length and the size of one value: complex for the two fields, plain
  // doubles for the density.
  StreamedTable time("", n, sizeof(Complex)), spectrum("", n, sizeof(Complex)), density("", n, sizeof(double));
  // Add takes one whole row at a time and is given no index, so the order of the calls is the
  // order of the traces.
  for (int r = 0; r < m; ++r) {
    ASSERT_TRUE(time.Add(run.view.TimeRow(r))) << time.Error();
    ASSERT_TRUE(spectrum.Add(run.view.SpectrumRow(r))) << spectrum.Error();
    ASSERT_TRUE(density.Add(table.values.data() + static_cast<std::size_t>(r * n))) << density.Error();
  }
  ResultsView streamed = run.view;
  // The rows in memory are cleared so that the image can only get them from the streamed tables;
  // otherwise equal bytes would prove nothing.
  streamed.traces.fields.clear();
  streamed.traces.spectra.clear();
  // The view holds plain pointers to the three tables, so they must outlive every MakeResultsImage
  // call on it. The same tables serve both formats and the image read back below, so writing one
  // image must leave their rows readable for the next.
  streamed.streamedTime = &time;
  streamed.streamedSpectrum = &spectrum;
  streamed.datasets.back().values.clear();
  streamed.datasets.back().streamed = &density;
  for (const ResultsFormat format : {ResultsFormat::hdf5, ResultsFormat::matlab}) {
    SCOPED_TRACE(format == ResultsFormat::hdf5 ? "hdf5" : "matlab");
    const ResultsImage inMemory = MakeResultsImage(run.view, format), fromStore = MakeResultsImage(streamed, format);
    ASSERT_EQ(fromStore.error, "");
    EXPECT_EQ(fromStore.bytes, inMemory.bytes);
  }
  // The further table comes back as written, beside the fields.
  ResultsData data;
  const ResultsImage image = MakeResultsImage(streamed);
  ASSERT_EQ(ReadResultsImage(image.bytes.data(), image.bytes.size(), data), std::nullopt);
  ASSERT_EQ(data.datasets.size(), 1u);
  EXPECT_EQ(data.datasets[0].group, "spectral_density");
  EXPECT_EQ(data.datasets[0].name, "per_wavelength");
  EXPECT_EQ(data.datasets[0].rows, static_cast<std::size_t>(m));
  EXPECT_EQ(data.datasets[0].values, table.values);
  EXPECT_EQ(data.datasets[0].texts, table.texts);
  // One row of the right length where the view has five traces. The writer has to notice the count
  // and return a message in error.
  StreamedTable shorter("", n, sizeof(Complex));
  ASSERT_TRUE(shorter.Add(run.view.TimeRow(0)));
  streamed.streamedTime = &shorter;
  const ResultsImage refused = MakeResultsImage(streamed);
  EXPECT_NE(refused.error.find("its streamed rows are not the table's"), std::string::npos) << refused.error;
}
