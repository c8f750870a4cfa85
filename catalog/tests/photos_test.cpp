// Photo records: what a row reads as, what inserts and saves store, when the preview is given
// up, keyword links, removal and duplicate lookup.
#include "catalog/photos.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "catalog/dynamic_sql.h"
#include "catalog/previews.h"
#include "catalog/tests/catalog_fixture.h"
#include "catalog/tests/fault_vfs.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace photo_app::catalog {
namespace {

using namespace testing;
using base::testing::write_text;

// The usual preview key of these tests. SettingsSaveGivesUpThePreview stores its second preview
// under a different key, so that preview is not mistaken for the first.
constexpr const char* key_a = "0123456789ab";

// Views the characters in place without copying, and leaves out a literal's closing zero. The text
// must outlive the span; the callers pass string literals, which do.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The helpers reach one catalogue in two ways: through the catalogue functions and, by `db()`,
// through plain SQL. Tests need both, because a value that a read corrects looks right from
// read_photo even when the row holds something else.
class Photos : public OpenCatalogTest {
 protected:
  // A failed insert is reported without ending the test, and -1 stands in for the id, so the
  // lookups that follow fail too. The parameter is taken by value, which lets a test go on using
  // its own record afterwards.
  std::int64_t insert(NewPhoto photo) {
    auto id = insert_photo(catalog(), photo);
    EXPECT_TRUE(id) << id.error().message();
    return id ? *id : -1;
  }
  std::int64_t insert(const std::string& path, const std::string& hash = {}) {
    NewPhoto p;
    p.path = path;
    p.hash = hash;
    return insert(std::move(p));
  }
  // The query must take the photo or folder id as ?1 and give its value in the first column. A
  // column that can't be read as text comes back as the error text in angle brackets, so the
  // caller's comparison fails and shows the reason.
  std::string text_of(sql::Sql query, std::int64_t id) {
    auto s = db().prepare(query);
    EXPECT_TRUE(s);
    auto row = s->bind(1, id).step();
    EXPECT_TRUE(row && *row);
    auto text = s->column_text(0);
    return text ? *text : "<" + text.error().text + ">";
  }
  // Works like text_of for whole numbers. -999 marks a column that could not be read; no test
  // expects that number, so it can't pass for a stored value such as the flag -1.
  std::int64_t int_of(sql::Sql query, std::int64_t id) {
    auto s = db().prepare(query);
    EXPECT_TRUE(s);
    auto row = s->bind(1, id).step();
    EXPECT_TRUE(row && *row);
    auto v = s->column_int(0);
    return v ? *v : -999;
  }
  // Ordering by id gives the keywords in the order their rows were made, which shows whose
  // spelling came first. The loop also ends on an error, so a failed query looks like a shorter
  // list.
  std::vector<std::string> all_keywords() {
    std::vector<std::string> names;
    auto s = db().prepare("SELECT name FROM keywords ORDER BY id");
    while (s && s->step().value_or(false)) names.push_back(*s->column_text(0));
    return names;
  }
  // A preview of the current settings, stored as the backfill stores it.
  fs::path store_preview(std::int64_t id, const char* key) {
    // The file is written before the row names it, so the row does not point at a file that is
    // still to come.
    auto written = write_preview(dir_.path(), id, key, bytes_of("jpeg"));
    EXPECT_TRUE(written);
    // The key is recorded only if the row still holds the settings text passed in. Passing the
    // text just read meets that condition, so both the call and the flag it returns must be true.
    auto recorded = set_thumb_if_unchanged(
        catalog(), id, key, text_of("SELECT settings FROM photos WHERE id = ?1", id));
    EXPECT_TRUE(recorded && *recorded);
    return *written;
  }
};

// There are two kinds of odd value. A number outside a small range is corrected: rating 9 reads as
// 5, -2 as 0, an unknown flag or label as None. A value of the wrong type, or a dimension or ISO
// that does not fit, fails the read with SQLITE_MISMATCH.
TEST_F(Photos, OddStoredValuesReadAsTheRulesSay) {
  struct Case {
    const char* name;
    sql::Sql update;  // applied to photo ?1
    bool fails;       // read_photo fails
    bool row_fails;   // the short row fails
    std::uint8_t rating;
    Flag flag;
    ColorLabel label;
  };
  // Columns the short row does not select, here iso, title and lat, fail read_photo while the
  // short row still reads; that is why the two outcomes are separate fields. The height 4294967296
  // is one more than 32 unsigned bits can hold, so it is refused rather than wrapped to 0.
  const Case cases[] = {
      {"flag 5", "UPDATE photos SET flag = 5 WHERE id = ?1", false, false, 0, Flag::None,
       ColorLabel::None},
      {"flag 2", "UPDATE photos SET flag = 2 WHERE id = ?1", false, false, 0, Flag::None,
       ColorLabel::None},
      {"flag -1", "UPDATE photos SET flag = -1 WHERE id = ?1", false, false, 0, Flag::Rejected,
       ColorLabel::None},
      {"flag 1", "UPDATE photos SET flag = 1 WHERE id = ?1", false, false, 0, Flag::Picked,
       ColorLabel::None},
      {"rating 9", "UPDATE photos SET rating = 9 WHERE id = ?1", false, false, 5, Flag::None,
       ColorLabel::None},
      {"rating -2", "UPDATE photos SET rating = -2 WHERE id = ?1", false, false, 0, Flag::None,
       ColorLabel::None},
      {"rating 3", "UPDATE photos SET rating = 3 WHERE id = ?1", false, false, 3, Flag::None,
       ColorLabel::None},
      {"label 7", "UPDATE photos SET label = 7 WHERE id = ?1", false, false, 0, Flag::None,
       ColorLabel::None},
      {"label -1", "UPDATE photos SET label = -1 WHERE id = ?1", false, false, 0, Flag::None,
       ColorLabel::None},
      {"label 5", "UPDATE photos SET label = 5 WHERE id = ?1", false, false, 0, Flag::None,
       ColorLabel::Purple},
      {"size -5", "UPDATE photos SET size = -5 WHERE id = ?1", false, false, 0, Flag::None,
       ColorLabel::None},
      {"width -1", "UPDATE photos SET width = -1 WHERE id = ?1", true, true, 0, Flag::None,
       ColorLabel::None},
      {"height 2^32", "UPDATE photos SET height = 4294967296 WHERE id = ?1", true, true, 0,
       Flag::None, ColorLabel::None},
      {"width as text", "UPDATE photos SET width = 'wide' WHERE id = ?1", true, true, 0, Flag::None,
       ColorLabel::None},
      {"iso -1", "UPDATE photos SET iso = -1 WHERE id = ?1", true, false, 0, Flag::None,
       ColorLabel::None},
      {"title as blob", "UPDATE photos SET title = X'41' WHERE id = ?1", true, false, 0, Flag::None,
       ColorLabel::None},
      {"thumb as blob", "UPDATE photos SET thumb = X'41' WHERE id = ?1", true, true, 0, Flag::None,
       ColorLabel::None},
      {"rating as text", "UPDATE photos SET rating = 'high' WHERE id = ?1", true, true, 0,
       Flag::None, ColorLabel::None},
      {"aperture as integer, iso NULL", "UPDATE photos SET aperture = 4, iso = NULL WHERE id = ?1",
       false, false, 0, Flag::None, ColorLabel::None},
      {"latitude as text", "UPDATE photos SET lat = 'north' WHERE id = ?1", true, false, 0,
       Flag::None, ColorLabel::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a row of its own, so an earlier update can't reach it. The path repeats,
    // which the catalogue accepts.
    const std::int64_t id = insert("/pictures/odd.jpg");
    auto s = db().prepare(c.update);
    ASSERT_TRUE(s);
    auto done = s->bind(1, id).execute();
    ASSERT_TRUE(done) << done.error().text;
    auto photo = read_photo(catalog(), id);
    auto edits = load_photo(catalog(), id);
    // The short row reads from a statement already stepped onto its row, so the step must succeed
    // first. The column list is the one AListMapsEveryRowAsARowReadAlone uses, in the same order.
    auto row_query = db().prepare(
        "SELECT p.id, p.path, p.file_name, p.width, p.height, p.rating, p.flag, p.label, "
        "p.edited, p.taken, p.copy_name, p.thumb FROM photos p WHERE p.id = ?1");
    ASSERT_TRUE(row_query->bind(1, id).step().value_or(false));
    auto row = read_photo_row(*row_query);
    // This is checked before the branch for failing cases, because with iso -1 the short row must
    // read although read_photo fails.
    EXPECT_EQ(row.has_value(), !c.row_fails);
    if (!row) {
      EXPECT_EQ(row.error().sqlite.code, SQLITE_MISMATCH) << row.error().message();
    }
    if (c.fails) {
      ASSERT_FALSE(photo);
      EXPECT_EQ(photo.error().kind, CatalogErrorKind::Sqlite);
      EXPECT_EQ(photo.error().sqlite.code, SQLITE_MISMATCH) << photo.error().message();
      // Loading the edits fails whenever the full read does, even for a column such as width that
      // is not something the user edits.
      EXPECT_FALSE(edits);
      continue;
    }
    // The comparison goes through string_view because comparing two char pointers would compare
    // addresses. A negative size reads as 0, and size has no field in the table, so it is checked
    // here.
    if (std::string_view(c.name) == "size -5") {
      EXPECT_EQ(photo->size, 0u);
    }
    ASSERT_TRUE(photo) << photo.error().message();
    // An integer stored in a column of fractions reads as the same number, 4 as 4.0, while a NULL
    // ISO reads as absent rather than as 0.
    if (std::string_view(c.name) == "aperture as integer, iso NULL") {
      EXPECT_EQ(photo->aperture, 4.0);
      EXPECT_FALSE(photo->iso);
    }
    EXPECT_EQ(photo->rating, c.rating);
    EXPECT_EQ(photo->flag, c.flag);
    EXPECT_EQ(photo->label, c.label);
    ASSERT_TRUE(edits);
    EXPECT_EQ(edits->rating, c.rating);
    EXPECT_EQ(edits->flag, c.flag);
    EXPECT_EQ(edits->label, c.label);
    ASSERT_TRUE(row) << row.error().message();
    EXPECT_EQ(row->rating, c.rating);
    EXPECT_EQ(row->flag, c.flag);
    EXPECT_EQ(row->label, c.label);
    EXPECT_FALSE(row->selected);
  }
}

// Asking whether a photo exists treats absence as an answer, false, while reading, loading and
// saving treat it as the error NoSuchPhoto. The new catalogue is empty, so 42 names nothing.
TEST_F(Photos, MissingPhotoIsNoSuchPhoto) {
  EXPECT_EQ(photo_exists(catalog(), 42), false);
  EXPECT_EQ(read_photo(catalog(), 42).error().kind, CatalogErrorKind::NoSuchPhoto);
  EXPECT_EQ(load_photo(catalog(), 42).error().kind, CatalogErrorKind::NoSuchPhoto);
  EXPECT_EQ(save_photo(catalog(), 42, PhotoEdits{}).error().kind, CatalogErrorKind::NoSuchPhoto);
  EXPECT_EQ(save_photo(catalog(), 42, PhotoEdits{}).error().message(), "no such photo");
}

// A list is mapped in parallel from one buffer of texts: every row, across the tasks' borders,
// must read as the same row read alone, texts of every length (empty, short, long) included;
// one bad row fails the whole list.
TEST_F(Photos, AListMapsEveryRowAsARowReadAlone) {
  constexpr int count = 3'000;  // several tasks' worth
  std::vector<NewPhoto> photos(count);
  for (int i = 0; i < count; ++i) {
    // Every third name is padded with zeros to 40 digits and the others are not padded: i = 3
    // gives a long name, i = 4 gives /pictures/4/IMG_4.jpg. The mixed lengths make a wrong offset
    // into the shared text show up as a wrong path.
    photos[i].path = fmt::format("/pictures/{}/IMG_{:0{}}.jpg", i % 7, i, i % 3 == 0 ? 40 : 1);
    photos[i].width = static_cast<std::uint32_t>(i * 3);
    // The heights count down from 4294967295, the largest value that reads, so a mapping that
    // passed through a signed 32-bit number would show.
    photos[i].height = 4'294'967'295u - static_cast<std::uint32_t>(i);
    photos[i].rating = static_cast<std::uint8_t>(i % 6);
    photos[i].flag = static_cast<Flag>(i % 3);
    photos[i].label = static_cast<ColorLabel>(i % 6);
    // Every fourth photo has no capture time, which puts empty texts between the filled ones.
    if (i % 4 != 0) photos[i].capture.taken = fmt::format("2024-03-05T14:{:02}:09", i % 60);
  }
  ASSERT_TRUE(insert_photo_batch(catalog(), photos));
  // Ids start at 1 in the new catalogue, so photos[i] has id i + 1. In SQLite's printf, `%.*c`
  // repeats the character, which gives the preview keys many different lengths; odd ids keep an
  // empty key.
  ASSERT_TRUE(
      db().execute_batch("UPDATE photos SET copy_name = printf('Copy %d', id) WHERE id % 5 = 0;"
                         "UPDATE photos SET thumb = printf('%.*c', id % 90, 'k') WHERE id % 2 = 0;"
                         "UPDATE photos SET edited = 1 WHERE id % 9 = 0;"));
  // The bound on the id lets one query serve both uses: 0 selects the whole list, and the highest
  // id selects nothing.
  constexpr sql::Sql list =
      "SELECT p.id, p.path, p.file_name, p.width, p.height, p.rating, p.flag, p.label, p.edited, "
      "p.taken, p.copy_name, p.thumb FROM photos p WHERE p.id > ?1 ORDER BY p.id DESC";
  auto all = db().prepare_uncached(sql::SqlBuilder(list));
  ASSERT_TRUE(all);
  // read_photo_rows is handed a bound statement that has not been stepped and runs it to the end
  // itself, unlike read_photo_row, which reads the row its statement already stands on.
  auto rows = read_photo_rows(all->bind(1, 0));
  ASSERT_TRUE(rows) << rows.error().message();
  auto alone = db().prepare_uncached(sql::SqlBuilder(list));
  alone->bind(1, 0);
  std::size_t n = 0;
  while (alone->step().value_or(false)) {
    auto row = read_photo_row(*alone);
    ASSERT_TRUE(row) << row.error().message();
    // Stops the test before the index could pass the end, should the list have come back too
    // short.
    ASSERT_LT(n, rows->size());
    const PhotoRow& r = (*rows)[n++];
    SCOPED_TRACE(row->id);
    EXPECT_EQ(r.id, row->id);
    EXPECT_EQ(r.path, row->path);
    EXPECT_EQ(r.file_name, row->file_name);
    EXPECT_EQ(r.width, row->width);
    EXPECT_EQ(r.height, row->height);
    EXPECT_EQ(r.rating, row->rating);
    EXPECT_EQ(r.flag, row->flag);
    EXPECT_EQ(r.label, row->label);
    EXPECT_EQ(r.edited, row->edited);
    EXPECT_EQ(r.taken, row->taken);
    EXPECT_EQ(r.copy_name, row->copy_name);
    EXPECT_EQ(r.thumb, row->thumb);
  }
  EXPECT_EQ(n, static_cast<std::size_t>(count));
  // The list runs from the highest id down, so index k holds id 3000 - k. The last entry is id 1,
  // made from photos[0]; index 2990 is id 10, a multiple of 5 and so named "Copy 10"; index 2920
  // is id 80, whose key is 80 letters long.
  EXPECT_EQ(rows->back().path, fs::path(photos[0].path));
  EXPECT_EQ((*rows)[count - 10].copy_name, "Copy 10");
  EXPECT_EQ((*rows)[count - 80].thumb, std::string(80, 'k'));

  auto none = db().prepare_uncached(sql::SqlBuilder(list));
  // No id is above 3000. A query without rows is a success with an empty list, not an error.
  auto empty = read_photo_rows(none->bind(1, count));
  ASSERT_TRUE(empty) << empty.error().message();
  EXPECT_TRUE(empty->empty());

  // Id 700 lies well inside the list, at index 2300, so the failure has to be carried out from
  // among rows that read well.
  ASSERT_TRUE(db().execute_batch("UPDATE photos SET thumb = X'41' WHERE id = 700"));
  auto again = db().prepare_uncached(sql::SqlBuilder(list));
  auto failed = read_photo_rows(again->bind(1, 0));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().sqlite.code, SQLITE_MISMATCH) << failed.error().message();
}

// Values are checked through read_photo and, where a read could hide what was stored, with plain
// SQL as well. Title, rating, flag and label are all set, yet the photo must not count as edited.
TEST_F(Photos, InsertStoresEveryFieldAndReadsItBack) {
  NewPhoto p;
  p.path = "/pictures/2024/IMG_0001.CR3";
  p.size = 25'000'000;
  p.modified = 1'700'000'000;
  p.hash = "b3:abc";
  p.width = 6000;
  p.height = 4000;
  p.format = "cr3";
  p.capture = {.taken = "2024-03-05T14:07:09",
               .camera = "Cam",
               .lens = "Lens 50",
               .shutter = "1/250",
               .iso = 400,
               .aperture = 2.8,
               .focal = 50.0,
               .position = std::pair{47.5, 19.25}};
  p.batch = 3;
  p.rating = 7;  // stored as 5
  p.flag = Flag::Rejected;
  p.label = ColorLabel::Blue;
  p.title = "Lake";
  p.caption = "morning";
  p.keywords = {"water", "Lake"};
  const std::int64_t id = insert(p);
  EXPECT_EQ(photo_exists(catalog(), id), true);

  auto photo = read_photo(catalog(), id);
  ASSERT_TRUE(photo) << photo.error().message();
  EXPECT_EQ(photo->id, id);
  EXPECT_EQ(photo->path, "/pictures/2024/IMG_0001.CR3");
  EXPECT_EQ(photo->file_name, "IMG_0001.CR3");
  EXPECT_EQ(text_of("SELECT path FROM folders WHERE id = ?1", photo->folder), "/pictures/2024");
  EXPECT_EQ(text_of("SELECT name FROM folders WHERE id = ?1", photo->folder), "2024");
  EXPECT_EQ(photo->size, 25'000'000u);
  EXPECT_EQ(int_of("SELECT modified FROM photos WHERE id = ?1", id), 1'700'000'000);
  EXPECT_EQ(text_of("SELECT hash FROM photos WHERE id = ?1", id), "b3:abc");
  EXPECT_EQ(int_of("SELECT batch FROM photos WHERE id = ?1", id), 3);
  EXPECT_EQ(photo->width, 6000u);
  EXPECT_EQ(photo->height, 4000u);
  EXPECT_EQ(photo->format, "cr3");
  EXPECT_EQ(photo->taken, "2024-03-05T14:07:09");
  EXPECT_EQ(photo->camera, "Cam");
  EXPECT_EQ(photo->lens, "Lens 50");
  EXPECT_EQ(photo->shutter, "1/250");
  EXPECT_EQ(photo->iso, 400u);
  EXPECT_EQ(photo->aperture, 2.8);
  EXPECT_EQ(photo->focal, 50.0);
  EXPECT_EQ(photo->lat, 47.5);
  EXPECT_EQ(photo->lon, 19.25);
  EXPECT_EQ(photo->imported, fixed_unix_seconds);
  EXPECT_EQ(photo->rating, 5);
  // read_photo would correct a stored 7 to 5 as well, so only the column itself shows that the
  // insert had already limited it.
  EXPECT_EQ(int_of("SELECT rating FROM photos WHERE id = ?1", id), 5);
  EXPECT_EQ(int_of("SELECT flag FROM photos WHERE id = ?1", id), -1);
  EXPECT_EQ(photo->flag, Flag::Rejected);
  EXPECT_EQ(photo->label, ColorLabel::Blue);
  EXPECT_EQ(photo->title, "Lake");
  EXPECT_EQ(photo->caption, "morning");
  // Keywords come back ordered without regard to letter case, not in the order given, so "Lake"
  // precedes "water".
  EXPECT_EQ(photo->keywords, (std::vector<std::string>{"Lake", "water"}));
  EXPECT_EQ(photo->thumb, "");
  EXPECT_FALSE(photo->copy_of);
  EXPECT_EQ(photo->copy_name, "");
  EXPECT_EQ(photo->edited_at, 0);
  // `edited` follows the settings alone. These are the defaults, so it stays 0 and `edited_at`
  // stays 0, although the photo carries a rating, a flag, a label and a title.
  EXPECT_EQ(int_of("SELECT edited FROM photos WHERE id = ?1", id), 0);
  EXPECT_EQ(int_of("SELECT removed FROM photos WHERE id = ?1", id), 0);
  EXPECT_EQ(text_of("SELECT settings FROM photos WHERE id = ?1", id),
            settings::settings_to_json(settings::default_settings()));
  EXPECT_EQ(photo->settings, settings::default_settings());

  // Absent capture values are NULL, and read as absent.
  const std::int64_t bare = insert("/pictures/2024/b.jpg");
  auto b = read_photo(catalog(), bare);
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->iso || b->aperture || b->focal || b->lat || b->lon);
  // A second photo from the same directory shares the folder row instead of adding one.
  EXPECT_EQ(b->folder, photo->folder);
  // Plain SQL is needed to tell NULL from a stored 0 or an empty text. The three tests joined by
  // AND give 1 only if all three columns are NULL.
  EXPECT_EQ(
      int_of("SELECT lat IS NULL AND lon IS NULL AND iso IS NULL FROM photos WHERE id = ?1", bare),
      1);
}

TEST_F(Photos, InsertOfEditedSettingsMarksThePhotoEdited) {
  NewPhoto p;
  p.path = "/pictures/e.jpg";
  p.settings.exposure = 1.5f;
  p.settings.contrast = 1e9f;  // stored sanitized
  const std::int64_t id = insert(p);
  // Settings unlike the defaults make the photo edited from the start, and the edit is dated with
  // the fixture's clock at the time of the insert.
  EXPECT_EQ(int_of("SELECT edited FROM photos WHERE id = ?1", id), 1);
  EXPECT_EQ(int_of("SELECT edited_at FROM photos WHERE id = ?1", id), fixed_unix_seconds);
  const settings::Settings sanitized = settings::sanitized_copy(p.settings);
  EXPECT_EQ(text_of("SELECT settings FROM photos WHERE id = ?1", id),
            settings::settings_to_json(sanitized));
  auto photo = read_photo(catalog(), id);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->settings, sanitized);
}

