/*
 * Checks the search over the start screen's lists and the ordering of what it finds. A pass walks
 * one list and hands out a hit at each next() until none is left, and drain collects them. Every
 * hit carries its position in its own list, a score and its source, which start_sort_hits then
 * uses to order hits taken from several lists.
 */
#include "shell/core/home/search_lists.h"

#include <gtest/gtest.h>

#include <vector>

namespace shell::home {
namespace {

namespace fs = std::filesystem;

// Pulls hits until next() gives nothing, so it relies on a pass that ends. It takes the pass by
// value, because pulling changes it.
template <class Pass>
std::vector<StartHit> drain(Pass pass) {
  std::vector<StartHit> out;
  while (auto hit = pass.next()) out.push_back(std::move(*hit));
  return out;
}

TEST(SearchLists, EntryPassScoresTitleThenDescriptionAndKeywordsAndCountsEveryEntry) {
  // The fields are title, description and keywords. "crop" is in the title of the first entry, the
  // keywords of the third and the description of the fourth; the second lacks it and must be
  // skipped without ending the pass.
  const std::vector<StartEntryText> list = {
      {"Crop a photo", "Cut away the edges.", "trim"},
      {"Fix a dark photo", "Brighten it.", "exposure"},
      {"Straighten", "Level the horizon.", "crop rotate"},
      {"Tone", "Crop words in the description.", ""},
  };
  const std::vector<StartHit> hits = drain(start_search_list_a(list, "crop"));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].position, 0u);
  EXPECT_EQ(hits[0].score, 5u);  // a word of the title begins with it, and the title too
  EXPECT_EQ(hits[0].title, "Crop a photo");
  EXPECT_EQ(hits[0].detail, "Cut away the edges.");
  EXPECT_EQ(hits[0].source, HitKind::Task);
  EXPECT_FALSE(hits[0].file);
  EXPECT_EQ(hits[1].position, 2u);  // only in the keywords
  EXPECT_EQ(hits[1].score, 1u);
  EXPECT_EQ(hits[1].detail, "Level the horizon.");  // the keywords are searched, not shown
  EXPECT_EQ(hits[2].position, 3u);
  EXPECT_EQ(hits[2].score, 1u);

  // The second list's pass differs only in its source; the position is that of its own list.
  const std::vector<StartHit> b = drain(start_search_list_b(list, "dark"));
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].source, HitKind::Template);
  EXPECT_EQ(b[0].position, 1u);

  // Nothing matches: the pass ends after the last entry; an empty list yields nothing.
  EntryPass none = start_search_list_a(list, "zebra");
  EXPECT_FALSE(none.next());
  // position() counts the entries gone past, not the hits, so it is 4 here. Another next() must
  // stay empty and not begin again.
  EXPECT_EQ(none.position(), list.size());
  EXPECT_FALSE(none.next());
  EXPECT_TRUE(drain(start_search_list_a({}, "crop")).empty());
  EXPECT_TRUE(drain(start_search_list_a(list, "   ")).empty());
}

