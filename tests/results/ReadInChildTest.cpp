// Reading in a child process: the whole run comes back as it was read, the
// reader's own message unchanged, and every way the child can fail (a crash,
// an exit, a hang, a runaway allocation) as a message naming the file.
#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <complex>
#include <type_traits>

#include "results/ReadInChild.h"
#include "results/ResultsDataFields.h"

namespace {

// Compares the bytes, so a NaN equals itself and 0.0 differs from -0.0, neither of which holds
// with ==.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

ResultsData SmallRun() {
  ResultsData d;
  d.traces.samples = 3;
  d.traces.time = {-1.0, 0.0, 1.0};
  d.traces.omega = {-0.5, 0.0, 0.5};
  d.traces.distances = {0.0, 0.25};
  for (int k = 0; k < 6; ++k) {
    d.traces.fieldBlock.push_back({k * 0.1, -k * 1e-300});
    d.traces.spectrumBlock.push_back({-k * 3.0, k * 7.0});
    d.traces.timeIntensityBlock.push_back(k * k * 0.01);
    d.traces.spectrumIntensityBlock.push_back(k * 0.5);
  }
  d.content = "complex field";
  ResultsParameter shape{"shape", "", ResultsParameter::Kind::text, 0, 0.0, "Sech"};
  ResultsParameter steps{"steps", "", ResultsParameter::Kind::integer, -1234567890123, 0.0, ""};
  ResultsParameter gamma{"gamma", "1/(W m)", ResultsParameter::Kind::real, 0, 1.3e-3, ""};
  d.parameters = {shape, steps, gamma};
  d.method = "rk4ip";
  d.steps = 100;
  d.version = "1.2.3";
  d.parameterFileText = std::string("text\0with a zero", 16);
  d.energy = {1.0, 0.999};
  d.errorEstimate = ResultsErrorEstimate{1e-6, 2e-6, 4};
  d.layout = ResultsLayout::runFile;
  d.wavelength = {1560.0, 1550.0, std::nan("")};
  d.carrierWavelength = 1550.0;
  d.traces.carrier = 1215.3;
  d.engineT0 = 0.05;
  return d;
}

}  // namespace

TEST(ReadInChild, TheWholeRunComesBack) {
  const ResultsData sent = SmallRun();
  ResultsData got;
  ASSERT_EQ(ReadInChild("run.h5", [&](ResultsData& d) { d = sent; return std::optional<std::string>(); }, got,
                        {}, {}),
            std::nullopt);
  EXPECT_EQ(got.traces.samples, 3);
  EXPECT_EQ(got.traces.TraceCount(), 2);
  EXPECT_EQ(got.traces.time, sent.traces.time);
  EXPECT_EQ(got.traces.omega, sent.traces.omega);
  EXPECT_EQ(got.traces.distances, sent.traces.distances);
  ASSERT_TRUE(got.traces.HasFields());
  ASSERT_EQ(got.traces.fieldBlock.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_TRUE(SameBits(got.traces.fieldBlock[k].im, sent.traces.fieldBlock[k].im)) << k;
    EXPECT_TRUE(SameBits(got.traces.spectrumBlock[k].re, sent.traces.spectrumBlock[k].re)) << k;
  }
  EXPECT_EQ(got.traces.timeIntensityBlock, sent.traces.timeIntensityBlock);
  EXPECT_EQ(got.traces.spectrumIntensityBlock, sent.traces.spectrumIntensityBlock);
  EXPECT_EQ(got.content, sent.content);
  ASSERT_EQ(got.parameters.size(), 3u);
  EXPECT_EQ(got.parameters[0].text, "Sech");
  EXPECT_EQ(got.parameters[1].kind, ResultsParameter::Kind::integer);
  EXPECT_EQ(got.parameters[1].integer, -1234567890123);
  EXPECT_EQ(got.parameters[2].unit, "1/(W m)");
  EXPECT_TRUE(SameBits(got.parameters[2].real, 1.3e-3));
  EXPECT_EQ(got.method, "rk4ip");
  EXPECT_EQ(got.steps, 100);
  EXPECT_EQ(got.version, "1.2.3");
  EXPECT_EQ(got.parameterFileText, sent.parameterFileText);
  EXPECT_EQ(got.energy, sent.energy);
  ASSERT_TRUE(got.errorEstimate.has_value());
  EXPECT_EQ(got.errorEstimate->order, 4);
  EXPECT_TRUE(SameBits(got.errorEstimate->frequency, 2e-6));
  EXPECT_EQ(got.layout, ResultsLayout::runFile);
  ASSERT_EQ(got.wavelength.size(), 3u);
  EXPECT_TRUE(SameBits(got.wavelength[2], sent.wavelength[2]));
  EXPECT_EQ(got.carrierWavelength, 1550.0);
  EXPECT_EQ(got.traces.carrier, 1215.3);
  EXPECT_EQ(got.engineT0, 0.05);
}

