#pragma once
// Event<R(Args...)>: one handler slot of a control, window or menu item.
//
// The owner connects a handler (normally a method of the window named control_Event) in
// its constructor; the control raises it. Raising calls the handler directly, so an
// exception leaves through the code that caused the event: when code changes a control
// (SetSelectedRowIndex, SetText, Press, ...) the exception reaches that code; when the user
// causes the event, the control raises it inside fw::Application::Guard at the Qt boundary,
// so no exception ever crosses a Qt frame.
#include <functional>
#include <utility>

namespace fw::ui {

template <class Sig>
class Event;

template <class R, class... A>
class Event<R(A...)> {
 public:
  using Function = std::function<R(A...)>;

  void Connect(Function f) { fn_ = std::move(f); }
  // Connects a method of an object: Connect(this, &Window1::ListBox1_SelectionChanged).
  template <class T>
  void Connect(T* object, R (T::*method)(A...)) {
    fn_ = [object, method](A... a) -> R { return (object->*method)(std::forward<A>(a)...); };
  }
  Event& operator=(Function f) {
    fn_ = std::move(f);
    return *this;
  }
  void Disconnect() { fn_ = nullptr; }
  bool IsConnected() const { return static_cast<bool>(fn_); }
  explicit operator bool() const { return IsConnected(); }

  // Raises the event: runs the handler (a copy, so it may reconnect itself) and returns its
  // result; without a handler returns R() (false for Boolean events).
  R operator()(A... a) const {
    if (!fn_) return R();
    Function f = fn_;
    return f(std::forward<A>(a)...);
  }

 private:
  Function fn_;
};

}  // namespace fw::ui
