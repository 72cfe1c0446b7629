#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "fw/ui/Button.h"
#include "fw/ui/TextField.h"
#include "fw/ui/Window.h"

using namespace fw::ui;

namespace {

class FieldWindow : public fwtest::PlainWindow {
 public:
  FieldWindow() {
    field = AddControl<TextField>("Field");
    field->SetBounds(10, 10, 200, 22);
    ok = AddControl<PushButton>("Ok");
    ok->SetBounds(10, 50, 80, 20);
    ok->SetDefault(true);
    ok->Pressed = [this] { ++presses; };
  }
  TextField* field;
  PushButton* ok;
  int presses = 0;
};

// Return in a field whose KeyDown handles it: the handler is asked once; when it consumes the
// key, the window's default button does not see it.
TEST(TextFieldReturnTest, KeyDownSeesReturnBeforeTheDefaultButton) {
  fwtest::RecordingApp app;
  auto w = Window::Create<FieldWindow>();
  w->Show();
  QApplication::setActiveWindow(w->QtWidget());
  fwtest::Pump();
  w->field->SetFocus();
  std::vector<std::string> keys;
  bool consume = true;
  w->field->KeyDown = [&](const std::string& k) {
    keys.push_back(k);
    return consume;
  };
  QTest::keyClick(w->field->QtLineEdit(), Qt::Key_Return);
  EXPECT_EQ(keys, std::vector<std::string>{"\r"});
  EXPECT_EQ(w->presses, 0);

  consume = false;
  QTest::keyClick(w->field->QtLineEdit(), Qt::Key_Return);
  EXPECT_EQ(keys, (std::vector<std::string>{"\r", "\r"}));
  EXPECT_EQ(w->presses, 1);

  // Other keys: asked once, typed as usual.
  QTest::keyClick(w->field->QtLineEdit(), Qt::Key_A);
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_EQ(w->field->Text(), "a");
  w->Close();
}

}  // namespace
