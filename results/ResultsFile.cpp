/*
 * Writes a run's traces, axes, parameters and diagnostics into an HDF5 or MATLAB file, and reads
 * the HDF5 form back into a ResultsData. WriteResults builds the file in a scratch file through a
 * Writer, which remembers its first failure and lets later steps fall through, then hands the
 * finished bytes to a sink. Reading goes from file to memory image to ReadOpenFile, where a Reader
 * compares each claimed count, type and storage form with the limits before allocating for it.
 * Links are checked before paths are followed, and counts before axes, fields and records. The
 * caller's data changes on success alone.
 */
#include "results/ResultsFile.h"

#include "processing/Wavelength.h"
#include "results/ChunkedTable.h"
#include "results/ContainedWrite.h"
#include "results/Hdf5Handle.h"
#include "results/MatlabFile.h"
#include "results/ScratchFile.h"

#include <H5DSpublic.h>
#include <hdf5.h>

#include <algorithm>
#include <functional>
#include <new>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <utility>

namespace {

using Handle = Hdf5Handle;

// HDF5 prints its error stack to standard error by default; our callers say
// what went wrong in their own words.
void QuietLibrary() {
  static const bool quiet = [] {
    // Turns off the printing alone: errors are still recorded on the library's stack, which
    // ErrorStackMentions searches after a failed read.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    return true;
  }();
  (void)quiet;
}

// The library sets itself up on its first call and crashes there when
// memory runs out (it does not check its allocations): set it up at the
// program's start, not after a run that has taken the memory.
const bool g_libraryReady = [] {
  // An initialiser at namespace scope runs before main uses this file's functions. The one library
  // call inside QuietLibrary is enough to make the library set itself up.
  QuietLibrary();
  return true;
}();

// Describes Complex as it lies in memory, by its real member offsets. IsComplex compares a file's
// type with this one, so what passes there can be read straight into a vector of Complex.
Handle ComplexMemoryType() {
  Handle type(H5Tcreate(H5T_COMPOUND, sizeof(Complex)), H5Tclose);
  H5Tinsert(type.Id(), "r", offsetof(Complex, re), H5T_NATIVE_DOUBLE);
  H5Tinsert(type.Id(), "i", offsetof(Complex, im), H5T_NATIVE_DOUBLE);
  return type;
}

// The form on disk is fixed at 16 bytes, little-endian, with r at 0 and i at 8, whatever the
// host's own layout. Where the host is little-endian and Complex is two adjacent doubles, it
// equals ComplexMemoryType and the data pass unconverted.
Handle ComplexFileType() {
  Handle type(H5Tcreate(H5T_COMPOUND, 16), H5Tclose);
  H5Tinsert(type.Id(), "r", 0, H5T_IEEE_F64LE);
  H5Tinsert(type.Id(), "i", 8, H5T_IEEE_F64LE);
  return type;
}

// ---- writing -----------------------------------------------------------------

class Writer {
 public:
  // The file identifier is borrowed: the caller keeps the file open for as long as the Writer is
  // used, and closes it.
  explicit Writer(hid_t file) : m_file(file) {}
  // Goes to false at the first failure and is not set back. Most methods return at once when it is
  // false, so callers can write a long sequence and look at ok and error at the end.
  bool ok = true;
  std::string error;

  // Has no early return on ok, so it may still make a group after an earlier failure; Check then
  // keeps the earlier message. The name is resolved from the file's root, so callers pass absolute
  // paths such as "/axes".
  Handle Group(const char* name) {
    const Handle properties = TimelessProperties(H5P_GROUP_CREATE);
    Handle group(H5Gcreate2(m_file, name, H5P_DEFAULT, properties.Id(), H5P_DEFAULT), H5Gclose);
    Check(group.Valid(), std::string("group ") + name);
    return group;
  }