namespace {

// Gives every member VisitResultsData lists a value of its own.
struct Filler {
  int next = 1;
  template <typename T>
  void Value(T& value) {
    if constexpr (std::is_same_v<T, bool>)
      value = true;
    else if constexpr (std::is_floating_point_v<T>)
      value = next++ * 0.375 + 1e-300;
    else
      value = static_cast<T>(next++);
  }
  template <typename E>
  void Choice(E& value, E last) { value = last; }
  template <typename T>
  void Array(std::vector<T>& values) {
    values.resize(2);
    for (T& v : values) {
      if constexpr (std::is_same_v<T, Complex>) {
        v = Complex(next * 0.5, -next * 0.25);
        ++next;
      } else {
        Value(v);
      }
    }
  }
  void Text(std::string& text) { text = "text " + std::to_string(next++); }
  template <typename T, typename Each>
  void List(std::vector<T>& items, Each each) {
    items.resize(2);
    for (T& item : items) each(item);
  }
  template <typename T, typename Each>
  void Optional(std::optional<T>& value, Each each) { each(value.emplace()); }
};

// Every listed member's bytes, in order: equal for equal data.
struct Bytes {
  std::string bytes;
  template <typename T>
  void Value(const T& value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }
  template <typename E>
  void Choice(const E& value, E) { Value(value); }
  template <typename T>
  void Array(const std::vector<T>& values) {
    Value(values.size());
    bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
  }
  void Text(const std::string& text) {
    Value(text.size());
    bytes += text;
  }
  template <typename T, typename Each>
  void List(std::vector<T>& items, Each each) {
    Value(items.size());
    for (T& item : items) each(item);
  }
  template <typename T, typename Each>
  void Optional(std::optional<T>& value, Each each) {
    Value(value.has_value());
    if (value) each(*value);
  }
};

std::string BytesOf(ResultsData data) {
  Bytes out;
  VisitResultsData(data, out);
  return out.bytes;
}

}  // namespace

TEST(ReadInChild, EveryListedMemberComesBack) {
  // Each member a value of its own, the shapes then made whole: what comes
  // back has every member's bits, those of /diagnostics' values, /inputs
  // and the further datasets among them.
  ResultsData sent;
  Filler filler;
  VisitResultsData(sent, filler);
  sent.traces.samples = 2;  // and two distances, as every array
  for (std::vector<Complex>* field : {&sent.traces.fieldBlock, &sent.traces.spectrumBlock}) field->resize(4, Complex(3, 4));
  for (std::vector<double>* intensity : {&sent.traces.timeIntensityBlock, &sent.traces.spectrumIntensityBlock}) intensity->resize(4, 25.0);
  for (ResultsDataset& set : sent.datasets) {
    set.rows = 1;
    set.columns = 2;
  }
  ResultsData got;
  ASSERT_EQ(ReadInChild("run.h5", [&](ResultsData& d) { d = sent; return std::optional<std::string>(); }, got,
                        {}, {}),
            std::nullopt);
  EXPECT_EQ(got.diagnosticValues.size(), 2u);
  EXPECT_EQ(got.inputs.size(), 2u);
  EXPECT_EQ(got.datasets.size(), 2u);
  EXPECT_TRUE(BytesOf(got) == BytesOf(sent));
  // A shape that does not hold is no whole answer.
  sent.datasets.front().columns = 3;
  EXPECT_NE(ReadInChild("run.h5", [&](ResultsData& d) { d = sent; return std::optional<std::string>(); }, got,
                        {}, {}),
            std::nullopt);
}

