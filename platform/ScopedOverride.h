#pragma once
// While an object of a class derived from ScopedOverride<Derived> exists, it
// is the one that Current() returns: a desktop service (a message box, a file
// dialog, a document opener, a modal dialog) asks Current() and, when there
// is one, answers through it instead of showing anything, so a test can
// drive the service without a screen and without blocking. Overrides nest:
// the innermost is current, and its end brings the previous one back. UI
// thread only.
template <typename Derived>
class ScopedOverride {
 public:
  static Derived* Current() { return s_current; }

  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

 protected:
  ScopedOverride() : m_previous(s_current) { s_current = static_cast<Derived*>(this); }
  ~ScopedOverride() { s_current = m_previous; }

 private:
  Derived* m_previous;
  static inline Derived* s_current = nullptr;
};
