#pragma once
// One holder per platform service. The program uses the Linux implementation, created on
// first use by CreateLinux<T>() (each service's Linux file defines its specialisation);
// a test installs a fake with ScopedService for its own lifetime.
#include <memory>
#include <utility>

namespace platform {

template <class T>
std::unique_ptr<T> CreateLinux();

template <class T>
class Service {
 public:
  static T& Get() {
    if (!current()) {
      owned() = CreateLinux<T>();
      current() = owned().get();
    }
    return *current();
  }
  // Installs an implementation (not owned); returns the previous one. nullptr goes back
  // to the Linux implementation at the next Get.
  static T* Install(T* impl) {
    T* previous = current();
    current() = impl;
    return previous;
  }

 private:
  static T*& current() {
    static T* p = nullptr;
    return p;
  }
  static std::unique_ptr<T>& owned() {
    static std::unique_ptr<T> p;
    return p;
  }
};

template <class T>
T& Get() {
  return Service<T>::Get();
}

// Installs `fake` as the implementation of T for the lifetime of this object.
template <class T>
class ScopedService {
 public:
  explicit ScopedService(T& fake) : previous_(Service<T>::Install(&fake)) {}
  ~ScopedService() { Service<T>::Install(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  T* previous_;
};

}  // namespace platform
