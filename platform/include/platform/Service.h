#pragma once
// One holder per platform service, and the owner of the Linux implementations.
//
// A program makes one platform::Services right after its Qt application and lets it end before
// the Qt application does:
//
//   platform::Services services;
//
// While it runs, the first Get<T>() creates the Linux implementation through CreateLinux<T>()
// (each service's Linux file defines its specialisation) and hands it to that owner. A service
// that uses another one asks for it while it is made, so the one it uses is made first. When
// the owner ends, its services end newest first, each forgotten by the registry before it is
// destroyed: a service ends before the ones it uses, and nothing hands out a service that is
// gone. With no owner running (before it, after it, or while it ends) Get<T>() creates nothing
// and throws ServiceUnavailable; Find<T>() answers the service in use or nullptr, for code
// that only lets go of what it asked for (a cancel on a window destroyed after the end).
// Owners may nest: the innermost one takes the services made while it runs.
//
// A test installs a fake with ScopedService for its own lifetime; the test programs' main makes
// the owner of the Linux implementations that tests use without a fake.
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

template <class T>
std::unique_ptr<T> CreateLinux();

// Get<T>() found no implementation in use and no running owner to make one.
class ServiceUnavailable : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace detail {
// One implementation an owner holds; destroying it ends the service.
struct HeldService {
  virtual ~HeldService() = default;
};
}  // namespace detail

class Services {
 public:
  Services();
  // Ends the services made while this owner ran, newest first.
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The owner that takes an implementation of `service` made now. Throws ServiceUnavailable
  // when no owner runs, or one is ending.
  static Services& Taking(const std::string& service);
  void Take(std::unique_ptr<detail::HeldService> held) { held_.push_back(std::move(held)); }

 private:
  std::vector<std::unique_ptr<detail::HeldService>> held_;
};

template <class T>
class ScopedService;

template <class T>
class Service {
 public:
  static T& Get() {
    if (T* inUse = current()) return *inUse;
    Services& owner = Services::Taking(typeid(T).name());
    std::unique_ptr<T> created = CreateLinux<T>();
    T* impl = created.get();
    owner.Take(std::make_unique<Held>(std::move(created)));
    made() = impl;
    current() = impl;
    return *impl;
  }
  // The implementation in use, or nullptr; never creates one.
  static T* Find() { return current(); }
  // Installs an implementation (not owned); returns the previous one. nullptr goes back
  // to the Linux implementation at the next Get.
  static T* Install(T* impl) {
    T* previous = current();
    current() = impl;
    return previous;
  }

 private:
  friend class ScopedService<T>;
  struct Held : detail::HeldService {
    explicit Held(std::unique_ptr<T> impl) : impl_(std::move(impl)) {}
    ~Held() override {
      if (current() == impl_.get()) current() = nullptr;
      if (made() == impl_.get()) made() = nullptr;
      impl_.reset();
    }
    std::unique_ptr<T> impl_;
  };
  static T*& current() {
    static T* p = nullptr;
    return p;
  }
  // The Linux implementation alive, or nullptr.
  static T*& made() {
    static T* p = nullptr;
    return p;
  }
};

template <class T>
T& Get() {
  return Service<T>::Get();
}

template <class T>
T* Find() {
  return Service<T>::Find();
}

// Installs `fake` as the implementation of T for the lifetime of this object. The one in use
// before comes back afterwards, unless it was a Linux implementation that ended meanwhile.
template <class T>
class ScopedService {
 public:
  explicit ScopedService(T& fake)
      : previous_(Service<T>::Install(&fake)), previousMade_(previous_ && previous_ == Service<T>::made()) {}
  ~ScopedService() {
    bool ended = previousMade_ && Service<T>::made() != previous_;
    Service<T>::Install(ended ? nullptr : previous_);
  }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  T* previous_;
  bool previousMade_;
};

}  // namespace platform
