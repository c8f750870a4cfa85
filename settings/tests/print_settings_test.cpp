// The print settings record under "print": its written form and what the reader accepts.
#include "settings/documents/print_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "base/json/reader.h"
#include "base/json/write.h"

namespace settings {
namespace {

using base::json::ErrorKind;

// The record written as the only member of an object.
std::string written(const PrintSettings& print) {
  // write_print_settings writes the key "print" as well as the record, so it needs an object
  // already open around it.
  std::string text;
  base::json::Writer w(text, base::json::Layout::Pretty);
  w.begin_object();
  write_print_settings(print, w);
  w.end_object();
  return text;
}

TEST(PrintSettingsJson, WritesEveryKeyInOrderWithTheShortestMargin) {
  PrintSettings p;
  p.paper = Paper::Letter;
  p.per_page = 4;
  p.margin_mm = 12.5;
  p.fill = true;
  EXPECT_EQ(written(p),
            "{\n  \"print\": {\n    \"paper\": \"letter\",\n    \"per_page\": 4,\n"
            "    \"margin_mm\": 12.5,\n    \"fill\": true,\n    \"names\": false\n  }\n}");

  struct Case {
    double margin;
    const char* text;
  };
  // 10 keeps its ".0" and 0.1 prints without extra digits; the comma in the searched text proves
  // that the number ends there. NaN and infinity have no JSON form and come out as 10.0, which the
  // reader accepts, whereas it refuses null.
  for (const Case& c : {Case{10, "\"margin_mm\": 10.0,"}, Case{0.1, "\"margin_mm\": 0.1,"},
                        Case{std::numeric_limits<double>::quiet_NaN(), "\"margin_mm\": 10.0,"},
                        Case{-std::numeric_limits<double>::infinity(), "\"margin_mm\": 10.0,"}}) {
    PrintSettings q;
    q.margin_mm = c.margin;
    EXPECT_NE(written(q).find(c.text), std::string::npos) << c.margin << "\n" << written(q);
  }
}

TEST(PrintSettingsJson, ReadsObjectsAndArraysAndRefusesWhatItDoesNotKnow) {
  struct Case {
    const char* json;
    std::optional<PrintSettings> want;  // none: unreadable
    // Rows that name no kind expect InvalidType; for rows with a wanted record the kind is not
    // looked at.
    ErrorKind error = ErrorKind::InvalidType;
  };
  const PrintSettings defaults;
  // Changes a default record, so a row also shows that the fields it does not name keep their
  // defaults.
  auto with = [](auto change) {
    PrintSettings p;
    change(p);
    return p;
  };
  // Arrays give the fields in the order the writer uses: paper, per_page, margin_mm, fill, names.
  // A short array leaves the rest at their defaults and a sixth element is refused. per_page takes
  // whole numbers up to 255 but not 2.0, while margin_mm takes 12 and keeps -35 unclamped.
  const Case cases[] = {
      {"{}", defaults},
      {"{\"paper\": \"letter\"}", with([](auto& p) { p.paper = Paper::Letter; })},
      {"{\"paper\": {\"letter\": null}}", with([](auto& p) { p.paper = Paper::Letter; })},
      {"{\"paper\": \"A4\"}", std::nullopt, ErrorKind::UnknownVariant},
      {"{\"per_page\": 3}", with([](auto& p) { p.per_page = 3; })},
      {"{\"per_page\": 256}", std::nullopt, ErrorKind::InvalidValue},
      {"{\"per_page\": 2.0}", std::nullopt},
      {"{\"margin_mm\": 12}", with([](auto& p) { p.margin_mm = 12.0; })},
      {"{\"margin_mm\": -3.5e1}", with([](auto& p) { p.margin_mm = -35.0; })},
      {"{\"margin_mm\": null}", std::nullopt},
      {"{\"fill\": 1}", std::nullopt},
      {"{\"names\": true, \"other\": [1, {\"x\": 2}]}", with([](auto& p) { p.names = true; })},
      {"{\"fill\": true, \"fill\": false}", std::nullopt, ErrorKind::DuplicateMember},
      {"[\"letter\", 2]", with([](auto& p) {
         p.paper = Paper::Letter;
         p.per_page = 2;
       })},
      {"[\"a4\", 1, 10, false, false, 0]", std::nullopt, ErrorKind::TrailingCharacters},
      {"\"a4\"", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    base::json::Reader r(c.json);
    auto read = read_print_settings(r);
    if (c.want) {
      // Stops the test on a failed read, since *read below needs a value.
      ASSERT_TRUE(read) << c.json << ": " << read.error().message();
      EXPECT_EQ(*read, *c.want) << c.json;
    } else {
      ASSERT_FALSE(read) << c.json;
      EXPECT_EQ(read.error().kind, c.error) << c.json << ": " << read.error().message();
    }
  }
}

TEST(PrintSettingsJson, WrittenRecordReadsBackEqual) {
  PrintSettings p;
  p.paper = Paper::Letter;
  p.per_page = 255;
  // The double just above 0.3. It needs all 17 digits: a shorter text would read back as 0.3.
  p.margin_mm = 0.30000000000000004;
  p.names = true;
  const std::string text = written(p);
  base::json::Reader r(text);
  // read_print_settings starts at the value, so the brace and the key that written() put before it
  // are consumed here.
  ASSERT_TRUE(r.next());  // {
  ASSERT_TRUE(r.next());  // "print"
  auto back = read_print_settings(r);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(*back, p);
}

}  // namespace
}  // namespace settings
