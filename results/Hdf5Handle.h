#pragma once
// One HDF5 identifier, closed with its own function when it goes.
#include <hdf5.h>

#include <utility>

class Hdf5Handle {
 public:
  using Closer = herr_t (*)(hid_t);
  Hdf5Handle() = default;
  Hdf5Handle(hid_t id, Closer closer) : m_id(id), m_closer(closer) {}
  ~Hdf5Handle() { Reset(); }
  Hdf5Handle(Hdf5Handle&& other) noexcept
      : m_id(std::exchange(other.m_id, H5I_INVALID_HID)), m_closer(other.m_closer) {}
  Hdf5Handle& operator=(Hdf5Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      m_id = std::exchange(other.m_id, H5I_INVALID_HID);
      m_closer = other.m_closer;
    }
    return *this;
  }
  Hdf5Handle(const Hdf5Handle&) = delete;
  Hdf5Handle& operator=(const Hdf5Handle&) = delete;
  hid_t Id() const { return m_id; }
  bool Valid() const { return m_id >= 0; }
  // Gives up the identifier without closing it (it was closed by hand).
  hid_t Release() { return std::exchange(m_id, H5I_INVALID_HID); }
  void Reset() {
    if (m_id >= 0 && m_closer != nullptr) m_closer(m_id);
    m_id = H5I_INVALID_HID;
  }

 private:
  hid_t m_id = H5I_INVALID_HID;
  Hdf5Handle::Closer m_closer = nullptr;
};