TEST(ReadInChild, TheReadersMessagePassesUnchangedAndDataStaysAsItWas) {
  ResultsData got;
  got.method = "untouched";
  // The reader changes its data before it reports an error, so this also shows that a half-read
  // result is not handed over with the message.
  EXPECT_EQ(ReadInChild("x.h5", [](ResultsData& d) { d.method = "half read"; return std::optional<std::string>("\"x.h5\": /axes/time: expected 16 doubles"); },
                        got, {}, {}),
            "\"x.h5\": /axes/time: expected 16 doubles");
  EXPECT_EQ(got.method, "untouched");
}

TEST(ReadInChild, AChildThatFailsEndsInAMessageNamingTheFile) {
  using Read = std::function<std::optional<std::string>(ResultsData&)>;
  // Only the child that hangs meets the clock, and it never ends by itself,
  // so its short limit decides nothing else. Every other child ends on its
  // own, and gets the ordinary limit: on a loaded machine a start, a crash or
  // an allocation may take seconds, and must still end in its own message.
  const int hangSeconds = 1;
  struct Case {
    const char* what;
    Read read;
    const char* why;
    int seconds = ChildLimits{}.seconds;
  };
  const Case cases[] = {
      {"segfault", [](ResultsData&) -> std::optional<std::string> { std::raise(SIGSEGV); return {}; },
       "the HDF5 library failed on it"},
      {"abort", [](ResultsData&) -> std::optional<std::string> { std::abort(); }, "the HDF5 library failed on it"},
      {"exit", [](ResultsData&) -> std::optional<std::string> { _exit(1); }, "the HDF5 library failed on it"},
      {"hang", [](ResultsData&) -> std::optional<std::string> { for (;;) pause(); },
       "reading it did not end within 1 s", hangSeconds},
      // Counts the parent must not trust: the shapes disagree.
      {"lying counts",
       [](ResultsData& d) -> std::optional<std::string> {
         d = SmallRun();
         d.traces.samples = 1000;
         return {};
       },
       "its reading came back incomplete"},
      // A run file's layout without the wavelengths its pictures index.
      {"no wavelengths",
       [](ResultsData& d) -> std::optional<std::string> {
         d = SmallRun();
         d.wavelength.clear();
         return {};
       },
       "its reading came back incomplete"},
#ifndef __SANITIZE_ADDRESS__
      {"runaway allocation",
       [](ResultsData&) -> std::optional<std::string> {
         std::vector<std::vector<char>> hoard;
         for (;;) hoard.emplace_back(std::size_t{64} << 20, 'x');
       },
       "reading it took more memory than it may"},
#endif
  };
  for (const Case& c : cases) {
    ChildLimits child;
    child.seconds = c.seconds;
    child.extraAddressSpace = std::uint64_t{256} << 20;
    ResultsData got;
    got.method = "untouched";
    const auto message = ReadInChild("sent.h5", c.read, got, {}, child);
    ASSERT_TRUE(message.has_value()) << c.what;
    EXPECT_EQ(*message, std::string("\"sent.h5\": damaged, or not a results file this program can read (") + c.why + ")")
        << c.what;
    EXPECT_EQ(got.method, "untouched") << c.what;
  }
}