// A path is split at its last slash. Without a folder part the folder is "/", and a path that ends
// in a slash has an empty file name. The byte 0xFF is not valid UTF-8, so it is stored as the
// replacement character U+FFFD.
TEST_F(Photos, PathsGiveFolderAndFileName) {
  struct Case {
    const char* path;
    const char* folder_path;
    const char* folder_name;
    const char* file_name;
  };
  const Case cases[] = {
      {"a.jpg", "/", "/", "a.jpg"},
      {"/a.jpg", "/", "/", "a.jpg"},
      {"/pictures/2024/a.jpg", "/pictures/2024", "2024", "a.jpg"},
      {"/pictures/2024/", "/pictures/2024", "2024", ""},
      {"/pictures/\xff.jpg", "/pictures", "pictures", "\xef\xbf\xbd.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::int64_t id = insert(c.path);
    auto photo = read_photo(catalog(), id);
    ASSERT_TRUE(photo) << photo.error().message();
    EXPECT_EQ(photo->file_name, c.file_name);
    EXPECT_EQ(text_of("SELECT path FROM folders WHERE id = ?1", photo->folder), c.folder_path);
    EXPECT_EQ(text_of("SELECT name FROM folders WHERE id = ?1", photo->folder), c.folder_name);
  }
  // The five paths lead to three folders: "/" twice, "/pictures/2024" twice and "/pictures" once.
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM folders"), 3);
}

TEST_F(Photos, TitlesAndCaptionsKeepTenThousandCharacters) {
  std::string long_title;
  for (int i = 0; i < 12'000; ++i) long_title += "\xc3\xa9";  // é, two bytes each
  NewPhoto p;
  p.path = "/pictures/t.jpg";
  p.title = long_title;
  p.caption = std::string(10'001, 'c');
  const std::int64_t id = insert(p);
  auto photo = read_photo(catalog(), id);
  ASSERT_TRUE(photo);
  // The limit counts characters while substr counts bytes: 10,000 characters of two bytes each are
  // 20,000 bytes. A limit in bytes would have kept only half of them.
  EXPECT_EQ(photo->title, long_title.substr(0, 20'000));
  EXPECT_EQ(photo->caption, std::string(10'000, 'c'));

  // Saving applies the same limit as inserting, so a long title can't get in through an edit
  // either.
  PhotoEdits edits = *load_photo(catalog(), id);
  edits.title = std::string(12'000, 't');
  edits.caption = "short";
  ASSERT_TRUE(save_photo(catalog(), id, edits));
  EXPECT_EQ(text_of("SELECT title FROM photos WHERE id = ?1", id), std::string(10'000, 't'));
  EXPECT_EQ(text_of("SELECT caption FROM photos WHERE id = ?1", id), "short");
}

TEST_F(Photos, RatingOnlySaveKeepsThePreview) {
  NewPhoto p;
  p.path = "/pictures/r.jpg";
  // Settings unlike the defaults give the photo an edit date at insert, so there is a date that
  // the later save could wrongly move.
  p.settings.exposure = 0.5f;
  const std::int64_t id = insert(p);
  const fs::path preview = store_preview(id, key_a);
  const std::string stored = text_of("SELECT settings FROM photos WHERE id = ?1", id);

  // The clock moves on before the save; otherwise a date written anew would equal the old one and
  // the check on `edited_at` could not fail.
  now_ += std::chrono::hours(5);
  PhotoEdits edits = *load_photo(catalog(), id);
  edits.rating = 4;
  edits.flag = Flag::Picked;
  edits.label = ColorLabel::Green;
  edits.title = "kept";
  ASSERT_TRUE(save_photo(catalog(), id, edits));

  EXPECT_TRUE(fs::exists(preview));
  EXPECT_EQ(text_of("SELECT thumb FROM photos WHERE id = ?1", id), key_a);
  EXPECT_EQ(text_of("SELECT settings FROM photos WHERE id = ?1", id), stored);
  EXPECT_EQ(int_of("SELECT edited_at FROM photos WHERE id = ?1", id), fixed_unix_seconds);
  auto photo = read_photo(catalog(), id);
  EXPECT_EQ(photo->rating, 4);
  EXPECT_EQ(photo->flag, Flag::Picked);
  EXPECT_EQ(photo->label, ColorLabel::Green);
  EXPECT_EQ(photo->title, "kept");
  EXPECT_EQ(int_of("SELECT flag FROM photos WHERE id = ?1", id), 1);
}

// A preview shows the photo with its settings applied, so changed settings make it stale. The save
// must clear the key, delete the file, set `edited` by comparing with the defaults, and date the
// change.
TEST_F(Photos, SettingsSaveGivesUpThePreview) {
  const std::int64_t id = insert("/pictures/s.jpg");
  const fs::path preview = store_preview(id, key_a);

  now_ += std::chrono::seconds(60);
  PhotoEdits edits = *load_photo(catalog(), id);
  edits.settings.exposure = 1.0f;
  ASSERT_TRUE(save_photo(catalog(), id, edits));
  EXPECT_FALSE(fs::exists(preview));
  EXPECT_EQ(text_of("SELECT thumb FROM photos WHERE id = ?1", id), "");
  EXPECT_EQ(int_of("SELECT edited FROM photos WHERE id = ?1", id), 1);
  EXPECT_EQ(int_of("SELECT edited_at FROM photos WHERE id = ?1", id), fixed_unix_seconds + 60);
  EXPECT_EQ(read_photo(catalog(), id)->settings, settings::sanitized_copy(edits.settings));

  // Back to the defaults: no longer edited, and the change is dated.
  const fs::path second = store_preview(id, "ba9876543210");
  now_ += std::chrono::seconds(60);
  edits.settings = settings::default_settings();
  ASSERT_TRUE(save_photo(catalog(), id, edits));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_EQ(int_of("SELECT edited FROM photos WHERE id = ?1", id), 0);
  // Two steps of 60 seconds give 120. Going back to the defaults clears `edited` but not the date,
  // because the settings did change.
  EXPECT_EQ(int_of("SELECT edited_at FROM photos WHERE id = ?1", id), fixed_unix_seconds + 120);

  // "unreadable" names no file: a file that happens to carry that name stays.
  ASSERT_TRUE(set_thumb_if_unchanged(catalog(), id, unreadable_thumb,
                                     text_of("SELECT settings FROM photos WHERE id = ?1", id)));
  const fs::path odd = preview_path(dir_.path(), id, unreadable_thumb);
  // The file is put at the path the marker would give if it were taken for a key. A save that did
  // not tell the marker from a key would delete it.
  write_text(odd, "x");
  edits.settings.exposure = 2.0f;
  ASSERT_TRUE(save_photo(catalog(), id, edits));
  EXPECT_TRUE(fs::exists(odd));
  EXPECT_EQ(text_of("SELECT thumb FROM photos WHERE id = ?1", id), "");
}

// Inside a transaction of the caller's, the cleared `thumb` is not committed yet when the
// save returns: the old file stays for the preview clean-up rather than going too early.
TEST_F(Photos, NestedSettingsSaveLeavesTheOldPreview) {
  const std::int64_t id = insert("/pictures/n.jpg");
  const fs::path preview = store_preview(id, key_a);
  PhotoEdits edits = *load_photo(catalog(), id);
  edits.settings.exposure = 1.0f;
  ASSERT_TRUE(db().execute_batch("BEGIN DEFERRED"));
  // The save works inside the open transaction and must leave the commit to the caller, so the
  // transaction is still open afterwards.
  ASSERT_TRUE(save_photo(catalog(), id, edits));
  EXPECT_TRUE(db().in_transaction());
  // The rollback brings the key back into the row. Had the save deleted the file, the row would
  // now name a preview that no longer exists.
  ASSERT_TRUE(db().execute_batch("ROLLBACK"));
  EXPECT_TRUE(fs::exists(preview));
  EXPECT_EQ(text_of("SELECT thumb FROM photos WHERE id = ?1", id), key_a);
}

TEST_F(Photos, UnreadableStoredSettingsReadAsDefaultsAndAreRewritten) {
  const std::int64_t id = insert("/pictures/u.jpg");
  ASSERT_TRUE(execute_with_id(db(), "UPDATE photos SET settings = 'not json' WHERE id = ?1", id));
  auto photo = read_photo(catalog(), id);
  ASSERT_TRUE(photo) << photo.error().message();
  EXPECT_EQ(photo->settings, settings::default_settings());
  // The edits are exactly what was loaded, so the settings compare as unchanged. The save must
  // still notice that the stored text is not the text of those settings, and replace it.
  ASSERT_TRUE(save_photo(catalog(), id, *load_photo(catalog(), id)));
  EXPECT_EQ(text_of("SELECT settings FROM photos WHERE id = ?1", id),
            settings::settings_to_json(settings::default_settings()));

  // A text written elsewhere with one bad member keeps the members that read.
  ASSERT_TRUE(execute_with_id(
      db(), "UPDATE photos SET settings = '{\"exposure\":1.5,\"contrast\":\"high\"}' WHERE id = ?1",
      id));
  auto partly = read_photo(catalog(), id);
  ASSERT_TRUE(partly);
  // "high" is not a number, so contrast falls back to its default of 0 while exposure keeps the
  // stored 1.5.
  EXPECT_EQ(partly->settings.exposure, 1.5f);
  EXPECT_EQ(partly->settings.contrast, 0.0f);
}

// A read handed the settings just saved takes them only while the row holds the text saved;
// a text another writer stored since is read as it stands, never answered with the stale value.
TEST_F(Photos, HeldSettingsStandOnlyForTheTextSaved) {
  const std::int64_t id = insert("/pictures/k.jpg");
  PhotoEdits edits = *load_photo(catalog(), id);
  edits.settings.exposure = 1.5f;
  // This save also returns the settings text the row now holds, which a later read can offer
  // together with the settings it already has.
  auto text = save_photo_text(catalog(), id, edits);
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_EQ(*text, text_of("SELECT settings FROM photos WHERE id = ?1", id));
  // Nothing changed: the answer is the text already there.
  EXPECT_EQ(save_photo_text(catalog(), id, edits).value_or(""), *text);

  // A marker unlike the text shows which way the read went.
  settings::Settings marker = settings::default_settings();
  marker.contrast = 42.0f;
  // The value is passed by pointer, so the marker must outlive the reads that use it.
  const KnownSettings known{.text = *text, .value = &marker};
  auto held = read_photo(catalog(), id, known);
  ASSERT_TRUE(held);
  // The row's text says exposure 1.5, but it equals the held text, so the held value is returned
  // without being compared with the row's own settings.
  EXPECT_EQ(held->settings, marker);

  ASSERT_TRUE(
      execute_with_id(db(), "UPDATE photos SET settings = '{\"exposure\":0.5}' WHERE id = ?1", id));
  // The row's text no longer equals the held one, so the row is read: exposure 0.5, and contrast 0
  // instead of the marker's 42.
  auto after_other = read_photo(catalog(), id, known);
  ASSERT_TRUE(after_other);
  EXPECT_EQ(after_other->settings.exposure, 0.5f);
  EXPECT_EQ(after_other->settings.contrast, 0.0f);
  EXPECT_EQ(read_photo(catalog(), id, KnownSettings{.text = *text})->settings.exposure, 0.5f)
      << "no value held: the text is read";

  EXPECT_EQ(save_photo_text(catalog(), id + 100, edits).error().kind,
            CatalogErrorKind::NoSuchPhoto);
}

// Each trigger fails the save at another of its statements; nothing of it may remain.
TEST_F(Photos, FailedSaveLeavesNoChange) {
  // TEMP triggers belong to the connection and leave the catalogue file alone. RAISE(ABORT) undoes
  // only the statement that hit it and keeps the transaction open, so the save itself has to roll
  // back what its earlier statements did.
  const sql::Sql triggers[] = {
      "CREATE TEMP TRIGGER fail BEFORE UPDATE OF rating ON photos BEGIN "
      "SELECT RAISE(ABORT, 'injected'); END",
      "CREATE TEMP TRIGGER fail BEFORE UPDATE OF settings ON photos BEGIN "
      "SELECT RAISE(ABORT, 'injected'); END",
      "CREATE TEMP TRIGGER fail BEFORE DELETE ON photo_keywords BEGIN "
      "SELECT RAISE(ABORT, 'injected'); END",
      "CREATE TEMP TRIGGER fail BEFORE INSERT ON keywords WHEN NEW.name = 'new' BEGIN "
      "SELECT RAISE(ABORT, 'injected'); END",
      "CREATE TEMP TRIGGER fail BEFORE INSERT ON photo_keywords BEGIN "
      "SELECT RAISE(ABORT, 'injected'); END",
  };
  NewPhoto p;
  p.path = "/pictures/f.jpg";
  p.title = "old";
  // The photo starts with a keyword so that the save has a link to delete; without one the trigger
  // on deletes would never fire.
  p.keywords = {"old"};
  const std::int64_t id = insert(p);
  const fs::path preview = store_preview(id, key_a);
  // Reads the tables from the file rather than through the test's own connection, so changes that
  // were never committed would not count as stored.
  const std::string row_before = sqlite_cli(dir_.path() / "catalog.sqlite",
                                            "SELECT * FROM photos; SELECT * FROM photo_keywords; "
                                            "SELECT * FROM keywords;");

  PhotoEdits edits = *load_photo(catalog(), id);
  edits.rating = 3;
  edits.title = "new";
  edits.settings.exposure = 1.0f;
  edits.keywords = {"new"};
  // The same edits serve each round, because a failed save leaves the row as it was and they
  // differ from it again.
  for (sql::Sql trigger : triggers) {
    SCOPED_TRACE(trigger.text());
    ASSERT_TRUE(db().execute_batch(trigger));
    auto saved = save_photo(catalog(), id, edits);
    // The trigger goes before the result is checked: the next round creates one with the same
    // name, and the last save has to run without it.
    ASSERT_TRUE(db().execute_batch("DROP TRIGGER fail"));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, CatalogErrorKind::Sqlite);
    EXPECT_NE(saved.error().message().find("injected"), std::string::npos);
    EXPECT_FALSE(db().in_transaction());
    EXPECT_TRUE(fs::exists(preview));
    EXPECT_EQ(sqlite_cli(dir_.path() / "catalog.sqlite",
                         "SELECT * FROM photos; SELECT * FROM photo_keywords; "
                         "SELECT * FROM keywords;"),
              row_before);
  }
  // With the triggers gone the same edits are saved, which shows that the triggers alone caused
  // the failures.
  ASSERT_TRUE(save_photo(catalog(), id, edits));
  EXPECT_FALSE(fs::exists(preview));
  EXPECT_EQ(read_photo(catalog(), id)->keywords, std::vector<std::string>{"new"});
}

TEST_F(Photos, FailedInsertLeavesOnlyItsFolder) {
  // The trigger fires at the keyword link, when the photo and the keyword have already been
  // written, so there is work to undo.
  ASSERT_TRUE(
      db().execute_batch("CREATE TEMP TRIGGER fail BEFORE INSERT ON photo_keywords BEGIN "
                         "SELECT RAISE(ABORT, 'injected'); END"));
  NewPhoto p;
  p.path = "/new/folder/x.jpg";
  p.keywords = {"k"};
  // Called directly, because the insert helper reports a failed insert as a test failure.
  auto id = insert_photo(catalog(), p);
  ASSERT_FALSE(id);
  EXPECT_EQ(id.error().kind, CatalogErrorKind::Sqlite);
  EXPECT_FALSE(db().in_transaction());
  EXPECT_EQ(count_photos(db()), 0);
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM keywords"), 0);
  // The folder row is outside what the failed insert takes back, so it stays although no photo
  // uses it.
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM folders WHERE path = '/new/folder'"), 1);
}

// Imports batch their rows in one transaction of their own; a photo that fails inside it
// leaves nothing, and the others commit with the batch.
TEST_F(Photos, InsertsNestInsideTheCallersTransaction) {
  // The condition looks up the path of the photo being linked, which works because the photo's row
  // is inserted before its links. Only bad.jpg matches.
  ASSERT_TRUE(
      db().execute_batch("CREATE TEMP TRIGGER fail BEFORE INSERT ON photo_keywords WHEN "
                         "(SELECT path FROM photos WHERE id = NEW.photo) = '/b/bad.jpg' BEGIN "
                         "SELECT RAISE(ABORT, 'injected'); END"));
  ASSERT_TRUE(db().execute_batch("BEGIN DEFERRED"));
  for (const char* path : {"/b/1.jpg", "/b/bad.jpg", "/b/2.jpg"}) {
    NewPhoto p;
    p.path = path;
    p.keywords = {"k"};
    auto id = insert_photo(catalog(), p);
    EXPECT_EQ(id.has_value(), std::string_view(path) != "/b/bad.jpg") << path;
    // This must hold after the failing photo too. If its failure ended the whole transaction,
    // 1.jpg would be lost and the COMMIT below would fail.
    EXPECT_TRUE(db().in_transaction());
  }
  ASSERT_TRUE(db().execute_batch("COMMIT"));
  EXPECT_EQ(sqlite_cli(dir_.path() / "catalog.sqlite",
                       "SELECT p.path FROM photos p JOIN photo_keywords pk ON pk.photo = p.id "
                       "ORDER BY p.id;"),
            "/b/1.jpg\n/b/2.jpg\n");
}

// A fault at every write SQLite makes during a settings save: the preview is deleted exactly
// when the save reports success, and a failed save leaves the old row.
TEST(PhotoFaults, PreviewGoesOnlyWithACommittedSave) {
  TempFolder dir;
  std::int64_t id = 0;
  {
    // The catalogue is created without injected faults and closed at the end of this block; each
    // round below then opens it again through the fault layer.
    auto catalog = open_or_create_catalog(dir.path());
    ASSERT_TRUE(catalog);
    NewPhoto p;
    p.path = "/pictures/v.jpg";
    p.keywords = {"a", "b", "c"};
    id = *insert_photo(*catalog, p);
  }
  FaultVfs& vfs = FaultVfs::instance();
  int failed_saves = 0;
  int n = 1;
  // Round n makes the n-th file call of the save fail. The loop ends at the first n the save does
  // not reach, by which time each earlier call has had its turn.
  for (;; ++n) {
    SCOPED_TRACE(n);
    CatalogOptions options;
    options.connection.vfs = FaultVfs::name;
    auto catalog = open_catalog(dir.path(), options);
    ASSERT_TRUE(catalog) << catalog.error().message();
    // Read again in each round, since a save that succeeded in spite of its fault has changed the
    // row for the rounds after it.
    auto before = read_photo(*catalog, id);
    ASSERT_TRUE(before);
    // The preview is written and recorded anew in each round, because a successful save deletes
    // it.
    ASSERT_TRUE(write_preview(dir.path(), id, key_a, bytes_of("jpeg")));
    ASSERT_TRUE(
        *set_thumb_if_unchanged(*catalog, id, key_a, settings::settings_to_json(before->settings)));
    PhotoEdits edits = *load_photo(*catalog, id);
    // The step makes the settings differ from the stored ones each time, so each save has a
    // preview to give up. 0.25 has an exact binary form, which suits the exact comparisons below.
    edits.settings.exposure = before->settings.exposure + 0.25f;
    edits.keywords.push_back("d" + std::to_string(n));
    // Armed just before the save and disarmed right after it, so opening the catalogue and
    // recording the preview are not counted. Only one call fails, which leaves the save able to
    // roll back.
    vfs.arm(VfsCall::Any, n, /*persistent=*/false, "catalog.sqlite");
    auto saved = save_photo(*catalog, id, edits);
    const bool fired = vfs.disarm();
    if (!saved) ++failed_saves;
    const bool file_left = fs::exists(preview_path(dir.path(), id, key_a));
    EXPECT_EQ(file_left, !saved) << (saved ? "saved" : saved.error().message());
    // A second connection, opened without the fault layer, shows what was really committed rather
    // than what the first one still holds in memory.
    auto after = open_catalog(dir.path());
    ASSERT_TRUE(after);
    auto photo = read_photo(*after, id);
    ASSERT_TRUE(photo);
    if (saved) {
      EXPECT_EQ(photo->settings.exposure, edits.settings.exposure);
      EXPECT_EQ(photo->thumb, "");
    } else {
      EXPECT_EQ(photo->settings.exposure, before->settings.exposure);
      EXPECT_EQ(photo->keywords, before->keywords);
      EXPECT_EQ(photo->thumb, key_a);
    }
    if (!fired) break;
    // Keeps the loop from running on for ever if the faults never stop firing; a save is expected
    // to need fewer than 200 calls.
    ASSERT_LT(n, 200);
  }
  // Faults hit the commit itself, and a save with no fault at all went through.
  EXPECT_GT(failed_saves, 0);
  // There were n rounds, so fewer failures than rounds means that at least one save succeeded.
  EXPECT_GT(n, failed_saves);
}

TEST_F(Photos, KeywordsMergeByLetterCaseAndAreCleaned) {
  const std::int64_t first = insert("/k/1.jpg");
  const std::int64_t second = insert("/k/2.jpg");
  // Keywords are written here inside a caller's transaction and below without one; both must work.
  ASSERT_TRUE(sql::with_transaction(db(), [&] {
    // Of the six names two remain. The three spellings of Sunset merge into the first one given,
    // the control characters and the blanks clean to nothing, and the 150 letters are cut to 100.
    return write_keywords(catalog(), first,
                          std::vector<std::string>{"Sunset", " sunset ", "SUNSET\t", "\x01\x02",
                                                   "  ", std::string(150, 'x')});
  }));
  // "sunSET" finds the keyword the first photo made and links to it, keeping the spelling
  // "Sunset". The literal is split after \x7f because the b that follows would be read as another
  // hex digit.
  ASSERT_TRUE(write_keywords(catalog(), second,
                             std::vector<std::string>{"sunSET",
                                                      "a\x7f"
                                                      "b"}));
  EXPECT_EQ(all_keywords(), (std::vector<std::string>{"Sunset", std::string(100, 'x'), "ab"}));
  EXPECT_EQ(read_photo(catalog(), first)->keywords,
            (std::vector<std::string>{"Sunset", std::string(100, 'x')}));
  EXPECT_EQ(read_photo(catalog(), second)->keywords, (std::vector<std::string>{"ab", "Sunset"}));
  // Two links for each of the two photos, although they point at just three keywords.
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM photo_keywords"), 4);

  // Names travel inside one JSON text: quotes and backslashes are plain characters.
  const std::int64_t third = insert("/k/3.jpg");
  ASSERT_TRUE(write_keywords(catalog(), third,
                             std::vector<std::string>{"say \"hi\"", "back\\slash",
                                                      "\xc3\x9c"
                                                      "ber"}));
  EXPECT_EQ(read_photo(catalog(), third)->keywords,
            (std::vector<std::string>{"back\\slash", "say \"hi\"",
                                      "\xc3\x9c"
                                      "ber"}));

  // Writing again replaces the links.
  ASSERT_TRUE(write_keywords(catalog(), first, std::vector<std::string>{"ab"}));
  EXPECT_EQ(read_photo(catalog(), first)->keywords, std::vector<std::string>{"ab"});
}

// A photo's names come in SQLite's own letter-case order, which folds only A to Z, and to
// lower case: '[', '_' and '`' fall between the upper and the lower case letters, a name
// comes before the longer names it leads, and other bytes stay as they are.
TEST_F(Photos, KeywordsReadInTheCataloguesLetterCaseOrder) {
  const std::int64_t id = insert("/k/order.jpg");
  ASSERT_TRUE(
      write_keywords(catalog(), id,
                     std::vector<std::string>{"Zed", "_under", "alpha", "[x", "Beta", "~tilde",
                                              "\xc3\xa9t\xc3\xa9", "abc", "Ab", "`tick", "9"}));
  // By byte value '[' is 0x5B, '_' 0x5F and '`' 0x60, all below 'a' at 0x61, while '~' at 0x7E
  // lies above 'z'. Folding to upper case instead would put the first three after the letters.
  const std::vector<std::string> expected = {
      "9",   "[x",     "_under",           "`tick", "Ab", "abc", "alpha", "Beta",
      "Zed", "~tilde", "\xc3\xa9t\xc3\xa9"};
  EXPECT_EQ(read_photo(catalog(), id)->keywords, expected);
  // The same order as the catalogue's collation gives.
  std::vector<std::string> collated;
  // No other photo in this catalogue has keywords, so the whole table holds exactly the names of
  // this one.
  auto s = db().prepare("SELECT name FROM keywords ORDER BY name COLLATE NOCASE");
  while (s && s->step().value_or(false)) collated.push_back(*s->column_text(0));
  EXPECT_EQ(collated, expected);
}

TEST_F(Photos, KeywordsStopAtAThousandCountingDuplicates) {
  const std::int64_t id = insert("/k/many.jpg");
  std::vector<std::string> distinct;
  for (int i = 0; i < 1005; ++i) distinct.push_back(std::string("k").append(std::to_string(i)));
  ASSERT_TRUE(write_keywords(catalog(), id, distinct));
  // The names run from k0 to k1004, so k999 is the thousandth and last kept, and the five after it
  // never become keywords.
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM photo_keywords"), 1000);
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM keywords WHERE name = 'k999'"), 1);
  EXPECT_EQ(query_int(db(), "SELECT COUNT(*) FROM keywords WHERE name = 'k1000'"), 0);

  // 999 copies of one keyword, then two more: the first of them is the thousandth. Dropped
  // (empty) keywords do not count.
  std::vector<std::string> repeated(999, "same");
  // The blanks go in front so that counting them would show: 5 blanks and 995 copies would already
  // make a thousand, and "last" would be left out.
  repeated.insert(repeated.begin(), 5, " ");
  repeated.push_back("last");
  repeated.push_back("dropped");
  ASSERT_TRUE(write_keywords(catalog(), id, repeated));
  EXPECT_EQ(read_photo(catalog(), id)->keywords, (std::vector<std::string>{"last", "same"}));
}

TEST(CleanKeyword, Table) {
  struct Case {
    const char* input;
    std::optional<std::string> expected;
  };
  // Blanks are trimmed from the ends, while control characters go wherever they stand, which is
  // why the inner tab vanishes without leaving a space. Text with nothing left gives no keyword at
  // all, and an invalid byte becomes the replacement character.
  const Case cases[] = {
      {"  beach ", "beach"},
      {"\xe2\x80\x83"
       "beach\xc2\xa0",
       "beach"},  // em space, no-break space
      {"tab\tinside", "tabinside"},
      {"\x01\x1f\x7f", std::nullopt},
      {"\xc2\x85", std::nullopt},  // U+0085 is both white space and a control character
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"a\xc2\x9f"
       "b",
       "ab"},
      {"\xff", "\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(clean_keyword(c.input), c.expected);
  }
  // The limit counts characters, and the text is trimmed again after the cut.
  std::string accented;
  for (int i = 0; i < 120; ++i) accented += "\xc3\xa9";
  // 100 characters of two bytes each are the first 200 bytes.
  EXPECT_EQ(clean_keyword(accented), accented.substr(0, 200));
  // The first 100 characters are the 99 letters and one blank; the trim after the cut removes that
  // blank.
  EXPECT_EQ(clean_keyword(std::string(99, 'a') + "  b"), std::string(99, 'a'));
  // The first trim comes before control characters go, so a blank behind one stays inside
  // the 100 kept characters.
  EXPECT_EQ(clean_keyword("\x01 " + std::string(100, 'a')), std::string(99, 'a'));
}

TEST_F(Photos, FindByHashIgnoresRemovedPhotosAndCopies) {
  // Both photos with the hash "h1" are ruled out, one as removed and one as a copy, so a lookup
  // that missed either rule would return an id.
  const std::int64_t removed = insert("/h/removed.jpg", "h1");
  const std::int64_t original = insert("/h/original.jpg", "h2");
  const std::int64_t copy = insert("/h/copy.jpg", "h1");
  ASSERT_TRUE(set_removed(catalog(), std::vector<std::int64_t>{removed}, true));
  auto s = db().prepare("UPDATE photos SET copy_of = ?2, copy_name = 'Copy 1' WHERE id = ?1");
  ASSERT_TRUE(s->bind(1, copy).bind(2, original).execute());

  // The outer result says whether the query ran and the inner one whether a photo matched; finding
  // none is not an error.
  EXPECT_EQ(*find_photo_by_hash(catalog(), "h1"), std::nullopt);
  EXPECT_EQ(*find_photo_by_hash(catalog(), "h2"), original);
  EXPECT_EQ(*find_photo_by_hash(catalog(), "h3"), std::nullopt);
  auto copy_photo = read_photo(catalog(), copy);
  EXPECT_EQ(copy_photo->copy_of, original);
  EXPECT_EQ(copy_photo->copy_name, "Copy 1");

  // Put back, the removed photo counts again.
  ASSERT_TRUE(set_removed(catalog(), std::vector<std::int64_t>{removed}, false));
  EXPECT_EQ(*find_photo_by_hash(catalog(), "h1"), removed);
}

TEST_F(Photos, SetRemovedSkipsMissingIdsAndStopsAtTheFirstFailure) {
  const std::int64_t a = insert("/r/a.jpg");
  const std::int64_t b = insert("/r/b.jpg");
  const std::int64_t c = insert("/r/c.jpg");
  // There is no photo 999. It is passed over, and b after it is still marked.
  ASSERT_TRUE(set_removed(catalog(), std::vector<std::int64_t>{a, 999, b}, true));
  EXPECT_EQ(int_of("SELECT removed FROM photos WHERE id = ?1", a), 1);
  EXPECT_EQ(int_of("SELECT removed FROM photos WHERE id = ?1", b), 1);
  EXPECT_EQ(int_of("SELECT removed FROM photos WHERE id = ?1", c), 0);

  ASSERT_TRUE(db().execute_batch(
      "CREATE TEMP TRIGGER fail BEFORE UPDATE OF removed ON photos WHEN NEW.path = '/r/b.jpg' "
      "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
  auto undone = set_removed(catalog(), std::vector<std::int64_t>{a, b, c}, false);
  ASSERT_FALSE(undone);
  EXPECT_EQ(undone.error().kind, CatalogErrorKind::Sqlite);
  // The photos are changed one after another in the order given, and a failure does not undo those
  // before it: a is already put back, while b, where the trigger fired, is still removed.
  EXPECT_EQ(int_of("SELECT removed FROM photos WHERE id = ?1", a), 0);
  EXPECT_EQ(int_of("SELECT removed FROM photos WHERE id = ?1", b), 1);
  EXPECT_EQ(int_of("SELECT removed FROM photos WHERE id = ?1", c), 0);
}

}  // namespace
}  // namespace photo_app::catalog