TEST(SearchLists, FilesMatchNameOrFolderAndKeepTheirPathAndTag) {
  // The literal is split because a hex escape takes in every hex digit that follows, so the d
  // would become part of it.
  const std::string bad_name = std::string("b\xff") + "d.jpg";
  const std::vector<RecentEntry> files = {
      {"/photos/holiday/beach.jpg", 7},
      {"/work/beach-house/plan.jpg", 1},
      {fs::path("/x") / bad_name, 2},
      {"/", 3},
      {"/top.jpg", 4},
      {"/photos/holiday/", 5},
  };
  const std::vector<StartHit> beach = drain(start_search_files(files, "beach"));
  ASSERT_EQ(beach.size(), 2u);
  EXPECT_EQ(beach[0].title, "beach.jpg");
  EXPECT_EQ(beach[0].detail, "/photos/holiday");
  // A word of the name that begins with the query gives 3, and the name itself beginning with it
  // gives 2 more.
  EXPECT_EQ(beach[0].score, 5u);
  ASSERT_TRUE(beach[0].file);
  EXPECT_EQ(beach[0].file->path, files[0].path);
  EXPECT_EQ(beach[0].file->tag, 7);
  EXPECT_EQ(beach[0].source, HitKind::File);
  // Only its folder matches.
  EXPECT_EQ(beach[1].position, 1u);
  // A match in the folder alone weighs 1, like one in the description of an entry.
  EXPECT_EQ(beach[1].score, 1u);
  EXPECT_EQ(beach[1].title, "plan.jpg");

  // A name that is not UTF-8 reads with U+FFFD; the hit keeps the bytes of the path.
  const std::vector<StartHit> bad = drain(start_search_files(files, "d.jpg"));
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(bad[0].title,
            "b\xEF\xBF\xBD"
            "d.jpg");
  EXPECT_EQ(bad[0].file->path.native(), "/x/" + bad_name);

  struct Case {
    fs::path path;
    const char* name;
    const char* folder;
  };
  // Slashes at the end are ignored, so "/photos/holiday/" is named "holiday". Repeated slashes
  // count as one, the root and an empty path give two empty texts, and ".." stays a name and is
  // not resolved.
  for (const Case& c :
       {Case{"/", "", ""}, Case{"/top.jpg", "top.jpg", "/"}, Case{"top.jpg", "top.jpg", ""},
        Case{"/photos/holiday/", "holiday", "/photos"}, Case{"", "", ""},
        Case{"//top.jpg", "top.jpg", "/"}, Case{"/photos//holiday.jpg", "holiday.jpg", "/photos"},
        Case{"/photos/holiday//", "holiday", "/photos"}, Case{"photos/a.jpg", "a.jpg", "photos"},
        Case{"/photos/..", "..", "/photos"}}) {
    SCOPED_TRACE(c.path.native());
    EXPECT_EQ(recent_file_name(c.path), c.name);
    EXPECT_EQ(recent_file_folder(c.path), c.folder);
  }
}

TEST(SearchLists, SortPutsHigherScoresFirstThenLowerPositionsAndIsStable) {
  const auto hit = [](std::size_t position, std::uint32_t score, HitKind source) {
    return StartHit{.file = std::nullopt,
                    .title = "",
                    .detail = "",
                    .position = position,
                    .score = score,
                    .source = source};
  };
  struct Case {
    std::vector<StartHit> in;
    std::vector<std::size_t> positions;
  };
  // Score decides first: 9 at position 2 goes before 5 at position 0. Only equal scores fall back
  // to position, so the two hits with 4 come out as 1, 3.
  const Case cases[] = {
      {{hit(0, 5, HitKind::Task), hit(2, 9, HitKind::Task)}, {2, 0}},
      {{hit(3, 4, HitKind::Task), hit(1, 4, HitKind::Task)}, {1, 3}},
      {{hit(4, 1, HitKind::Task), hit(0, 3, HitKind::Task), hit(2, 3, HitKind::Task)}, {0, 2, 4}},
  };
  for (const Case& c : cases) {
    std::vector<StartHit> hits = c.in;
    start_sort_hits(hits);
    std::vector<std::size_t> got;
    for (const StartHit& h : hits) got.push_back(h.position);
    EXPECT_EQ(got, c.positions);
  }
  // Equal score and position, one from each list: the first list's hit stays first.
  std::vector<StartHit> both = {hit(1, 3, HitKind::Task), hit(1, 3, HitKind::Template),
                                hit(0, 1, HitKind::Template)};
  start_sort_hits(both);
  EXPECT_EQ(both[0].source, HitKind::Task);
  EXPECT_EQ(both[1].source, HitKind::Template);
  // This hit has the lowest position but a score of 1 against 3, so it still ends up last.
  EXPECT_EQ(both[2].position, 0u);
}

}  // namespace
}  // namespace shell::home
