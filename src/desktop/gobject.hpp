#pragma once

#include <utility>

#include <glib-object.h>

namespace ozt::desktop {

// Owns one reference to a GObject and drops it when it goes. Main thread only for GTK and
// WebKit objects.
template <class T> class GRef {
public:
  GRef() = default;
  // Takes over a reference the caller owns (a "transfer full" return).
  static GRef adopt(T *object) {
    GRef ref;
    ref.object_ = object;
    return ref;
  }
  GRef(const GRef &) = delete;
  GRef &operator=(const GRef &) = delete;
  GRef(GRef &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GRef &operator=(GRef &&other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~GRef() { reset(); }

  void reset() {
    if (object_)
      g_object_unref(std::exchange(object_, nullptr));
  }
  T *get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

private:
  T *object_ = nullptr;
};

// Frees a g_malloc'd text when it goes.
class GText {
public:
  explicit GText(char *text) : text_(text) {}
  GText(const GText &) = delete;
  GText &operator=(const GText &) = delete;
  ~GText() { g_free(text_); }
  const char *get() const { return text_; }
  explicit operator bool() const { return text_ != nullptr; }

private:
  char *text_;
};

} // namespace ozt::desktop
