// The Samples page as a person uses it: the cards, their pictures once decoded, and opening a
// sample by click and key.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "base/tests/run_tool.h"
#include "shell/ui/home/samples.h"
#include "shell/ui/tests/start_fixture.h"
#include "ui/components/toast.h"

namespace shell::home::view {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::ScreenWindow;

// Makes real pictures with command line tools, lists seven samples over them and drives the
// Samples page in a test window: layout, decoding, opening and a copy that fails. The fixture
// builds the bytes first and then lists spans into them, so the sample list depends on the
// fixture's own buffers. The tests go through open_samples, act by click, key or resize, and read
// back the page's elements, the drawn images, the toast or the paths gathered in content->opened.
Bytes magick(const std::vector<std::string>& args) {
  std::vector<std::string> line{"convert"};
  line.insert(line.end(), args.begin(), args.end());
  const auto out = base::testing::run_tool(line);
  return out ? Bytes(out->begin(), out->end()) : Bytes{};
}

// A document container: its stored type entry first, then `thumbnail` as "thumbnail.png".
Bytes container(const fs::path& folder, const Bytes& thumbnail) {
  const fs::path png = folder / "thumb.png";
  const fs::path out = folder / "doc.velko";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // python reads the file.
  std::ofstream(png, std::ios::binary)
      .write(reinterpret_cast<const char*>(thumbnail.data()),
             static_cast<std::streamsize>(thumbnail.size()));
  // With -c, sys.argv[0] is "-c" itself, so argv[1] is the PNG and argv[2] the container to write.
  const char* script =
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[2], 'w') as z:\n"
      "    z.writestr(zipfile.ZipInfo('mimetype'), 'application/x-velko-photo+zip')\n"
      "    z.write(sys.argv[1], 'thumbnail.png')\n";
  // Empty bytes stand for failure; SetUp asserts on them.
  if (!base::testing::run_tool({"python3", "-c", script, png.string(), out.string()})) return {};
  const std::string bytes = shell::testing::read_file(out);
  return Bytes(bytes.begin(), bytes.end());
}

class Samples : public testing::StartFixture {
 protected:
  void SetUp() override {
    ZV_REQUIRE_TOOLS(base::testing::have_tool("convert") && base::testing::have_tool("python3"),
                     "ImageMagick's convert or python3 is missing");
    // The sizes matter to the picture test: 160x100 has the ratio 1.6 of the picture box, and a
    // width of 50 identifies the thumbnail taken from the document.
    photo = magick({"-size", "160x100", "xc:#ff0000", "png:-"});
    tall = magick({"-size", "50x100", "xc:#0000ff", "png:-"});
    document = container(home(), tall);
    // A fatal failure in SetUp keeps the test body from running, so no test works on an empty
    // picture.
    ASSERT_FALSE(photo.empty());
    ASSERT_FALSE(document.empty());
    for (int i = 0; i < 7; ++i) {
      // A card's id is "sample-" plus this key, so i = 0 gives "sample-s0" with the title "Sample
      // 1". Only i = 1 has no size text.
      content->sample_list.push_back(SampleInfo{
          .key = fmt::format("s{}", i),
          .title = fmt::format("Sample {}", i + 1),
          .caption = "A photo to try.",
          .size_text = i == 1 ? "" : "2 MB",
          .kind = SampleKind::Photo,
          .file = {"Lake.jpg", std::span<const std::uint8_t>(photo)},
          .companions = {},
          .preview = std::span<const std::uint8_t>(photo),
      });
    }
    // Cards 2 and 3 become the special cases: bytes that do not decode, and a document without a
    // preview of its own, whose picture has to come from the thumbnail inside its file.
    content->sample_list[2].preview = std::span<const std::uint8_t>(not_a_picture);
    content->sample_list[3].preview = std::nullopt;
    content->sample_list[3].kind = SampleKind::Document;
    content->sample_list[3].file = {"Poster.velko", std::span<const std::uint8_t>(document)};
  }
  // The images drawn inside the card `id`.
  std::vector<gui::ImagePrimitive> images_in(ScreenWindow& w, const std::string& id) {
    std::vector<gui::ImagePrimitive> out;
    const auto card = w.find(id);
    // An id that is not on the page gives an empty list too, the same answer as a card without a
    // picture.
    if (!card) return out;
    for (const gui::Primitive& p : w.scene().primitives()) {
      const auto* image = std::get_if<gui::ImagePrimitive>(&p);
      // An image belongs to the card that holds its centre, so one reaching exactly to the card's
      // edges still counts.
      if (image && card->bounds.contains(image->bounds.center())) out.push_back(*image);
    }
    return out;
  }
  ScreenWindow open_samples(float width = 1200) {
    ScreenWindow w = open({width, 900});
    go_to(w, Page::Samples);
    return w;
  }

  // The sample list points into these vectors. Assigning or growing one after SetUp could move its
  // storage and leave the spans dangling.
  Bytes photo, tall, document;
  Bytes not_a_picture = {'h', 'e', 'l', 'l', 'o'};
};

