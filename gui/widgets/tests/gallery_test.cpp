/*
 * Runs the gallery program as a child process and judges it by the screenshot it writes. Each run
 * must exit with zero and leave a readable PNG before its pixel at (4, 4) is compared.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "gui/tests/tree_view.h"

namespace {

// The gallery's page is the theme's "background" at (4, 4) and the dialog's scrim darkens it.
TEST(WidgetsGallery, DrawsTheSamplesInBothModesAndADialog) {
  struct Case {
    const char* flags;
    QRgb page;
  } cases[] = {{"", qRgb(0xff, 0xff, 0xff)}, {"--dark", qRgb(0x18, 0x18, 0x1b)}};
  const auto dir = gui_test::temp_folder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const auto png = dir / (std::string("gallery") + c.flags + ".png");
    // The flags stay outside the quotes, so an empty string adds no argument to the shell command,
    // while the program and PNG paths are quoted and may hold spaces.
    const std::string cmd = std::string("'") + GUI_WIDGETS_GALLERY_PATH + "' " + c.flags +
                            " --screenshot '" + png.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    QImage img(QString::fromStdString(png.string()));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixel(4, 4) & 0xffffff, c.page & 0xffffff);
  }
  const auto png = dir / "dialog.png";
  const std::string cmd = std::string("'") + GUI_WIDGETS_GALLERY_PATH +
                          "' --dialog --screenshot '" + png.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  QImage img(QString::fromStdString(png.string()));
  ASSERT_FALSE(img.isNull());
  // This run passes no --dark, so the bare page would read 0xff in red; the scrim has to take off
  // at least 64 levels to pass.
  EXPECT_LT(qRed(img.pixel(4, 4)), 0xc0);
}

}  // namespace
