/*
 * Exercises pictures loaded from the test bundle or made from a Qt icon, their drawing through
 * Graphics onto an in-memory image, extension matching by FileType, and the override that stands
 * in for the Option key. Expected sizes and colours are fixed numbers, so they depend on the
 * bundled images testsvg and testpng. The tests share no objects, but the key override outlives a
 * call and is set back to nullopt before the last check.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "TestSupport.h"
#include "fw/ui/Graphics.h"
#include "fw/ui/Keyboard.h"
#include "fw/ui/Picture.h"
#include "fw/ui/Types.h"

using namespace fw::ui;

namespace {

TEST(Picture, FromBundleFindsSvgThenPng) {
  Picture svg = Picture::FromBundle("testsvg");
  ASSERT_FALSE(svg.IsNull());
  EXPECT_EQ(svg.Width(), 32);
  EXPECT_EQ(svg.Height(), 24);
  Picture png = Picture::FromBundle("testpng");
  ASSERT_FALSE(png.IsNull());
  EXPECT_EQ(png.Width(), 10);
  EXPECT_EQ(png.Height(), 12);
  EXPECT_EQ(png.ToQPixmap().toImage().pixelColor(3, 3), QColor(0, 0, 255));
  EXPECT_TRUE(Picture::FromBundle("absent").IsNull());
  EXPECT_FALSE(static_cast<bool>(Picture()));
}

TEST(Picture, CopiesShareTheImage) {
  Picture a = Picture::FromBundle("testsvg");
  Picture b = a;
  EXPECT_TRUE(a.SameImage(b));
  // A second load of the same name is a different image: SameImage tells shared copies apart from
  // equal-looking ones.
  EXPECT_FALSE(a.SameImage(Picture::FromBundle("testsvg")));
}

TEST(Picture, FromQIconForPlatformCode) {
  QPixmap pm(16, 16);
  pm.fill(Qt::green);
  Picture p = Picture::FromQIcon(QIcon(pm));
  ASSERT_FALSE(p.IsNull());
  EXPECT_EQ(p.Width(), 16);
  EXPECT_TRUE(Picture::FromQIcon(QIcon()).IsNull());
}

TEST(Graphics, DrawsAPictureScaledIntoASquare) {
  QImage img(40, 40, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels of img are read.
    QPainter painter(&img);
    Graphics g(painter, 40, 40);
    Picture red = Picture::FromBundle("testsvg");
    // The 32 by 24 source is squeezed into x 4 to 19 and y 2 to 17. So (12, 10) is red, while (2,
    // 10) to its left and (12, 19) below it stay white; at its natural height the picture would
    // cover (12, 19).
    g.DrawPicture(red, 4, 2, 16, 16, 0, 0, double(red.Width()), double(red.Height()));
    g.SetDrawingColor(Color::RGB(0, 0, 0));
    g.FillRectangle(30, 30, 5, 5);
  }
  EXPECT_EQ(img.pixelColor(12, 10), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(2, 10), QColor(255, 255, 255));
  EXPECT_EQ(img.pixelColor(12, 19), QColor(255, 255, 255));
  EXPECT_EQ(img.pixelColor(32, 32), QColor(0, 0, 0));
}

TEST(FileType, MatchesExtensionsIgnoringCase) {
  FileType t("Applications", "app;sh;scpt");
  EXPECT_EQ(t.extensions, (std::vector<std::string>{"app", "sh", "scpt"}));
  EXPECT_TRUE(t.Matches("Tool.APP"));
  EXPECT_TRUE(t.Matches(fw::FolderItem("/Users/me/My Scripts/run it.sh")));
  // The trailing slash of a bundle's folder path does not hide its extension.
  EXPECT_TRUE(t.Matches("/Applications/Tool.app/"));
  EXPECT_FALSE(t.Matches("notes.txt"));
  EXPECT_FALSE(t.Matches("app"));
  // The list form drops a leading dot and empty entries but keeps the case as given, so ".Sh" and
  // "" leave just "Sh".
  FileType u("x", std::vector<std::string>{".Sh", ""});
  EXPECT_EQ(u.extensions, std::vector<std::string>{"Sh"});
}

TEST(Keyboard, OptionKeyOverrideForTests) {
  SetOptionKeyOverride(true);
  EXPECT_TRUE(OptionKeyDown());
  SetOptionKeyOverride(false);
  EXPECT_FALSE(OptionKeyDown());
  SetOptionKeyOverride(std::nullopt);
  EXPECT_FALSE(OptionKeyDown());  // nothing held in a headless run
}

}  // namespace