TEST_F(Samples, SevenCardsInOrderInThreeColumnsFromAContentWidthOf760) {
  ScreenWindow w = open_samples();
  for (auto [content_width, columns] : {std::pair{760.f, 3}, {759.f, 2}}) {
    SCOPED_TRACE(content_width);
    // The window is 328 wider than the content: 1088 gives a content width of 760 and three
    // columns, 1087 gives 759 and two.
    w.resize({content_width + 328, 900});
    kit.settle();
    const auto first = w.find("sample-s0");
    ASSERT_TRUE(first);
    int in_row = 0;
    // Below any card's position on the page, so the first card of the row passes the order check.
    float last_x = -1;
    for (int i = 0; i < 7; ++i) {
      const auto card = w.find(fmt::format("sample-s{}", i));
      ASSERT_TRUE(card) << i;
      if (card->bounds.origin.y == first->bounds.origin.y) {
        ++in_row;
        EXPECT_GT(card->bounds.origin.x, last_x);  // list order
        last_x = card->bounds.origin.x;
      }
    }
    EXPECT_EQ(in_row, columns);
  }
  EXPECT_NE(w.find("sample-s0")->text.find("2 MB"), std::string::npos);
  // No size text: no third line; the card is as tall as its row's others.
  EXPECT_EQ(w.find("sample-s1")->text.find("MB"), std::string::npos);
  EXPECT_EQ(w.find("sample-s1")->bounds.size.height, w.find("sample-s0")->bounds.size.height);
  EXPECT_EQ(w.find("sample-s0")->a11y.label, "Sample 1");
  EXPECT_EQ(w.find("sample-s0")->a11y.description, "A photo to try.");
}

TEST_F(Samples, PicturesArriveOnceACardThatCannotHaveOneKeepsThePackageTile) {
  ScreenWindow w = open_samples();
  // Decoded off the UI thread: after the answers, the photo covers its box edge to edge.
  const auto card = w.find("sample-s0");
  ASSERT_TRUE(card);
  auto images = images_in(w, "sample-s0");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].fit, gui::ObjectFit::Cover);
  EXPECT_EQ(images[0].bounds.size.width, card->bounds.size.width);
  // The box is 1.6 times as wide as high: a card 240 wide would have a picture 150 high.
  EXPECT_FLOAT_EQ(images[0].bounds.size.height, card->bounds.size.width / 1.6f);
  // The document's thumbnail is fitted inside a box padded by 14.
  images = images_in(w, "sample-s3");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].fit, gui::ObjectFit::Contain);
  EXPECT_EQ(images[0].image->width, 50);
  // The width is that of the first card, which serves here because the columns are equally wide;
  // 14 on each side takes off 28.
  EXPECT_EQ(images[0].bounds.size.width, card->bounds.size.width - 28);
  // A preview that is no picture: the package tile.
  EXPECT_TRUE(images_in(w, "sample-s2").empty());

  // The failure is kept: even a good preview now is not decoded again, nor is a picture that
  // came once.
  const auto first = images_in(w, "sample-s0")[0].image;
  content->sample_list[2].preview = std::span<const std::uint8_t>(photo);
  render(w);
  EXPECT_TRUE(images_in(w, "sample-s2").empty());
  EXPECT_EQ(images_in(w, "sample-s0")[0].image, first);
}

TEST_F(Samples, AClickAndEnterOpenACopyShiftEnterDoesNot) {
  ScreenWindow w = open_samples();
  ASSERT_TRUE(w.click("sample-s0"));
  kit.settle();
  ASSERT_EQ(content->opened.size(), 1u);
  EXPECT_EQ(content->opened[0], std::vector<fs::path>{data() / "samples" / "Lake.jpg"});
  EXPECT_FALSE(w.find("sample-s0")->focused);  // the press does not move the focus

  // The click left the focus where it was, so the card has to be reached by tab before keys can
  // act on it.
  ASSERT_TRUE(tab_to(w, "sample-s4"));
  ASSERT_TRUE(w.keystrokes("shift-enter"));
  kit.settle();
  // Counted after settling, so that an opening started by shift-enter would have arrived by now.
  EXPECT_EQ(content->opened.size(), 1u);
  ASSERT_TRUE(w.keystrokes("enter"));
  kit.settle();
  ASSERT_EQ(content->opened.size(), 2u);
  // This card carries the same file name as the first, whose copy is already in the folder, so the
  // new copy gets a number instead of replacing it.
  EXPECT_EQ(content->opened[1], std::vector<fs::path>{data() / "samples" / "Lake 2.jpg"});
  EXPECT_EQ(w.root().read(app()).page, Page::Samples);
}

TEST_F(Samples, ACopyThatCannotBeMadeIsToldInAToastAndOpensNothing) {
  // The samples folder's parent is a file.
  fs::create_directories(data().parent_path());
  // Must happen before the click: with a regular file in this place, creating "samples" below it
  // fails with ENOTDIR.
  std::ofstream(data()) << "x";
  ScreenWindow w = open_samples();
  ASSERT_TRUE(w.click("sample-s0"));
  kit.settle();
  EXPECT_TRUE(content->opened.empty());
  const auto* toasts = app().try_global<ui::components::toast::ToastState>();
  ASSERT_TRUE(toasts && toasts->current);
  // The ending is the system's own error text, so it is asked for here instead of being spelled
  // out.
  EXPECT_EQ(std::string(toasts->current->message),
            std::string("The sample could not be copied: ") + std::strerror(ENOTDIR));
}

}  // namespace
}  // namespace shell::home::view