  // Writes a one-dimensional dataset of doubles and returns it open, so that attributes and scales
  // can be added. A null unit means no "unit" attribute. An invalid handle comes back when an
  // earlier step failed or the dataset could not be made.
  Handle Vector(hid_t where, const char* name, const double* values, std::size_t count, const char* unit) {
    if (!ok) return {};
    const hsize_t dims[1] = {count};
    Handle space(H5Screate_simple(1, dims, nullptr), H5Sclose);
    const Handle properties = TimelessProperties(H5P_DATASET_CREATE);
    Handle set(H5Dcreate2(where, name, H5T_IEEE_F64LE, space.Id(), H5P_DEFAULT, properties.Id(), H5P_DEFAULT),
               H5Dclose);
    if (!Check(set.Valid(), name)) return {};
    // With count 0 the dataset is still created, with an extent of 0, and values is not touched.
    // After a failed write the handle is still returned; ok is what tells the caller.
    if (count > 0) Check(H5Dwrite(set.Id(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values) >= 0, name);
    if (unit != nullptr) TextAttribute(set.Id(), "unit", unit);
    return set;
  }

  // M x N, one chunk per trace, from rows in memory or streamed.
  Handle Table(hid_t where, const char* name, hid_t fileType, hid_t memoryType, std::size_t elementBytes, int rows,
               int columns, const TableRows& rowSource) {
    if (!ok) return {};
    // WriteTable puts its own message into error, so a failure here only has to lower ok. The test
    // of ok above means no earlier message can be overwritten.
    Handle set = WriteTable(where, name, fileType, memoryType, elementBytes, TableShape{rows, columns, false},
                            rowSource, error);
    if (!set.Valid()) ok = false;
    return set;
  }

  // Each table's first dimension counts traces (/axes/distance), its second
  // samples (/axes/time or /axes/frequency).
  struct Dimensions {
    // Borrowed identifiers: the datasets must stay open until DimensionScales has run.
    hid_t table, rows, columns;
  };
  // Works in two passes: first each axis is marked as a scale under its name, then each table gets
  // its row axis on dimension 0 and its column axis on dimension 1. After a failure the test of ok
  // in the second pass stops further library calls, and Check keeps the first message.
  void DimensionScales(std::initializer_list<Dimensions> tables, std::initializer_list<std::pair<hid_t, const char*>> scales) {
    if (!ok) return;
    for (const auto& [scale, name] : scales) Check(H5DSset_scale(scale, name) >= 0, std::string("the scale ") + name);
    for (const Dimensions& table : tables)
      Check(ok && H5DSattach_scale(table.table, table.rows, 0) >= 0 && H5DSattach_scale(table.table, table.columns, 1) >= 0,
            "the dimension scales of the fields");
  }

  // A one-dimensional dataset along scale (when both were written).
  void Attach(hid_t set, hid_t scale) {
    // A negative identifier is passed over without an error, since WriteHdf5Content calls this for
    // the wavelength axis and the energy, which a run need not have.
    if (!ok || set < 0 || scale < 0) return;
    Check(H5DSattach_scale(set, scale, 0) >= 0, "a dimension scale");
  }

  // Gives an existing object a second name; no data are copied, and both names are equal
  // afterwards. The target has to exist already, which the caller tests.
  void HardLink(hid_t file, const char* target, hid_t group, const char* name) {
    if (!ok) return;
    Check(H5Lcreate_hard(file, target, group, name, H5P_DEFAULT, H5P_DEFAULT) >= 0, std::string("the link ") + name);
  }

  // Stores the text as a fixed-length UTF-8 string of exactly its size in bytes. Padding with NUL
  // rather than terminating with it lets the text fill the whole type: "nm" takes 2 bytes.
  // Reader::TextAttribute cuts at the first NUL, so a text with a NUL inside comes back shortened.
  void TextAttribute(hid_t where, const char* name, const std::string& value) {
    if (!ok) return;
    Handle type(H5Tcopy(H5T_C_S1), H5Tclose);
    // A string type of size 0 is not allowed by the library, so an empty text is stored as one NUL
    // byte, which reads back as an empty text.
    H5Tset_size(type.Id(), std::max<std::size_t>(value.size(), 1));
    H5Tset_strpad(type.Id(), H5T_STR_NULLPAD);
    H5Tset_cset(type.Id(), H5T_CSET_UTF8);
    Handle space(H5Screate(H5S_SCALAR), H5Sclose);
    Handle attribute(H5Acreate2(where, name, type.Id(), space.Id(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    if (!Check(attribute.Valid(), name)) return;
    // The library reads as many bytes as the type says, so the buffer for an empty text must hold
    // that one byte too.
    const std::string padded = value.empty() ? std::string(1, '\0') : value;
    Check(H5Awrite(attribute.Id(), type.Id(), padded.data()) >= 0, name);
  }
  // Stored as a little-endian double on any host; Scalar lets the library convert from the native
  // form.
  void RealAttribute(hid_t where, const char* name, double value) {
    Scalar(where, name, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, &value);
  }
  void IntegerAttribute(hid_t where, const char* name, long long value) {
    // The copy makes the object behind the pointer exactly the 64-bit type that H5T_NATIVE_INT64
    // promises the library.
    const std::int64_t v = value;
    Scalar(where, name, H5T_STD_I64LE, H5T_NATIVE_INT64, &v);
  }

 private:
  // Shared by the two number attributes. The pointer is untyped, so memoryType must describe
  // exactly what value points at; nothing here can check that. Creating an attribute under a name
  // already present on the object fails.
  void Scalar(hid_t where, const char* name, hid_t fileType, hid_t memoryType, const void* value) {
    if (!ok) return;
    Handle space(H5Screate(H5S_SCALAR), H5Sclose);
    Handle attribute(H5Acreate2(where, name, fileType, space.Id(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    if (!Check(attribute.Valid(), name)) return;
    Check(H5Awrite(attribute.Id(), memoryType, value) >= 0, name);
  }
  // Returns the condition it was given, not ok, so a caller can leave on the failure of its own
  // step. The message is set by the first failure alone, since later ones usually follow from it.
  bool Check(bool condition, const std::string& what) {
    if (!condition && ok) {
      ok = false;
      error = "the HDF5 library could not write " + what;
    }
    return condition;
  }
  // Borrowed; used by Group to make groups from the root.
  hid_t m_file;
};

// A run file's record: more series and values of /diagnostics, and /inputs.
void WriteRunRecord(Writer& writer, hid_t file, const ResultsView& view) {
  // Adds to the /diagnostics group that WriteHdf5Content has made by then, so it must be called
  // after that. The group is opened here only when there is something to add.
  if (!view.diagnosticSeries.empty() || !view.diagnosticValues.empty()) {
    Handle diagnostics(H5Gopen2(file, "/diagnostics", H5P_DEFAULT), H5Gclose);
    if (!diagnostics.Valid()) return;
    for (const ResultsSeries& series : view.diagnosticSeries)
      writer.Vector(diagnostics.Id(), series.name.c_str(), series.values.data(), series.values.size(),
                    series.unit.empty() ? nullptr : series.unit.c_str());
    // Single values become attributes of the group, while series are datasets in it. ReadRunRecord
    // tells them apart in the same way, by where they are stored.
    for (const ResultsParameter& value : view.diagnosticValues) {
      const hid_t where = diagnostics.Id();
      switch (value.kind) {
        case ResultsParameter::Kind::integer: writer.IntegerAttribute(where, value.name.c_str(), value.integer); break;
        case ResultsParameter::Kind::real: writer.RealAttribute(where, value.name.c_str(), value.real); break;
        case ResultsParameter::Kind::text: writer.TextAttribute(where, value.name.c_str(), value.text); break;
      }
      // A unit is an attribute of its own beside the value: a value "peak" in W gets "peak_unit"
      // holding "W". The ending "_unit" is therefore reserved, and the reader does not list names
      // that end so as values.
      if (!value.unit.empty()) writer.TextAttribute(diagnostics.Id(), (value.name + "_unit").c_str(), value.unit);
    }
  }
  // Without input texts the group is not made at all, which the reader takes as having none.
  if (view.inputs.empty() || !writer.ok) return;
  Handle inputs = writer.Group("/inputs");
  if (!inputs.Valid()) return;
  for (const ResultsInputText& input : view.inputs) {
    // Leaving here after a failure keeps the direct assignment to writer.error below from
    // replacing an earlier message.
    if (!writer.ok) return;
    // A dataset, not an attribute: a table may be larger than an attribute may.
    Handle type(H5Tcopy(H5T_C_S1), H5Tclose);
    // The same form as in TextAttribute: exact size, NUL padding, and one NUL byte for an empty
    // text.
    H5Tset_size(type.Id(), std::max<std::size_t>(input.text.size(), 1));
    H5Tset_strpad(type.Id(), H5T_STR_NULLPAD);
    Handle space(H5Screate(H5S_SCALAR), H5Sclose);
    Handle set(H5Dcreate2(inputs.Id(), input.name.c_str(), type.Id(), space.Id(), H5P_DEFAULT, H5P_DEFAULT,
                          H5P_DEFAULT),
               H5Dclose);
    const std::string padded = input.text.empty() ? std::string(1, '\0') : input.text;
    if (!set.Valid() || H5Dwrite(set.Id(), type.Id(), H5S_ALL, H5S_ALL, H5P_DEFAULT, padded.data()) < 0) {
      // Sets the Writer's public state by hand, since Check is private to it. Both members must
      // change together, because WriteHdf5Content returns error when ok is false.
      writer.ok = false;
      writer.error = "the HDF5 library could not write /inputs/" + input.name;
      return;
    }
    // The path sits on the text's own dataset; ReadRunRecord takes a missing one as empty.
    writer.TextAttribute(set.Id(), "path", input.path);
  }
}

// ---- reading -----------------------------------------------------------------

struct Reader {
  // Both the file and the limits are borrowed and must outlive the Reader. error holds the first
  // thing that went wrong, and functions outside the struct return it as their own result.
  hid_t file;
  const ResultsLimits& limits;
  std::string error;

  // Returns false so that a bool method can end with "return Fail(...)". The first message stays,
  // since it comes from the innermost check and says most precisely what was wrong.
  bool Fail(std::string text) {
    if (error.empty()) error = std::move(text);
    return false;
  }

  // Takes an absolute path and asks about it link by link. "/axes/time" is asked as "/axes" and
  // then "/axes/time". A failing query counts as absent, as does a link that leads to no object.
  bool Exists(const char* path) {
    // Each link of the path must exist before the next is asked about.
    std::string prefix;
    const std::string whole(path);
    std::size_t from = 1;
    while (from <= whole.size()) {
      const std::size_t slash = whole.find('/', from);
      // When no further slash is found, substr takes the whole path, and the loop ends after that
      // last link has been asked about.
      prefix = whole.substr(0, slash);
      if (H5Lexists(file, prefix.c_str(), H5P_DEFAULT) <= 0) return false;
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    // A soft link can exist while its target does not, so the object behind the last link is asked
    // for as well.
    return H5Oexists_by_name(file, path, H5P_DEFAULT) > 0;
  }

  // Opens a dataset or returns an invalid handle with error set. The object's kind is looked at
  // before opening, so a group of that name gets a message of its own.
  Handle OpenDataset(const char* path) {
    if (!Exists(path)) {
      Fail(std::string(path) + " is missing");
      return {};
    }
    H5O_info_t info;
    if (H5Oget_info_by_name(file, path, &info, H5P_DEFAULT) < 0 || info.type != H5O_TYPE_DATASET) {
      Fail(std::string(path) + " is not a dataset");
      return {};
    }
    Handle set(H5Dopen2(file, path, H5P_DEFAULT), H5Dclose);
    if (!set.Valid()) Fail(std::string(path) + " cannot be opened");
    return set;
  }

  // The dataset's dimensions, when it has `rank` of them.
  bool Shape(hid_t set, const char* path, int rank, hsize_t* dims) {
    // Writes to dims only after the rank has been found equal to what the caller expects. The
    // library fills as many entries as the dataset has dimensions, so without that test a file of
    // higher rank would write past the caller's array.
    Handle space(H5Dget_space(set), H5Sclose);
    if (!space.Valid() || H5Sget_simple_extent_type(space.Id()) != H5S_SIMPLE)
      return Fail(std::string(path) + " has no simple shape");
    const int actual = H5Sget_simple_extent_ndims(space.Id());
    if (actual != rank)
      return Fail(std::string(path) + " has " + std::to_string(actual) + " dimensions, " + std::to_string(rank) +
                  " expected");
    H5Sget_simple_extent_dims(space.Id(), dims, nullptr);
    return true;
  }

  // Only the library's no-op conversions are taken: a type that is not
  // exactly the one read into would send the data through the library's
  // conversion paths, which a damaged file can lead astray.
  static bool IsDouble(hid_t type) { return H5Tequal(type, H5T_NATIVE_DOUBLE) > 0; }

  // Accepts exactly two members, "r" at offset 0 and "i" right after it, both native doubles, with
  // no padding. The class is tested before the number of members, which has a meaning for compound
  // types alone. The last comparison with the memory type settles anything the single tests do not
  // cover.
  static bool IsComplex(hid_t type) {
    const Handle expected = ComplexMemoryType();
    if (H5Tget_class(type) != H5T_COMPOUND || H5Tget_nmembers(type) != 2) return false;
    if (H5Tget_size(type) != sizeof(Complex) || H5Tget_member_offset(type, 0) != 0 ||
        H5Tget_member_offset(type, 1) != sizeof(double))
      return false;
    for (unsigned k = 0; k < 2; ++k) {
      char* name = H5Tget_member_name(type, k);
      const bool named = name != nullptr && std::strcmp(name, k == 0 ? "r" : "i") == 0;
      // The library allocated the name, so the library frees it; the comparison above has to be
      // finished by then.
      H5free_memory(name);
      Handle member(H5Tget_member_type(type, k), H5Tclose);
      if (!named || !member.Valid() || !IsDouble(member.Id())) return false;
    }
    return H5Tequal(type, expected.Id()) > 0;
  }

  // Stored as this program and h5py store them: in the file itself,
  // contiguous, or in chunks of whole rows, every one of them written,
  // through no filters but shuffle, deflate and Fletcher32.
  bool PlainStorage(hid_t set, const char* path, int rank, const hsize_t* dims) {
    // Judges how a dataset's bytes are stored before memory is set aside for them. rank must be 1
    // or 2, because the chunk array below has two entries. The callers in this file limit the
    // dimensions against their counts or limits first, so that elements is a size they have
    // accepted.
    Handle properties(H5Dget_create_plist(set), H5Pclose);
    if (!properties.Valid()) return Fail(std::string(path) + " has no storage properties");
    // Raw data declared to lie in other files would be read from wherever
    // the file says: another user's files, devices, FIFOs.
    if (H5Pget_external_count(properties.Id()) != 0)
      return Fail(std::string(path) +
                  " keeps its values in other files (external storage): stored in a way this program does not read");
    hsize_t elements = 1;
    for (int d = 0; d < rank; ++d) elements *= dims[d];
    Handle type(H5Dget_type(set), H5Tclose);
    const std::uint64_t bytes = static_cast<std::uint64_t>(elements) * (type.Valid() ? H5Tget_size(type.Id()) : 0);
    const H5D_layout_t layout = H5Pget_layout(properties.Id());
    // Compact data lie inside the object's own header, so there is no separate storage to measure.
    if (layout == H5D_COMPACT) return true;
    if (layout == H5D_CONTIGUOUS) {
      // Space for contiguous data may be allotted late, so a dataset that was declared but never
      // filled reports less than it claims. For example, 1000 doubles need 8000 bytes. An empty
      // dataset needs none and passes.
      if (elements > 0 && H5Dget_storage_size(set) < bytes)
        return Fail(std::string(path) + " claims " + std::to_string(elements) +
                    " values but its data were never written (the file holds fewer bytes)");
      return true;
    }
    if (layout != H5D_CHUNKED) return Fail(std::string(path) + " is stored in a way this program does not read");
    hsize_t chunk[2] = {0, 0};
    if (H5Pget_chunk(properties.Id(), rank, chunk) != rank)
      return Fail(std::string(path) + " has chunks of another rank than its own");
    // A zero chunk size would divide by zero further down. The maximum with 1 lets a dimension of
    // length 0 have chunks of length 1, the smallest there are.
    for (int d = 0; d < rank; ++d)
      if (chunk[d] == 0 || chunk[d] > std::max<hsize_t>(dims[d], 1))
        return Fail(std::string(path) + " has chunks larger than itself");
    const int filters = H5Pget_nfilters(properties.Id());
    // Besides the limit on their number, each filter must be one of the three named below; repeats
    // count towards the limit.
    if (filters < 0 || filters > 4) return Fail(std::string(path) + " has filters this program does not read");
    for (int k = 0; k < filters; ++k) {
      unsigned flags = 0;
      std::size_t values = 0;
      // The filter's parameters and name are not wanted, hence the zero lengths and null pointers;
      // the returned identifier is enough.
      const H5Z_filter_t filter = H5Pget_filter2(properties.Id(), static_cast<unsigned>(k), &flags, &values, nullptr,
                                                 0, nullptr, nullptr);
      if (filter != H5Z_FILTER_DEFLATE && filter != H5Z_FILTER_SHUFFLE && filter != H5Z_FILTER_FLETCHER32)
        return Fail(std::string(path) + " is compressed by a filter other than shuffle and deflate");
    }
    // Chunks never written read as zeros: a file of a few kilobytes could
    // claim gigabytes that way. Every chunk must be in the file.
    hsize_t expected = 1;
    // Rounds up in each dimension, as a last, partly used chunk is stored too. 1000 values in
    // chunks of 300 give (1000 + 299) / 300 = 4 chunks; 5 traces in chunks of one whole trace give
    // 5.
    for (int d = 0; d < rank; ++d) expected *= (dims[d] + chunk[d] - 1) / chunk[d];
    hsize_t stored = 0;
    Handle space(H5Dget_space(set), H5Sclose);
    if (!space.Valid() || H5Dget_num_chunks(set, space.Id(), &stored) < 0) return Fail(std::string(path) + " has an unreadable chunk index");
    // Compares for equality, so a surplus of chunks is refused as well. An empty dataset is left
    // out of the comparison.
    if (elements > 0 && stored != expected)
      return Fail(std::string(path) + " claims " + std::to_string(expected) + " chunks, but " +
                  std::to_string(stored) + " are in the file: part of it was never written");
    return true;
  }

  // After a failed read of a chunked table: the first trace whose chunk does
  // not read, and whether its checksum said so.
  std::string NameDamagedRow(hid_t set, const char* path, hid_t memoryType, std::size_t elementBytes, hsize_t rows,
                             hsize_t columns) {
    // Goes through the table again after the read of the whole has failed, one trace at a time, so
    // a single row is all the memory it needs. It returns at the first trace that does not read,
    // and its number in the message counts from 0.
    std::vector<unsigned char> row(static_cast<std::size_t>(columns) * elementBytes);
    const hsize_t rowDims[2] = {1, columns};
    Handle rowSpace(H5Screate_simple(2, rowDims, nullptr), H5Sclose);
    for (hsize_t r = 0; r < rows; ++r) {
      const hsize_t start[2] = {r, 0};
      Handle fileSpace(H5Dget_space(set), H5Sclose);
      // Selects one row: it starts at trace r, column 0, and takes 1 x columns elements. The null
      // stride and block stand for 1.
      H5Sselect_hyperslab(fileSpace.Id(), H5S_SELECT_SET, start, nullptr, rowDims, nullptr);
      // Emptied before each read, so that the words searched for below can only come from the
      // failure of this trace.
      H5Eclear2(H5E_DEFAULT);
      if (H5Dread(set, memoryType, rowSpace.Id(), fileSpace.Id(), H5P_DEFAULT, row.data()) >= 0) continue;
      // Has to follow the failed read directly, because further library calls may clear the error
      // stack.
      const bool checksum = ErrorStackMentions("Fletcher32") || ErrorStackMentions("checksum");
      return std::string(path) + ": the chunk of trace " + std::to_string(r) +
             (checksum ? " fails its Fletcher32 checksum: the file is damaged"
                       : " cannot be read (the file may be truncated or damaged)");
    }
    // Reached when each trace reads alone although the whole did not; no trace can then be named.
    return std::string(path) + " cannot be read (the file may be truncated or damaged)";
  }

  // Tells whether a description on the current error stack contains the word, case-sensitively.
  // The lambda captures nothing, because the library takes a plain C function; what it needs
  // travels through the Search object.
  static bool ErrorStackMentions(const char* word) {
    struct Search {
      const char* word;
      bool found;
    } search{word, false};
    H5Ewalk2(
        H5E_DEFAULT, H5E_WALK_DOWNWARD,
        [](unsigned, const H5E_error2_t* entry, void* data) -> herr_t {
          auto* s = static_cast<Search*>(data);
          if (entry->desc != nullptr && std::strstr(entry->desc, s->word) != nullptr) s->found = true;
          // Zero tells the library to go on, so the whole stack is walked even after a match.
          return 0;
        },
        &search);
    return search.found;
  }

  // Reads a one-dimensional dataset of exactly expected doubles. countName only names the source
  // of that number in the message. Type, shape, count and storage are checked in turn before out
  // is sized.
  bool Vector(const char* path, hsize_t expected, const char* countName, std::vector<double>& out) {
    Handle set = OpenDataset(path);
    if (!set.Valid()) return false;
    Handle type(H5Dget_type(set.Id()), H5Tclose);
    if (!type.Valid() || !IsDouble(type.Id())) return Fail(std::string(path) + " does not hold doubles");
    hsize_t dims[1] = {0};
    if (!Shape(set.Id(), path, 1, dims)) return false;
    if (dims[0] != expected)
      return Fail(std::string(path) + " holds " + std::to_string(dims[0]) + " values, but " + countName + " is " +
                  std::to_string(expected));
    if (!PlainStorage(set.Id(), path, 1, dims)) return false;
    // Allocated last, when the claimed length agrees with expected and the storage test has
    // passed. If the read then fails, out holds no usable values, and the callers give up the
    // whole result.
    out.assign(static_cast<std::size_t>(expected), 0.0);
    if (expected > 0 && H5Dread(set.Id(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, out.data()) < 0)
      return Fail(std::string(path) + " cannot be read (the file may be truncated or damaged)");
    return true;
  }

  // Gives nullopt both when the attribute is missing and when it is something else, so callers can
  // try one kind after another. Integers of other widths are taken and converted to 64 bits;
  // arrays are not.
  std::optional<long long> IntegerAttribute(hid_t where, const char* name) {
    if (H5Aexists(where, name) <= 0) return std::nullopt;
    Handle attribute(H5Aopen(where, name, H5P_DEFAULT), H5Aclose);
    Handle type(H5Aget_type(attribute.Id()), H5Tclose);
    Handle space(H5Aget_space(attribute.Id()), H5Sclose);
    if (!type.Valid() || H5Tget_class(type.Id()) != H5T_INTEGER || H5Sget_simple_extent_npoints(space.Id()) != 1)
      return std::nullopt;
    std::int64_t value = 0;
    if (H5Aread(attribute.Id(), H5T_NATIVE_INT64, &value) < 0) return std::nullopt;
    return value;
  }

  // Takes floating-point attributes of a single value. An integer attribute is not converted but
  // gives nullopt, which keeps the two kinds apart when a file is read and written again.
  std::optional<double> RealAttribute(hid_t where, const char* name) {
    if (H5Aexists(where, name) <= 0) return std::nullopt;
    Handle attribute(H5Aopen(where, name, H5P_DEFAULT), H5Aclose);
    Handle type(H5Aget_type(attribute.Id()), H5Tclose);
    Handle space(H5Aget_space(attribute.Id()), H5Sclose);
    if (!type.Valid() || H5Tget_class(type.Id()) != H5T_FLOAT || H5Sget_simple_extent_npoints(space.Id()) != 1)
      return std::nullopt;
    double value = 0;
    if (H5Aread(attribute.Id(), H5T_NATIVE_DOUBLE, &value) < 0) return std::nullopt;
    return value;
  }

  // Reads one fixed-length string. Variable-length strings give nullopt: the library would hand
  // back a pointer for them, not characters in the buffer.
  std::optional<std::string> TextAttribute(hid_t where, const char* name) {
    if (H5Aexists(where, name) <= 0) return std::nullopt;
    Handle attribute(H5Aopen(where, name, H5P_DEFAULT), H5Aclose);
    Handle type(H5Aget_type(attribute.Id()), H5Tclose);
    Handle space(H5Aget_space(attribute.Id()), H5Sclose);
    if (!type.Valid() || H5Tget_class(type.Id()) != H5T_STRING || H5Tis_variable_str(type.Id()) > 0 ||
        H5Sget_simple_extent_npoints(space.Id()) != 1)
      return std::nullopt;
    const std::size_t size = H5Tget_size(type.Id());
    // At most 16 MiB (16777216 bytes), tested before the buffer is made, since the size comes from
    // the file.
    if (size == 0 || size > (std::size_t{1} << 24)) return std::nullopt;
    std::string text(size, '\0');
    // Reading with the file's own string type keeps its size and padding, so exactly size bytes
    // arrive in the buffer.
    Handle memory(H5Tcopy(type.Id()), H5Tclose);
    if (H5Aread(attribute.Id(), memory.Id(), text.data()) < 0) return std::nullopt;
    // Drops the padding. A size of 8 holding "ps" and six NULs becomes a text of length 2. A text
    // that fills all its bytes is kept whole, because std::string has its own terminator behind
    // them.
    text.resize(std::strlen(text.c_str()));
    return text;
  }
};

// Every link of the file stays inside it: no external link (to another
// file), no link of a kind the library leaves to plug-ins, and no soft link
// whose target runs through anything but hard links of this file. Checked
// before any path is followed, since following one opens what it names.
struct LinkSearch {
  // Handed through H5Lvisit to CheckLink as its data. An empty problem after the walk means that
  // no link was objected to.
  hid_t file;
  std::string problem;
  std::size_t visited = 0;
};

// Walks an absolute path link by link and gives false at the first one that is not a hard link. A
// chain of soft links is thereby refused, even when it stays inside the file.
bool HardPath(hid_t file, const std::string& path) {
  std::size_t from = 1;
  while (from <= path.size()) {
    const std::size_t slash = path.find('/', from);
    const std::string prefix = path.substr(0, slash);
    // Skips the empty parts that doubled slashes make. "/a//b" gives the prefixes "/a", "/a/" and
    // "/a//b", and the middle one names no link of its own.
    if (prefix.size() > 1 && prefix.back() != '/') {
      if (H5Lexists(file, prefix.c_str(), H5P_DEFAULT) <= 0) return true;  // dangling: leads nowhere
      H5L_info_t info;
      if (H5Lget_info(file, prefix.c_str(), &info, H5P_DEFAULT) < 0 || info.type != H5L_TYPE_HARD) return false;
    }
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return true;
}

// Called by H5Lvisit for each link it meets. Returning 0 goes on to the next; returning 1 ends the
// walk, with the reason in problem. Hard links pass at once, since they can name nothing outside
// the file.
herr_t CheckLink(hid_t group, const char* name, const H5L_info_t* info, void* data) {
  auto* search = static_cast<LinkSearch*>(data);
  // Bounds the time spent on a file with very many links; the 100001st ends the walk.
  if (++search->visited > 100000) {
    search->problem = "the file holds more than 100000 links: not a results file";
    return 1;
  }
  // The library gives names relative to the group where the walk began, here the root, and without
  // a leading slash.
  const std::string path = std::string("/") + name;
  if (info->type == H5L_TYPE_HARD) return 0;
  if (info->type == H5L_TYPE_SOFT && info->u.val_size > 0 && info->u.val_size < 4096) {
    std::string target(info->u.val_size, '\0');
    if (H5Lget_val(group, name, target.data(), target.size(), H5P_DEFAULT) >= 0) {
      // The stored length counts the terminating NUL, which must go before the target is compared
      // or joined.
      target.resize(std::strlen(target.c_str()));
      // A relative target starts from the group that holds the link. For the link "/grid/t" with
      // target "x", the path up to and including its last slash is "/grid/", which gives
      // "/grid/x".
      if (target.empty() || target[0] != '/') {
        const std::size_t slash = path.rfind('/');
        target = path.substr(0, slash + 1) + target;
      }
      // Dot components in the middle of a target are refused rather than resolved, so HardPath
      // sees a path it can follow by its text.
      if (target.find("/../") == std::string::npos && target.find("/./") == std::string::npos &&
          HardPath(search->file, target))
        return 0;
    }
    search->problem = path + " is a soft link that leaves the file's own objects: stored in a way this program does not read";
    return 1;
  }
  search->problem = path + (info->type == H5L_TYPE_EXTERNAL ? " is a link to another file" : " is a link of a kind this program does not follow") +
                    ": stored in a way this program does not read";
  return 1;
}

// Returns the reason for refusing the file, or nullopt. A walk ended by CheckLink returns a
// positive value, not a negative one, so problem must be looked at separately from the library's
// own failure.
std::optional<std::string> CheckLinks(hid_t file) {
  LinkSearch search{file, {}, 0};
  if (H5Lvisit(file, H5_INDEX_NAME, H5_ITER_NATIVE, CheckLink, &search) < 0 && search.problem.empty())
    return std::string("its links cannot be read (the file may be damaged)");
  if (!search.problem.empty()) return search.problem;
  return std::nullopt;
}

// The attributes of /parameters: each value with its unit beside it.
herr_t CollectParameter(hid_t, const char* name, const H5A_info_t*, void* data) {
  auto* names = static_cast<std::vector<std::string>*>(data);
  // Names beyond the first 1000 are passed over while the iteration runs on; a longer list is
  // shortened, not refused. The same function gathers attribute names for /diagnostics and for
  // further datasets.
  if (names->size() < 1000) names->emplace_back(name);
  return 0;
}

// Turns the attributes of /parameters into the list of parameters, and then reads the few that
// have members of their own. method, steps and parameter_file must be there, while version may be
// missing. On an error data may be partly filled, which is harmless because ReadOpenFile passes in
// its local copy.
std::optional<std::string> ReadParameters(Reader& reader, ResultsData& data) {
  if (!reader.Exists("/parameters")) return "/parameters is missing";
  Handle group(H5Gopen2(reader.file, "/parameters", H5P_DEFAULT), H5Gclose);
  if (!group.Valid()) return "/parameters is not a group";
  std::vector<std::string> names;
  hsize_t index = 0;
  // By name, in the order stored: a creation-order index need not exist.
  if (H5Aiterate2(group.Id(), H5_INDEX_NAME, H5_ITER_NATIVE, &index, CollectParameter, &names) < 0)
    return "/parameters: its attributes cannot be read (the file may be damaged)";
  for (const std::string& name : names) {
    // Units are fetched together with their value below. The length test leaves an attribute
    // called just "_unit" to be treated as a value.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "_unit") == 0) continue;
    // These three go to members of ResultsData instead. "steps" is not among them, so it appears
    // both in the list and in data.steps.
    if (name == "method" || name == "version" || name == "parameter_file") continue;
    ResultsParameter parameter;
    parameter.name = name;
    parameter.unit = reader.TextAttribute(group.Id(), (name + "_unit").c_str()).value_or("");
    // Each attempt accepts a type class that the others refuse, so at most one of them succeeds
    // and their order does not change the result.
    if (const auto integer = reader.IntegerAttribute(group.Id(), name.c_str())) {
      parameter.kind = ResultsParameter::Kind::integer;
      parameter.integer = *integer;
    } else if (const auto real = reader.RealAttribute(group.Id(), name.c_str())) {
      parameter.kind = ResultsParameter::Kind::real;
      parameter.real = *real;
    } else if (const auto text = reader.TextAttribute(group.Id(), name.c_str())) {
      parameter.kind = ResultsParameter::Kind::text;
      parameter.text = *text;
    } else {
      return "/parameters " + name + " is neither a number nor a text";
    }
    data.parameters.push_back(std::move(parameter));
  }
  const auto method = reader.TextAttribute(group.Id(), "method");
  if (!method) return "/parameters has no method";
  data.method = *method;
  const auto steps = reader.IntegerAttribute(group.Id(), "steps");
  if (!steps) return "/parameters has no steps";
  // Brought into the range of int before the cast: -3 becomes 0, and a number too large for int
  // becomes the largest one.
  data.steps = static_cast<int>(std::clamp<long long>(*steps, 0, std::numeric_limits<int>::max()));
  data.version = reader.TextAttribute(group.Id(), "version").value_or("");
  const auto text = reader.TextAttribute(group.Id(), "parameter_file");
  if (!text) return "/parameters has no parameter_file text";
  data.parameterFileText = *text;
  return std::nullopt;
}

// The text of a dataset's "unit", or "" when it has none.
std::string UnitOf(Reader& reader, const char* path) {
  // A missing dataset gives the same empty text as one without a unit; callers that need the
  // difference must ask Exists themselves.
  if (!reader.Exists(path)) return {};
  Handle set(H5Dopen2(reader.file, path, H5P_DEFAULT), H5Dclose);
  return set.Valid() ? reader.TextAttribute(set.Id(), "unit").value_or("") : std::string();
}

// A run file's layout, before its fields are read: the units its pictures
// and table are drawn in, the carrier, and a wavelength axis that is the
// carrier's and the frequency axis's (the pictures over wavelength are drawn
// from these, so a file whose three disagree would draw a wrong spectrum).
std::optional<std::string> ReadRunFileAxes(Reader& reader, ResultsData& data) {
  // Needs traces.samples and traces.omega, which ReadOpenFile has filled and checked before the
  // call. The units must match letter for letter, since the values are used as they stand and
  // nothing converts them.
  for (const auto& [path, unit] : {std::pair{"/axes/time", "ps"}, {"/axes/frequency", "rad/ps from the carrier"}}) {
    const std::string found = UnitOf(reader, path);
    if (found != unit)
      return std::string(path) + " is in \"" + found + "\", but a run file's results file has it in \"" + unit + "\"";
  }
  // The carrier sits at index n / 2: with 8 samples it is sample 4, with four below it and three
  // above. The comparison is exact, not within a tolerance.
  const std::size_t n = static_cast<std::size_t>(data.traces.samples);
  // The run's grid is centred on the carrier, which has a wavelength.
  if (data.traces.omega[n / 2] != 0.0)
    return "/axes/frequency: sample " + std::to_string(n / 2) + " is not 0, the carrier, as a run's grid has it";
  if (!reader.Vector("/axes/wavelength", n, "sample_count", data.wavelength)) return reader.error;
  // Opened a second time because Vector closes its dataset on return, and the attribute is still
  // wanted.
  Handle set = reader.OpenDataset("/axes/wavelength");
  if (!set.Valid()) return reader.error;
  const auto carrierWavelength = reader.RealAttribute(set.Id(), "carrier_wavelength");
  if (!carrierWavelength || !std::isfinite(*carrierWavelength) || !(*carrierWavelength > 0))
    return std::string("/axes/wavelength has no carrier_wavelength of a positive number of nm");
  if (!reader.Exists("/parameters")) return std::string("/parameters is missing");
  Handle group(H5Gopen2(reader.file, "/parameters", H5P_DEFAULT), H5Gclose);
  const auto carrier = group.Valid() ? reader.RealAttribute(group.Id(), "carrier_frequency") : std::nullopt;
  if (!carrier || !std::isfinite(*carrier) || !(*carrier > 0))
    return std::string("/parameters has no carrier_frequency of a positive number of rad/ps");
  // A relative tolerance of one part in 1e9, measured against b: at 1550 nm that is 1.55e-6 nm. If
  // either value is NaN the comparison is false, so NaN never counts as near.
  const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::abs(b); };
  if (!near(*carrier, CarrierFrequency(*carrierWavelength)))
    return "/parameters carrier_frequency " + std::to_string(*carrier) + " rad/ps is not the carrier of " +
           std::to_string(*carrierWavelength) + " nm";
  // Recomputes each wavelength from the carrier and its frequency offset. Where the sum has a
  // wavelength the stored value must agree with it; where it has none the file must hold NaN, and
  // any number there is refused.
  for (std::size_t k = 0; k < n; ++k) {
    const double expected = WavelengthNm(*carrier, data.traces.omega[k]);
    const double wavelength = data.wavelength[k];
    const bool right = HasWavelength(expected) ? near(wavelength, expected) : std::isnan(wavelength);
    if (!right)
      return "/axes/wavelength: value " + std::to_string(k) +
             " is not the wavelength of its frequency (2 pi c / (w0 + w), NaN where w0 + w <= 0)";
  }
  // Optional, but when it is there it must be a positive number. ReadOpenFile later compares
  // engineT0 with 0 to choose how the intensities are formed, so a value of 0 must not come from
  // the file.
  if (H5Aexists(group.Id(), "engine_t0") > 0) {
    const auto t0 = reader.RealAttribute(group.Id(), "engine_t0");
    if (!t0 || !std::isfinite(*t0) || !(*t0 > 0)) return std::string("/parameters engine_t0 is not a positive number of ps");
    data.engineT0 = *t0;
  }
  // Set last, after the frequency, the wavelength and both axes have been found to agree.
  data.carrierWavelength = *carrierWavelength;
  data.traces.carrier = *carrier;
  return std::nullopt;
}

// The names of a group's links (datasets and groups), at most a thousand.
herr_t CollectLink(hid_t, const char* name, const H5L_info_t*, void* data) {
  auto* names = static_cast<std::vector<std::string>*>(data);
  // The same limit as for attribute names: later links are passed over without an error.
  if (names->size() < 1000) names->emplace_back(name);
  return 0;
}

// Gives the names relative to the group. If the iteration fails the list is emptied, so a caller
// sees either what a full pass collected or nothing.
std::vector<std::string> LinkNames(hid_t group) {
  std::vector<std::string> names;
  hsize_t index = 0;
  if (H5Literate(group, H5_INDEX_NAME, H5_ITER_NATIVE, &index, CollectLink, &names) < 0) names.clear();
  return names;
}

// A run file's record, where the file has one; what is not of the expected
// form is named.
std::optional<std::string> ReadRunRecord(Reader& reader, ResultsData& data) {
  // Both parts are optional: a file without /diagnostics or without /inputs is accepted and leaves
  // those lists empty. What is present must have the expected form, or the whole read fails.
  if (reader.Exists("/diagnostics")) {
    Handle group(H5Gopen2(reader.file, "/diagnostics", H5P_DEFAULT), H5Gclose);
    if (!group.Valid()) return "/diagnostics is not a group";
    for (const std::string& name : LinkNames(group.Id())) {
      // ReadOpenFile reads the energy itself, with the number of traces as its required length.
      if (name == "energy") continue;
      const std::string path = "/diagnostics/" + name;
      Handle set = reader.OpenDataset(path.c_str());
      if (!set.Valid()) return reader.error;
      hsize_t dims[1] = {0};
      // A series has a length of its own, so its shape is read and limited first and then given to
      // Vector as the expected count. Vector still checks type and storage.
      if (!reader.Shape(set.Id(), path.c_str(), 1, dims)) return reader.error;
      if (dims[0] > static_cast<hsize_t>(reader.limits.largestTraces))
        return path + " holds more values than a results file may";
      ResultsSeries series;
      series.name = name;
      if (!reader.Vector(path.c_str(), dims[0], "its own count", series.values)) return reader.error;
      series.unit = reader.TextAttribute(set.Id(), "unit").value_or("");
      data.diagnosticSeries.push_back(std::move(series));
    }
    std::vector<std::string> names;
    hsize_t index = 0;
    if (H5Aiterate2(group.Id(), H5_INDEX_NAME, H5_ITER_NATIVE, &index, CollectParameter, &names) < 0)
      return "/diagnostics: its attributes cannot be read (the file may be damaged)";
    for (const std::string& name : names) {
      if (name.size() > 5 && name.compare(name.size() - 5, 5, "_unit") == 0) continue;
      // These belong to errorEstimate, which ReadOpenFile has filled by then; listing them here as
      // well would give them twice.
      if (name == "error_estimate_time" || name == "error_estimate_frequency" || name == "error_estimate_order")
        continue;
      ResultsParameter value;
      value.name = name;
      value.unit = reader.TextAttribute(group.Id(), (name + "_unit").c_str()).value_or("");
      if (const auto integer = reader.IntegerAttribute(group.Id(), name.c_str())) {
        value.kind = ResultsParameter::Kind::integer;
        value.integer = *integer;
      } else if (const auto real = reader.RealAttribute(group.Id(), name.c_str())) {
        value.real = *real;
      } else if (const auto text = reader.TextAttribute(group.Id(), name.c_str())) {
        value.kind = ResultsParameter::Kind::text;
        value.text = *text;
      } else {
        return "/diagnostics " + name + " is neither a number nor a text";
      }
      data.diagnosticValues.push_back(std::move(value));
    }
  }
  if (!reader.Exists("/inputs")) return std::nullopt;
  Handle group(H5Gopen2(reader.file, "/inputs", H5P_DEFAULT), H5Gclose);
  if (!group.Valid()) return "/inputs is not a group";
  for (const std::string& name : LinkNames(group.Id())) {
    const std::string path = "/inputs/" + name;
    Handle set = reader.OpenDataset(path.c_str());
    if (!set.Valid()) return reader.error;
    Handle type(H5Dget_type(set.Id()), H5Tclose);
    Handle space(H5Dget_space(set.Id()), H5Sclose);
    // One fixed-length string is expected, as WriteRunRecord makes it. The variable-length kind
    // would put a pointer into the buffer, not the text.
    if (!type.Valid() || H5Tget_class(type.Id()) != H5T_STRING || H5Tis_variable_str(type.Id()) > 0 ||
        !space.Valid() || H5Sget_simple_extent_npoints(space.Id()) != 1)
      return path + " is not one text";
    const std::size_t size = H5Tget_size(type.Id());
    // The size comes from the file, so a single text is held to a quarter of the total byte limit
    // before anything is allocated.
    if (size == 0 || size > reader.limits.largestBytes / 4) return path + " is larger than a table may be";
    // Its claimed size must be stored: a damaged file does not make us allocate what it lacks.
    if (H5Dget_storage_size(set.Id()) < size) return path + " is shorter than its size (the file may be damaged)";
    std::string text(size, '\0');
    Handle memory(H5Tcopy(type.Id()), H5Tclose);
    if (H5Dread(set.Id(), memory.Id(), H5S_ALL, H5S_ALL, H5P_DEFAULT, text.data()) < 0)
      return path + " cannot be read (the file may be truncated or damaged)";
    // Cuts off the padding, so an empty input that was stored as one NUL byte comes back empty.
    text.resize(std::strlen(text.c_str()));
    data.inputs.push_back({name, reader.TextAttribute(set.Id(), "path").value_or(""), std::move(text)});
  }
  return std::nullopt;
}

// The further datasets of a run (ResultsDataset): every group beside the
// file's own, each dataset of doubles in it, one or two dimensions, with its
// text and real attributes; groups, datasets and attributes by name. What is
// not of that form (a user's own additions) is left alone.
std::optional<std::string> ReadFurtherDatasets(Reader& reader, ResultsData& data) {
  // The groups that other functions here read or write. They are skipped, so that a file's fields
  // and axes do not turn up a second time as further datasets.
  static const char* const kOwnGroups[] = {"field", "axes", "parameters", "diagnostics", "grid", "inputs"};
  // Beside the fields, at most what the fields themselves may take.
  std::uint64_t valuesLeft = reader.limits.largestBytes / (2 * sizeof(double));
  // The budget in valuesLeft is shared by all datasets of all groups, not given to each. With a
  // limit of 1 GiB it starts at 2^30 / 16 = 67108864 values, which is half the limit in doubles.
  for (const std::string& group : LinkNames(reader.file)) {
    if (std::find(std::begin(kOwnGroups), std::end(kOwnGroups), group) != std::end(kOwnGroups)) continue;
    const std::string groupPath = "/" + group;
    H5O_info_t info;
    // A name in the root that is no group is skipped, as is an object in the group that is no
    // dataset.
    if (H5Oget_info_by_name(reader.file, groupPath.c_str(), &info, H5P_DEFAULT) < 0 || info.type != H5O_TYPE_GROUP)
      continue;
    Handle handle(H5Gopen2(reader.file, groupPath.c_str(), H5P_DEFAULT), H5Gclose);
    if (!handle.Valid()) return groupPath + " cannot be opened";
    for (const std::string& name : LinkNames(handle.Id())) {
      const std::string path = groupPath + "/" + name;
      if (H5Oget_info_by_name(reader.file, path.c_str(), &info, H5P_DEFAULT) < 0 || info.type != H5O_TYPE_DATASET)
        continue;
      Handle set(H5Dopen2(reader.file, path.c_str(), H5P_DEFAULT), H5Dclose);
      if (!set.Valid()) return path + " cannot be opened";
      Handle type(H5Dget_type(set.Id()), H5Tclose);
      Handle space(H5Dget_space(set.Id()), H5Sclose);
      // Type and rank decide whether a dataset is one of ours at all, so a mismatch passes it
      // over. From the rank test on, a problem is reported as an error instead.
      if (!type.Valid() || !Reader::IsDouble(type.Id()) || !space.Valid()) continue;
      const int rank = H5Sget_simple_extent_ndims(space.Id());
      if (rank != 1 && rank != 2) continue;
      hsize_t dims[2] = {0, 0};
      if (!reader.Shape(set.Id(), path.c_str(), rank, dims)) return reader.error;
      // The product of two very large dimensions could wrap around. The test below therefore
      // divides first: with 100 values left, 30 x 4 is refused because 30 > 100 / 4 = 25, whatever
      // the product came to.
      const std::uint64_t count = rank == 1 ? dims[0] : dims[0] * dims[1];
      if ((rank == 2 && dims[1] != 0 && dims[0] > valuesLeft / dims[1]) || count > valuesLeft)
        return path + " holds more values than a results file may";
      // Taken off before the read, so the next dataset is measured against what is left.
      valuesLeft -= count;
      if (!reader.PlainStorage(set.Id(), path.c_str(), rank, dims)) return reader.error;
      ResultsDataset dataset;
      dataset.group = group;
      dataset.name = name;
      // rows of 0 marks a one-dimensional dataset, whose length is then in columns.
      // WriteFurtherDatasets uses the same sign to choose between Vector and Table.
      dataset.rows = rank == 2 ? static_cast<std::size_t>(dims[0]) : 0;
      dataset.columns = static_cast<std::size_t>(rank == 2 ? dims[1] : dims[0]);
      // Sized after both the budget and the storage test have passed, so a bare claim in the file
      // does not cause the allocation.
      dataset.values.assign(static_cast<std::size_t>(count), 0.0);
      if (count > 0 && H5Dread(set.Id(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, dataset.values.data()) < 0)
        return path + " cannot be read (the file may be truncated or damaged)";
      std::vector<std::string> attributes;
      hsize_t index = 0;
      if (H5Aiterate2(set.Id(), H5_INDEX_NAME, H5_ITER_NATIVE, &index, CollectParameter, &attributes) < 0)
        return path + ": its attributes cannot be read (the file may be damaged)";
      for (const std::string& attribute : attributes) {
        // Attributes that are neither a text nor a real, such as integers, are left out without an
        // error.
        if (const auto text = reader.TextAttribute(set.Id(), attribute.c_str()))
          dataset.texts.emplace_back(attribute, *text);
        else if (const auto real = reader.RealAttribute(set.Id(), attribute.c_str()))
          dataset.reals.emplace_back(attribute, *real);
      }
      data.datasets.push_back(std::move(dataset));
    }
  }
  return std::nullopt;
}

// Reads the whole file into a local ResultsData and moves it to out as the last step, so out is
// untouched by any error return. The order matters: links before paths, counts before allocations,
// axes before the run layout, and engineT0 before the intensities that depend on it.
std::optional<std::string> ReadOpenFile(Reader& reader, ResultsData& out) {
  ResultsData data;
  const hid_t root = reader.file;
  if (auto error = CheckLinks(root)) return error;
  const auto samples = reader.IntegerAttribute(root, "sample_count");
  const auto traces = reader.IntegerAttribute(root, "trace_count");
  if (!samples || !traces) return "the file has no sample_count and trace_count: not a ZOVA results file";
  const ResultsLimits& limits = reader.limits;
  // Two samples are the least that work, since the time step is taken from time[1] - time[0]
  // further down.
  if (*samples < 2 || *samples > limits.largestSamples)
    return "sample_count " + std::to_string(*samples) + " lies outside 2 .. " + std::to_string(limits.largestSamples);
  if (*traces < 1 || *traces > limits.largestTraces)
    return "trace_count " + std::to_string(*traces) + " lies outside 1 .. " + std::to_string(limits.largestTraces);
  // Both counts are positive here, so the unsigned forms keep their values. The test below divides
  // the limit instead of multiplying the product: a limit of 4800 bytes at 48 bytes per value
  // allows 100 values, such as 4 traces of 25 samples. A bytesPerValue of 0 is taken as 1 to avoid
  // dividing by it.
  const std::uint64_t n = static_cast<std::uint64_t>(*samples), m = static_cast<std::uint64_t>(*traces);
  // Fields (2 x 16 bytes) and the intensities made from them (2 x 8), and
  // whatever copies the caller counts; before anything of that size is read.
  if (m * n > limits.largestBytes / std::max<std::uint64_t>(limits.bytesPerValue, 1))
    return std::to_string(m) + " traces of " + std::to_string(n) + " samples would take more memory than allowed (" +
           std::to_string(limits.largestBytes >> 20) + " MiB)";
  data.traces.samples = static_cast<int>(n);

  // The two sample axes must have n values and the distances m, so the loops below can index time
  // and omega together.
  if (!reader.Vector("/axes/time", n, "sample_count", data.traces.time) ||
      !reader.Vector("/axes/frequency", n, "sample_count", data.traces.omega) ||
      !reader.Vector("/axes/distance", m, "trace_count", data.traces.distances))
    return reader.error;
  for (std::size_t i = 0; i < data.traces.time.size(); ++i) {
    if (!std::isfinite(data.traces.time[i]) || !std::isfinite(data.traces.omega[i]))
      return "/axes: value " + std::to_string(i) + " is not finite";
    // Written as a negated comparison for a strict rise: equal neighbours are refused, which also
    // makes the time step positive.
    if (i > 0 && !(data.traces.time[i] > data.traces.time[i - 1])) return "/axes/time does not increase";
    if (i > 0 && !(data.traces.omega[i] > data.traces.omega[i - 1])) return "/axes/frequency does not increase";
  }
  // Distances may repeat but not fall: 0, 1, 1, 2 passes, while 0, 2, 1 is refused at value 2.
  for (std::size_t r = 0; r < data.traces.distances.size(); ++r)
    if (!std::isfinite(data.traces.distances[r]) || (r > 0 && data.traces.distances[r] < data.traces.distances[r - 1]))
      return "/axes/distance: value " + std::to_string(r) + " is not finite or lies before the one above it";
  // The wavelength axis is the run file's layout, and all of it is asked for.
  const bool runLayout = reader.Exists("/axes/wavelength");
  data.layout = runLayout ? ResultsLayout::runFile : ResultsLayout::parameterFile;
  if (runLayout)
    if (auto error = ReadRunFileAxes(reader, data)) return error;

  const std::size_t count = static_cast<std::size_t>(m * n);
  const Handle complexType = ComplexMemoryType();
  // The first pass, over /field/time, settles whether the file holds complex fields; the second
  // must agree with it, because the reader keeps one form for both.
  bool first = true, complexFields = false;
  for (const char* path : {"/field/time", "/field/spectrum"}) {
    Handle set = reader.OpenDataset(path);
    if (!set.Valid()) return reader.error;
    Handle type(H5Dget_type(set.Id()), H5Tclose);
    const bool complexField = type.Valid() && Reader::IsComplex(type.Id());
    if (!complexField && !(type.Valid() && Reader::IsDouble(type.Id())))
      return std::string(path) + " holds neither complex numbers {r, i} nor doubles";
    if (runLayout && !complexField)
      return std::string(path) + " holds doubles, but a run file's results file holds complex numbers {r, i}";
    if (first) complexFields = complexField;
    if (complexField != complexFields) return "/field/time and /field/spectrum are of different types";
    // The fields must be exactly trace count by sample count. That ties them to the product
    // already held against the memory limit, and to the lengths of the axes.
    hsize_t dims[2] = {0, 0};
    if (!reader.Shape(set.Id(), path, 2, dims)) return reader.error;
    if (dims[0] != m || dims[1] != n)
      return std::string(path) + " is " + std::to_string(dims[0]) + " x " + std::to_string(dims[1]) +
             ", but the counts say " + std::to_string(m) + " x " + std::to_string(n);
    if (!reader.PlainStorage(set.Id(), path, 2, dims)) return reader.error;
    // The intensities are always filled, either computed from the complex field or read directly.
    // The complex blocks stay empty when the file holds doubles.
    std::vector<double>& intensity = first ? data.traces.timeIntensityBlock : data.traces.spectrumIntensityBlock;
    intensity.assign(count, 0.0);
    if (complexField) {
      std::vector<Complex>& field = first ? data.traces.fieldBlock : data.traces.spectrumBlock;
      field.assign(count, Complex());
      // One read for the whole table; the slower search trace by trace runs only after this has
      // failed, to name the place.
      if (H5Dread(set.Id(), complexType.Id(), H5S_ALL, H5S_ALL, H5P_DEFAULT, field.data()) < 0)
        return reader.NameDamagedRow(set.Id(), path, complexType.Id(), sizeof(Complex), m, n);
      // As the run forms them: the engine as magnitude times magnitude, the
      // general model's integrators as re^2 + im^2 (the last bits differ).
      if (runLayout && data.engineT0 == 0.0) {
        for (std::size_t k = 0; k < count; ++k) intensity[k] = field[k].re * field[k].re + field[k].im * field[k].im;
      } else {
        for (std::size_t k = 0; k < count; ++k) {
          const double magnitude = abs(field[k]);
          intensity[k] = magnitude * magnitude;
        }
      }
    } else if (H5Dread(set.Id(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, intensity.data()) < 0) {
      return reader.NameDamagedRow(set.Id(), path, H5T_NATIVE_DOUBLE, sizeof(double), m, n);
    }
    first = false;
  }
  if (reader.Exists("/field")) {
    Handle group(H5Gopen2(root, "/field", H5P_DEFAULT), H5Gclose);
    if (group.Valid()) data.content = reader.TextAttribute(group.Id(), "content").value_or("");
  }
  if (const auto error = ReadParameters(reader, data)) return error;
  // The energy is optional, but when present it needs one value per trace.
  if (reader.Exists("/diagnostics/energy") &&
      !reader.Vector("/diagnostics/energy", m, "trace_count", data.energy))
    return reader.error;
  if (reader.Exists("/diagnostics")) {
    Handle group(H5Gopen2(root, "/diagnostics", H5P_DEFAULT), H5Gclose);
    if (group.Valid()) {
      // Taken as a set: when one of the three is missing or of another type, errorEstimate stays
      // empty and the read goes on. The order is brought into 0 .. 64 before it becomes an int.
      const auto time = reader.RealAttribute(group.Id(), "error_estimate_time");
      const auto frequency = reader.RealAttribute(group.Id(), "error_estimate_frequency");
      const auto order = reader.IntegerAttribute(group.Id(), "error_estimate_order");
      if (time && frequency && order)
        data.errorEstimate = ResultsErrorEstimate{*time, *frequency, static_cast<int>(std::clamp(*order, 0LL, 64LL))};
    }
  }
  if (const auto error = ReadRunRecord(reader, data)) return error;
  if (const auto error = ReadFurtherDatasets(reader, data)) return error;
  RunTraces& read = data.traces;
  // The step comes from the first two samples alone; the checks above cover a rising axis, not an
  // even spacing.
  read.dT = read.time[1] - read.time[0];
  // The axes of a run file have had their units compared in ReadRunFileAxes, so the units can be
  // set here without reading them again. Other files keep the default ones.
  if (runLayout) read.units = TraceUnits::Physical();
  // Must name the same formula that the loop over the fields used, so both places test runLayout
  // and engineT0 in the same way.
  read.intensityForm = runLayout && data.engineT0 == 0.0 ? IntensityForm::sumOfSquares : IntensityForm::squaredMagnitude;
  read.steps = data.steps;
  // Points the rows at the blocks, so it must come after the last change to a block's size, which
  // could move its memory.
  read.RowsFromBlocks();
  // Moved, not copied: the rows point into the blocks, and a std::vector that is moved keeps its
  // buffer, so those pointers stay good.
  out = std::move(data);
  return std::nullopt;
}

}  // namespace

// Looks through the list in order and returns the first of that name, or nullptr. The pointer is
// into this object's own vector, so it ends with the object or with a change to the list.
const ResultsParameter* ResultsData::Parameter(const std::string& name) const {
  for (const ResultsParameter& parameter : parameters)
    if (parameter.name == name) return &parameter;
  return nullptr;
}

// The same search over the series; the result points into diagnosticSeries, and nullptr means
// there is none of that name. The energy is kept apart and is not found here.
const ResultsSeries* ResultsData::Series(const std::string& name) const {
  for (const ResultsSeries& series : diagnosticSeries)
    if (series.name == name) return &series;
  return nullptr;
}

// As Parameter, but over the single values of the diagnostics; the two lists may hold the same
// name without getting in each other's way.
const ResultsParameter* ResultsData::DiagnosticValue(const std::string& name) const {
  for (const ResultsParameter& value : diagnosticValues)
    if (value.name == name) return &value;
  return nullptr;
}

// Runs WriteResults with a sink that appends each piece to a vector, so the image is the same as
// the file would be. On an error the pieces gathered so far are dropped: the result has either
// bytes or a message.
ResultsImage MakeResultsImage(const ResultsView& view, ResultsFormat format) {
  ResultsImage image;
  const auto error = WriteResults(view, format, std::string(), [&](const unsigned char* bytes, std::size_t size) {
    image.bytes.insert(image.bytes.end(), bytes, bytes + size);
    return true;
  });
  if (error) {
    image.bytes.clear();
    image.error = *error;
  }
  return image;
}

namespace {

// The datasets a run asked for beyond the fields, each group made once.
void WriteFurtherDatasets(Writer& writer, const ResultsView& view) {
  // The group stays open while neighbouring datasets share its name. Datasets of one group must
  // therefore lie next to each other: a, a, b makes two groups, but a, b, a would ask for /a
  // twice, and the library refuses to make an existing group. ReadFurtherDatasets lists them in
  // the order this needs.
  Handle group;
  std::string groupName;
  for (const ResultsDataset& set : view.datasets) {
    if (!writer.ok) return;
    if (set.group != groupName || !group.Valid()) {
      groupName = set.group;
      group = writer.Group(("/" + groupName).c_str());
      if (!writer.ok) return;
    }
    // A dataset without rows is written as a vector of columns values, and any other as a table.
    Handle written = set.rows == 0
                         ? writer.Vector(group.Id(), set.name.c_str(), set.values.data(), set.columns, nullptr)
                         : writer.Table(group.Id(), set.name.c_str(), H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE,
                                        sizeof(double), static_cast<int>(set.rows), static_cast<int>(set.columns),
                                        TableRows{[&](int r) -> const void* {
                                                    // The values lie row after row, so row r begins at r
                                                    // * columns: with 4 columns, row 2 starts at value
                                                    // 8. The index is widened before the multiplication
                                                    // so that it is not done in int.
                                                    return set.values.data() + static_cast<std::size_t>(r) * set.columns;
                                                  },
                                                  set.streamed});
    if (!writer.ok) return;
    for (const auto& [name, text] : set.texts) writer.TextAttribute(written.Id(), name.c_str(), text);
    for (const auto& [name, value] : set.reals) writer.RealAttribute(written.Id(), name.c_str(), value);
  }
}

// Writes the whole HDF5 layout in one straight sequence. Few steps are checked here, because the
// Writer stops working after its first failure and the result is looked at once, at the end. The
// counts come first in the root; ReadOpenFile refuses a file without them.
std::optional<std::string> WriteHdf5Content(hid_t file, const ResultsView& view) {
  const bool complexFields = view.HasComplexFields();
  const std::size_t n = static_cast<std::size_t>(view.SampleCount());
  const std::size_t m = static_cast<std::size_t>(view.TraceCount());
  Writer writer(file);
  writer.IntegerAttribute(file, "sample_count", view.SampleCount());
  writer.IntegerAttribute(file, "trace_count", view.TraceCount());
  writer.TextAttribute(file, "program", "ZOVA " + view.version);
  writer.TextAttribute(file, "format", "ZOVA results 1");
  // Declared outside the blocks below, so the datasets are still open when they are joined to
  // their scales. The wavelength and the energy may stay invalid.
  Handle fieldTime, fieldSpectrum, axisTime, axisFrequency, axisDistance, axisWavelength, energy;
  {
    Handle field = writer.Group("/field");
    if (complexFields) {
      writer.TextAttribute(field.Id(), "content", "complex amplitude A (sqrt(W)) and dT * FFT(A), {r, i}");
      const Handle fileType = ComplexFileType(), memoryType = ComplexMemoryType();
      // Each row is asked for by its index, either from the view or through the streamed source
      // passed beside it, so the table need not lie in memory as one block.
      fieldTime = writer.Table(field.Id(), "time", fileType.Id(), memoryType.Id(), sizeof(Complex), view.TraceCount(),
                               view.SampleCount(),
                               TableRows{[&](int r) -> const void* { return view.TimeRow(r); }, view.streamedTime});
      fieldSpectrum = writer.Table(
          field.Id(), "spectrum", fileType.Id(), memoryType.Id(), sizeof(Complex), view.TraceCount(), view.SampleCount(),
          TableRows{[&](int r) -> const void* { return view.SpectrumRow(r); }, view.streamedSpectrum});
    } else {
      // Without complex fields the same two paths hold doubles. The reader goes by the stored type
      // and not by this text, which is there for people.
      writer.TextAttribute(field.Id(), "content",
                           "intensity only, |A|^2 (W) and |dT * FFT(A)|^2" +
                               (view.intensityReason.empty() ? std::string() : ": " + view.intensityReason));
      fieldTime = writer.Table(field.Id(), "time", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, sizeof(double),
                               view.TraceCount(), view.SampleCount(),
                               TableRows{[&](int r) -> const void* { return view.traces.timeIntensities[static_cast<std::size_t>(r)]; }});
      fieldSpectrum = writer.Table(field.Id(), "spectrum", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, sizeof(double),
                                   view.TraceCount(), view.SampleCount(),
                                   TableRows{[&](int r) -> const void* { return view.traces.spectrumIntensities[static_cast<std::size_t>(r)]; }});
    }
  }
  {
    Handle axes = writer.Group("/axes");
    axisTime = writer.Vector(axes.Id(), "time", view.traces.time.data(), n, view.traces.units.time.c_str());
    axisFrequency = writer.Vector(axes.Id(), "frequency", view.traces.omega.data(), n, view.traces.units.frequency.c_str());
    axisDistance = writer.Vector(axes.Id(), "distance", view.traces.distances.data(), m, "m");
    // Written when there is one wavelength per sample. Its presence is what ReadOpenFile takes as
    // the sign of a run file, so the attributes added below are then required as well.
    if (view.wavelength.size() == n) {
      axisWavelength = writer.Vector(axes.Id(), "wavelength", view.wavelength.data(), n, "nm");
      Handle set(H5Dopen2(axes.Id(), "wavelength", H5P_DEFAULT), H5Dclose);
      if (set.Valid()) {
        writer.RealAttribute(set.Id(), "carrier_wavelength", view.carrierWavelength);
        writer.TextAttribute(set.Id(), "carrier_wavelength_unit", "nm");
        writer.TextAttribute(set.Id(), "content",
                             "2 pi c / (w0 + w) of each sample of /axes/frequency; NaN where w0 + w <= 0 "
                             "(no wavelength belongs to a frequency that is not positive)");
      }
    }
  }
  if (!view.spectrumUnit.empty()) {
    Handle set(H5Dopen2(file, "/field/spectrum", H5P_DEFAULT), H5Dclose);
    if (set.Valid()) {
      writer.TextAttribute(set.Id(), "unit", view.spectrumUnit);
      writer.TextAttribute(set.Id(), "density_unit", view.spectralDensityUnit);
    }
  }
  // The character at index 7 is the first one after "/field/": 't' for time and 's' for spectrum.
  // A further path in this list would have to fit that test.
  for (const char* path : {"/field/time", "/field/spectrum"}) {
    Handle set(H5Dopen2(file, path, H5P_DEFAULT), H5Dclose);
    if (set.Valid())
      writer.TextAttribute(set.Id(), "dimensions",
                           std::string("trace (/axes/distance) x sample (") +
                               (path[7] == 't' ? "/axes/time" : "/axes/frequency") + ")");
  }
  {
    Handle parameters = writer.Group("/parameters");
    for (const ResultsParameter& parameter : view.parameters) {
      switch (parameter.kind) {
        case ResultsParameter::Kind::integer:
          writer.IntegerAttribute(parameters.Id(), parameter.name.c_str(), parameter.integer);
          break;
        case ResultsParameter::Kind::real:
          writer.RealAttribute(parameters.Id(), parameter.name.c_str(), parameter.real);
          break;
        case ResultsParameter::Kind::text:
          writer.TextAttribute(parameters.Id(), parameter.name.c_str(), parameter.text);
          break;
      }
      // An empty unit writes no attribute, and ReadParameters turns a missing one back into an
      // empty text.
      if (!parameter.unit.empty())
        writer.TextAttribute(parameters.Id(), (parameter.name + "_unit").c_str(), parameter.unit);
    }
    writer.TextAttribute(parameters.Id(), "method", view.method);
    // The model's run file has no "steps" of its own; the 23 values do.
    bool stepsNamed = false;
    // An attribute cannot be created twice under one name, so writing "steps" again after a
    // parameter of that name would fail the whole file. The reader insists on "steps", so it must
    // be written when no parameter brings it.
    for (const ResultsParameter& parameter : view.parameters) stepsNamed = stepsNamed || parameter.name == "steps";
    if (!stepsNamed) writer.IntegerAttribute(parameters.Id(), "steps", view.steps);
    writer.TextAttribute(parameters.Id(), "version", view.version);
    writer.TextAttribute(parameters.Id(), "parameter_file", view.parameterFileText);
  }
  {
    // Made even when it stays empty, because WriteRunRecord opens the group rather than creating
    // it.
    Handle diagnostics = writer.Group("/diagnostics");
    if (view.energy.size() == m)
      energy = writer.Vector(diagnostics.Id(), "energy", view.energy.data(), m, view.energyUnit.c_str());
    if (view.errorEstimate) {
      writer.RealAttribute(diagnostics.Id(), "error_estimate_time", view.errorEstimate->time);
      writer.RealAttribute(diagnostics.Id(), "error_estimate_frequency", view.errorEstimate->frequency);
      writer.IntegerAttribute(diagnostics.Id(), "error_estimate_order", view.errorEstimate->order);
    }
  }
  // The axes as dimension scales of what runs along them, for readers that
  // look (h5py's dims, HDFView, netCDF readers), and /grid: hard links to
  // the fields and their axes in one group, since netCDF readers (xarray)
  // find a dimension only in a variable's own group or above it, and would
  // take a field called "time" over the dimension "time" for a clash.
  writer.DimensionScales({{fieldTime.Id(), axisDistance.Id(), axisTime.Id()},
                          {fieldSpectrum.Id(), axisDistance.Id(), axisFrequency.Id()}},
                         {{axisDistance.Id(), "distance"}, {axisTime.Id(), "time"}, {axisFrequency.Id(), "frequency"}});
  // The wavelength runs along the frequency axis and the energy along the distances, so each is
  // joined to a scale that was marked just above. Either may be missing.
  writer.Attach(axisWavelength.Id(), axisFrequency.Id());
  writer.Attach(energy.Id(), axisDistance.Id());
  {
    Handle grid = writer.Group("/grid");
    writer.TextAttribute(grid.Id(), "content",
                         "the fields over their axes in one group, for netCDF readers such as xarray: "
                         "links to /field and /axes (and /diagnostics/energy), no copies");
    const std::pair<const char*, const char*> links[] = {
        {"/axes/distance", "distance"},       {"/axes/time", "time"},
        {"/axes/frequency", "frequency"},     {"/axes/wavelength", "wavelength"},
        {"/field/time", "field_time"},        {"/field/spectrum", "field_spectrum"},
        {"/diagnostics/energy", "energy"}};
    // The wavelength and the energy may not have been written, so each target is looked for first;
    // a missing one is left out and is not an error.
    for (const auto& [target, name] : links)
      if (H5Lexists(file, target, H5P_DEFAULT) > 0) writer.HardLink(file, target, grid.Id(), name);
  }
  // Both write after the fields and axes, and the record needs /diagnostics to exist by now.
  WriteFurtherDatasets(writer, view);
  WriteRunRecord(writer, file, view);
  if (!writer.ok) return writer.error;
  return std::nullopt;
}

}  // namespace

// Builds the complete file in a scratch file and passes it to sink only when it is finished, so an
// error while building reaches the caller without a byte delivered. The folder is where the
// scratch file is asked for. The result is nullopt on success and otherwise a message without a
// file name.
std::optional<std::string> WriteResults(const ResultsView& view, ResultsFormat format, const std::string& folder,
                                        const ResultsSink& sink, const std::function<bool()>& stop) {
  QuietLibrary();
  const RunTraces& traces = view.traces;
  // A negative sample count is treated as 0 and so refused below, instead of turning into a huge
  // unsigned number.
  const std::size_t n = static_cast<std::size_t>(std::max(traces.samples, 0));
  const std::size_t m = traces.distances.size();
  const bool intensities = traces.timeIntensities.size() == m && traces.spectrumIntensities.size() == m;
  // Fields count as present when one row per trace is held, or when both streamed sources are
  // given; one source alone is not enough. Complete fields or complete intensities will do to go
  // on.
  const bool fields = traces.HasFields() ? traces.fields.size() == m
                                         : view.streamedTime != nullptr && view.streamedSpectrum != nullptr;
  if (n == 0 || m == 0 || traces.time.size() != n || traces.omega.size() != n || (!fields && !intensities))
    return std::string("there are no results to write");
  try {
    // Built in a scratch file (not in memory: the file is as large as the
    // fields), then handed to sink, so the caller can put it in place whole.
    ScratchFile scratch(folder);
    if (!scratch.Valid()) return std::string("no folder takes a scratch file for it (") + std::strerror(errno) + ")";
    const auto build = [&]() -> std::optional<std::string> {
      const Handle creation = TimelessProperties(H5P_FILE_CREATE);
      // Keeps a block free at the front of the file, before the HDF5 data. It has to be asked for
      // at creation, and the MATLAB header is written into it after the library has closed the
      // file.
      if (format == ResultsFormat::matlab) H5Pset_userblock(creation.Id(), kMatlabHeaderBytes);
      Handle file(H5Fcreate(scratch.Path().c_str(), H5F_ACC_TRUNC, creation.Id(), H5P_DEFAULT), H5Fclose);
      scratch.Unlink();
      if (!file.Valid()) return std::string("the HDF5 library could not make the file");
      const auto error = format == ResultsFormat::matlab ? WriteMatlabContent(file.Id(), view)
                                                         : WriteHdf5Content(file.Id(), view);
      if (error) return error;
      // Closed by hand, since a destructor could not report that the last buffered data failed to
      // reach the disk. Release takes the identifier away from the Handle so that it is not closed
      // twice. The content functions have let go of their own handles by now, so nothing holds the
      // file open.
      if (H5Fclose(file.Release()) < 0) return std::string("the HDF5 library could not finish the file");
      return std::nullopt;
    };
    const auto error = RunContained(build, stop);
    // Also covers a build that ended before its own Unlink was reached.
    scratch.Unlink();
    if (error) return error;
    if (format == ResultsFormat::matlab) {
      const std::vector<unsigned char> header = MatlabHeader();
      // Written at offset 0, into the block kept free at creation, so it overwrites none of the
      // HDF5 data.
      if (!scratch.WriteAt(header.data(), header.size(), 0))
        return std::string("cannot write the file's MATLAB header (") + std::strerror(errno) + ")";
    }
    if (!scratch.CopyTo(sink, stop)) return std::string("cannot copy the finished file (") + std::strerror(errno) + ")";
  } catch (const std::bad_alloc&) {
    // Turns a failed allocation into an ordinary message; other exceptions go on to the caller.
    return std::string("out of memory while writing it");
  }
  return std::nullopt;
}

// Opens a file held in memory and reads it through ReadOpenFile. The beginning is compared first,
// so a file of another kind gets a plain message before the library sees it. A null pointer or a
// short buffer is refused there too.
std::optional<std::string> ReadResultsImage(const unsigned char* bytes, std::size_t size, ResultsData& data,
                                            const ResultsLimits& limits) {
  QuietLibrary();
  static const unsigned char kSignature[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};
  static const char kMatlab[] = "MATLAB 7.3 MAT-file";
  // Tested before the HDF5 signature: such a file starts with its text header and would otherwise
  // be called no HDF5 file at all. The comparison leaves out the literal's terminating NUL.
  if (bytes != nullptr && size >= sizeof kMatlab && std::memcmp(bytes, kMatlab, sizeof kMatlab - 1) == 0)
    return std::string("a MATLAB file, made for MATLAB and Octave: this program reads the HDF5 results file (.h5)");
  if (bytes == nullptr || size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0)
    return std::string("not an HDF5 file (it does not start with the HDF5 signature)");
  Handle access(H5Pcreate(H5P_FILE_ACCESS), H5Pclose);
  // The core driver keeps the file in memory, growing in steps of 1 MiB; the 0 turns off the
  // backing store, so nothing is written to disk.
  H5Pset_fapl_core(access.Id(), std::size_t{1} << 20, 0);
  // The library reads from its own copy of the image.
  if (H5Pset_file_image(access.Id(), const_cast<unsigned char*>(bytes), size) < 0)
    return std::string("the HDF5 library could not take the file");
  // The name is a label the library asks for; the content comes from the image set above and not
  // from a file of that name.
  Handle file(H5Fopen("zova-results.h5", H5F_ACC_RDONLY, access.Id()), H5Fclose);
  if (!file.Valid()) return std::string("the HDF5 library cannot open it: truncated or damaged");
  Reader reader{file.Id(), limits, {}};
  return ReadOpenFile(reader, data);
}

// Loads the whole file into memory, checks it there, and puts the quoted path in front of any
// message. data is changed only when the reading succeeds.
std::optional<std::string> ReadResultsFile(const std::string& path, ResultsData& data, const ResultsLimits& limits) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open \"" + path + "\"";
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  // tellg gives -1 when the position cannot be told, which must be caught before the value is
  // turned into an unsigned size.
  if (length < 0) return "cannot read \"" + path + "\"";
  // Compared before the buffer is made, so the size of the file alone cannot cause a large
  // allocation.
  if (static_cast<std::uint64_t>(length) > limits.largestBytes)
    return "\"" + path + "\" is larger than a results file may be";
  in.seekg(0);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
  // An empty file skips the read and is refused by ReadResultsImage for its missing signature. A
  // read that brings fewer bytes than the length found above counts as a failure.
  if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length)) return "cannot read \"" + path + "\"";
  if (auto error = ReadResultsImage(bytes.data(), bytes.size(), data, limits)) return "\"" + path + "\": " + *error;
  return std::nullopt;
}

// Goes by the ending alone and does not look at the file. "RUN.H5" and "a.hdf5" are accepted,
// while ".h5" by itself is not, because something must stand before the ending.
bool IsResultsFileName(const std::string& path) {
  const auto endsWith = [&](const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    if (path.size() <= length) return false;
    for (std::size_t k = 0; k < length; ++k) {
      char c = path[path.size() - length + k];
      // Lowers ASCII letters by hand, so the result does not depend on the locale. Only the path
      // is lowered, so the suffixes passed in must be in lower case.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != suffix[k]) return false;
    }
    return true;
  };
  return endsWith(".h5") || endsWith(".hdf5");
}

// The same rule for one ending of four characters: "Run.MAT" is accepted, ".mat" alone is not, and
// the file itself is not opened.
bool IsMatlabFileName(const std::string& path) {
  if (path.size() <= 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return tail == ".mat";
}

// Passes the size of one trace of complex samples to TableWriteBytes, since tables are written
// trace by trace. With a Complex of 16 bytes, 4096 samples make 65536 bytes. A negative count is
// taken as 0.
std::size_t ResultsWriteBytes(int sampleCount) {
  return TableWriteBytes(static_cast<std::size_t>(std::max(sampleCount, 0)) * sizeof(Complex));
}
