/*
 * Runs each write through a QSaveFile, whose commit puts the new content in place of the target.
 * The QIODevice form of WriteSafely does the work, and the std::ostream form wraps its writer in a
 * DeviceStreamBuf and calls it. CheckWritable opens the same kind of file and cancels it, so it
 * meets the same obstacles at opening as the later write.
 */
#include "cli/SafeOutput.h"

#include <QFileInfo>
#include <QSaveFile>

#include <ostream>
#include <streambuf>
#include <vector>

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A stream buffer that hands its bytes to a QIODevice, for writers of
// std::ostream. A refused write makes the stream bad.
class DeviceStreamBuf : public std::streambuf {
 public:
  explicit DeviceStreamBuf(QIODevice& device) : m_device(device), m_buffer(1 << 16) {
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
  }
  // The result of this last flush is lost, so whoever needs to know must flush the stream and test
  // it before the buffer goes.
  ~DeviceStreamBuf() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    // Flushing first empties the buffer, which makes room for c. An eof argument carries no
    // character and asks for the flush alone.
    if (!Flush()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Flush() ? 0 : -1; }

 private:
  bool Flush() {
    const qint64 pending = pptr() - pbase();
    // A short write counts as a failure, and the buffer is then not reset.
    if (pending > 0 && m_device.write(pbase(), pending) != pending) return false;
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return true;
  }
  QIODevice& m_device;
  std::vector<char> m_buffer;
};

std::optional<std::string> Refusal(const std::string& path, const QSaveFile& file) {
  return "cannot write " + Quoted(path) + ": " + file.errorString().toStdString();
}

}  // namespace

std::optional<std::string> CheckWritable(const std::string& path) {
  const QString name = QString::fromStdString(path);
  if (QFileInfo(name).isDir()) return "cannot write " + Quoted(path) + ": it is a folder";
  QSaveFile probe(name);
  if (!probe.open(QIODevice::WriteOnly)) return Refusal(path, probe);
  probe.cancelWriting();
  probe.commit();  // cancelled: removes the temporary file, leaves the target alone
  return std::nullopt;
}

std::optional<std::string> WriteSafely(const std::string& path, const std::function<bool(QIODevice&)>& write) {
  const QString name = QString::fromStdString(path);
  if (QFileInfo(name).isDir()) return "cannot write " + Quoted(path) + ": it is a folder";
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return Refusal(path, file);
  if (!write(file)) {
    // The device's own error, such as a full disk, goes before the general text. It is read before
    // cancelWriting, which sets an error of its own.
    const std::string reason = file.error() != QFileDevice::NoError ? file.errorString().toStdString()
                                                                     : std::string("the content could not be produced");
    file.cancelWriting();
    file.commit();
    return "cannot write " + Quoted(path) + ": " + reason;
  }
  // Bytes still buffered are written here, so this can fail although write succeeded.
  if (!file.commit()) return Refusal(path, file);
  return std::nullopt;
}

std::optional<std::string> WriteSafely(const std::string& path, const std::function<bool(std::ostream&)>& write) {
  return WriteSafely(path, std::function<bool(QIODevice&)>([&](QIODevice& device) {
                       DeviceStreamBuf buffer(device);
                       std::ostream out(&buffer);
                       const bool written = write(out);
                       // Up to 64 KiB may still wait in the buffer, so good() tells the truth only
                       // after this flush.
                       out.flush();
                       return written && out.good();
                     }));
}
