#include "settings/load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/parse.h"
#include "base/json/write.h"
#include "base/tests/allocation_peak.h"
#include "settings/log.h"
#include "settings/read_json.h"
#include "settings/sanitize.h"
#include "settings/tests/sample_settings.h"
#include "settings/write_json.h"

namespace settings {
namespace {

using base::json::Object;
using base::json::Value;

// The set-aside object a load left in `unread`, as compact text ("" when there is none).
std::string aside_text(const Settings& s) {
  const Value* v = s.unread.find("unread");
  return v != nullptr ? base::json::write_compact(*v) : std::string();
}

std::vector<std::string> unread_keys(const Settings& s) {
  std::vector<std::string> keys;
  for (const base::json::Member& m : s.unread) keys.push_back(m.key);
  return keys;
}

Object object_of(const std::string& text) {
  auto v = base::json::parse(text);
  EXPECT_TRUE(v && v->is_object()) << text;
  return v && v->is_object() ? v->as_object() : Object{};
}

void replace_once(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << text;
  text.replace(at, from.size(), to);
}

std::string mask_text(int id) {
  return R"({"id":)" + std::to_string(id) +
         R"(,"area":{"kind":"linear","x0":0.0,"y0":0.0,"x1":1.0,"y1":1.0}})";
}

// A radial area without its radii and feather: not a readable mask.
std::string bad_mask_text(int id) {
  return R"({"id":)" + std::to_string(id) + R"(,"area":{"kind":"radial","cx":0.5,"cy":0.5}})";
}

std::string masks_text(int first, int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    if (i) out += ',';
    out += mask_text(first + i);
  }
  return out + "]";
}

std::vector<std::uint32_t> mask_ids(const Settings& s) {
  std::vector<std::uint32_t> ids;
  for (const Mask& m : s.masks) ids.push_back(m.id);
  return ids;
}

TEST(ParseSettings, AnythingButAReadableObjectGivesDefaults) {
  const std::string deep = "{\"a\":" + std::string(127, '[') + std::string(127, ']') + "}";
  const std::string deep_lenient =
      "{\"exposure\":\"x\",\"a\":" + std::string(127, '[') + std::string(127, ']') + "}";
  const std::vector<std::string> texts = {"",
                                          " \t\r\n",
                                          "null",
                                          "1",
                                          "\"{}\"",
                                          "[]",
                                          "[{}]",
                                          "true",
                                          "\xef\xbb\xbf",
                                          "\xef\xbb\xbf[]",
                                          "\xef\xbb\xbf\xef\xbb\xbf{}",
                                          "{} x",
                                          R"({"exposure":1.5} {"contrast":2})",
                                          R"({"exposure":1.5)",
                                          R"({"exposure":1.5,"contrast":)",
                                          "\xc2\xa0{}",
                                          deep,
                                          deep_lenient};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    const Settings s = parse_settings(t);
    EXPECT_EQ(s, default_settings());
    EXPECT_TRUE(s.unread.empty());
  }
  EXPECT_EQ(settings_from_value(Value(base::json::Array{})), default_settings());
  EXPECT_EQ(settings_from_value(Value("text")), default_settings());
}

TEST(ParseSettings, ReadableObjectsTakeTheTypedRead) {
  EXPECT_EQ(parse_settings(" {} \n"), default_settings());
  // Unknown keys only, as a newer version writes them: kept in order, nothing set aside.
  const Settings newer = parse_settings(R"({"zeta":1,"contrast":5,"alpha":{"b":[1,2.5]}})");
  EXPECT_EQ(newer.contrast, 5.0f);
  EXPECT_EQ(unread_keys(newer), (std::vector<std::string>{"zeta", "alpha"}));
  // The result is sanitized.
  EXPECT_EQ(parse_settings(R"({"exposure":9,"temperature":-300})").exposure, 5.0f);
  EXPECT_EQ(parse_settings(R"({"exposure":9,"temperature":-300})").temperature, -100.0f);
  EXPECT_EQ(parse_settings(R"({"exposure":9,"tint":"x"})").exposure, 5.0f);
}

TEST(ParseSettings, StoredValuesRoundTrip) {
  testing::SampleMaker make(11, testing::SampleMaker::Numbers::Finite);
  for (int i = 0; i < 20; ++i) {
    const Settings s = sanitized_copy(make.settings(i % 4, i % 3));
    EXPECT_EQ(parse_settings(settings_to_json(s)), s) << i;
    EXPECT_EQ(load_settings_object(settings_to_value(s)), s) << i;
  }
}

// Set aside on the first load, written back by a save, kept by the next load, restored once
// it reads, and gone from the document after that.
TEST(LenientLoad, SetAsideLifeCycle) {
  const Settings first = parse_settings(R"({"exposure":"high","contrast":20})");
  EXPECT_EQ(first.contrast, 20.0f);
  EXPECT_EQ(first.exposure, 0.0f);
  EXPECT_EQ(unread_keys(first), std::vector<std::string>{"unread"});
  EXPECT_EQ(aside_text(first), R"({"exposure":"high"})");

  const std::string saved = settings_to_json(first);
  EXPECT_TRUE(saved.ends_with(R"(,"unread":{"exposure":"high"}})")) << saved;
  const Settings again = parse_settings(saved);
  EXPECT_EQ(again, first);
  EXPECT_EQ(settings_to_json(again), saved);

  // A later reader that understands the value: the document still holds exposure 0.0.
  std::string readable = saved;
  replace_once(readable, R"("exposure":"high")", R"("exposure":1.5)");
  const Settings restored = parse_settings(readable);
  EXPECT_EQ(restored.exposure, 1.5f);
  EXPECT_EQ(restored.contrast, 20.0f);
  EXPECT_TRUE(restored.unread.empty());

  const std::string resaved = settings_to_json(restored);
  EXPECT_EQ(resaved.find("unread"), std::string::npos) << resaved;
  EXPECT_EQ(parse_settings(resaved), restored);
}

TEST(LenientLoad, RestoringASetAsideValue) {
  struct Case {
    const char* name;
    std::string text;
    float exposure;
    std::string aside;
  };
  const std::vector<Case> cases = {
      {"document at the default", R"({"exposure":0.0,"unread":{"exposure":1.5}})", 1.5f, ""},
      {"document lacks the key", R"({"unread":{"exposure":1.5}})", 1.5f, ""},
      {"integer zero is the document's own", R"({"exposure":0,"unread":{"exposure":1.5}})", 0.0f,
       ""},
      {"document's own value wins", R"({"exposure":1.0,"unread":{"exposure":1.5}})", 1.0f, ""},
      {"still unreadable", R"({"exposure":0.0,"unread":{"exposure":"x"}})", 0.0f,
       R"({"exposure":"x"})"},
      {"unreadable document value", R"({"exposure":"x","unread":{"exposure":1.5}})", 1.5f,
       R"({"exposure":"x"})"},
      {"null document value", R"({"exposure":null,"unread":{"exposure":1.5}})", 1.5f,
       R"({"exposure":null})"},
      {"both unreadable: the document's kept", R"({"exposure":"new","unread":{"exposure":"old"}})",
       0.0f, R"({"exposure":"new"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Settings s = parse_settings(c.text);
    EXPECT_EQ(s.exposure, c.exposure);
    EXPECT_EQ(aside_text(s), c.aside);
    // The same object handed over as a tree loads the same way.
    EXPECT_EQ(load_settings_object(object_of(c.text)), s);
  }
}

// A document value that cannot be read must not push out a readable set-aside value.
TEST(LenientLoad, UnreadableValueNeverDisplacesAReadableSetAsideOne) {
  const Settings s = parse_settings(R"({"exposure":"x","contrast":3,"unread":{"exposure":1.5}})");
  EXPECT_EQ(s.exposure, 1.5f);
  EXPECT_EQ(s.contrast, 3.0f);
  EXPECT_EQ(aside_text(s), R"({"exposure":"x"})");
  // Stable from then on: both values survive every save and load.
  const std::string saved = settings_to_json(s);
  EXPECT_EQ(parse_settings(saved), s);
  EXPECT_EQ(settings_to_json(parse_settings(saved)), saved);

  // The same for a whole list: the document's "masks" is no list.
  const Settings lists =
      parse_settings(R"({"masks":{"not":"a list"},"unread":{"masks":[)" + mask_text(7) + "]}}");
  EXPECT_EQ(mask_ids(lists), std::vector<std::uint32_t>{7});
  EXPECT_EQ(aside_text(lists), R"({"masks":{"not":"a list"}})");
  EXPECT_EQ(parse_settings(settings_to_json(lists)), lists);

  // Set-aside elements that read are restored even when others among them still fail.
  const Settings partly = parse_settings(R"({"masks":{"not":"a list"},"unread":{"masks":[)" +
                                         mask_text(7) + "," + bad_mask_text(8) + "]}}");
  EXPECT_EQ(mask_ids(partly), std::vector<std::uint32_t>{7});
  EXPECT_EQ(aside_text(partly), R"({"masks":{"not":"a list"}})");
}

TEST(LenientLoad, ThreeMasksWithABadSecondOne) {
  const std::string text = R"({"masks":[)" + mask_text(1) + "," + bad_mask_text(2) + "," +
                           mask_text(3) + R"(],"spots":[{"x":0.25},{"mode":"blur"}]})";
  const Settings s = parse_settings(text);
  EXPECT_EQ(mask_ids(s), (std::vector<std::uint32_t>{1, 3}));
  ASSERT_EQ(s.spots.size(), 1u);
  EXPECT_EQ(s.spots[0].x, 0.25f);
  EXPECT_EQ(aside_text(s), R"({"masks":[)" + bad_mask_text(2) + R"(],"spots":[{"mode":"blur"}]})");

  const std::string saved = settings_to_json(s);
  const Settings again = parse_settings(saved);
  EXPECT_EQ(again, s);

  // Once the second mask reads, it comes back after the document's masks.
  std::string readable = saved;
  replace_once(readable, R"({"kind":"radial","cx":0.5,"cy":0.5})",
               R"({"kind":"radial","cx":0.5,"cy":0.5,"rx":0.1,"ry":0.1,"feather":20})");
  const Settings restored = parse_settings(readable);
  EXPECT_EQ(mask_ids(restored), (std::vector<std::uint32_t>{1, 3, 2}));
  EXPECT_EQ(aside_text(restored), R"({"spots":[{"mode":"blur"}]})");
  // Members a mask lacks take the mask defaults, not the document's.
  EXPECT_EQ(restored.masks[2].amount, 100.0f);
  EXPECT_TRUE(restored.masks[2].visible);
}

TEST(LenientLoad, WholeValuesSetAside) {
  struct Case {
    const char* name;
    std::string text;
    std::string aside;
  };
  const std::vector<Case> cases = {
      {"masks as an object", R"({"masks":{"id":1},"contrast":4})", R"({"masks":{"id":1}})"},
      {"curve with a bad member", R"({"curve":{"highlights":30,"rgb":5},"contrast":4})",
       R"({"curve":{"highlights":30,"rgb":5}})"},
      {"null slider", R"({"exposure":null,"contrast":4})", R"({"exposure":null})"},
      {"unknown white balance", R"({"white_balance":"moonlight","contrast":4})",
       R"({"white_balance":"moonlight"})"},
      {"bad turns", R"({"orientation":{"turns":1.0},"contrast":4})",
       R"({"orientation":{"turns":1.0}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Settings s = parse_settings(c.text);
    Settings expected;
    expected.contrast = 4;
    expected.unread.insert("unread", *base::json::parse(c.aside));
    EXPECT_EQ(s, expected);
    EXPECT_EQ(aside_text(s), c.aside);
  }
}

// Removing a key moves the document's last key into its place; keys coming back from the
// set-aside object go to the end; the set-aside object is last.
TEST(LenientLoad, MemberOrder) {
  EXPECT_EQ(unread_keys(parse_settings(R"({"a":1,"exposure":"bad","b":2,"c":3})")),
            (std::vector<std::string>{"a", "c", "b", "unread"}));
  const Settings dissolved =
      parse_settings(R"({"a":1,"unread":{"q":7,"exposure":"x"},"b":2,"c":3})");
  EXPECT_EQ(unread_keys(dissolved), (std::vector<std::string>{"a", "c", "b", "q", "unread"}));
  EXPECT_EQ(aside_text(dissolved), R"({"exposure":"x"})");

  // A key given twice keeps its first place and its last value, on either path.
  const Settings fast = parse_settings(R"({"zz":1,"yy":2,"zz":3})");
  EXPECT_EQ(unread_keys(fast), (std::vector<std::string>{"zz", "yy"}));
  EXPECT_EQ(*fast.unread.find("zz"), Value(std::uint64_t{3}));
  const Settings lenient = parse_settings(R"({"zz":1,"contrast":1,"yy":2,"zz":3,"contrast":2})");
  EXPECT_EQ(lenient.contrast, 2.0f);
  EXPECT_EQ(unread_keys(lenient), (std::vector<std::string>{"zz", "yy"}));
  EXPECT_EQ(*lenient.unread.find("zz"), Value(std::uint64_t{3}));
}

TEST(LenientLoad, BrokenSetAsideObjectsAreDropped) {
  for (const std::string text : {R"({"contrast":3,"unread":5})", R"({"contrast":3,"unread":{}})",
                                 R"({"contrast":3,"unread":[{"exposure":1.5}]})"}) {
    SCOPED_TRACE(text);
    const Settings s = parse_settings(text);
    EXPECT_EQ(s.contrast, 3.0f);
    EXPECT_TRUE(s.unread.empty());
  }
}

// A readable mask that the list has no room for is kept aside rather than cut.
TEST(LenientLoad, RestoredMasksBeyondTheLimitStayAside) {
  const std::string full = R"({"masks":)" + masks_text(1, max_masks) + R"(,"unread":{"masks":[)" +
                           mask_text(100) + "]}}";
  const Settings s = parse_settings(full);
  ASSERT_EQ(s.masks.size(), max_masks);
  EXPECT_EQ(s.masks.back().id, max_masks);
  EXPECT_EQ(aside_text(s), R"({"masks":[)" + mask_text(100) + "]}");
  EXPECT_EQ(parse_settings(settings_to_json(s)), s);

  // With one mask removed there is room again.
  const std::string room = R"({"masks":)" + masks_text(1, max_masks - 1) +
                           R"(,"unread":{"masks":[)" + mask_text(100) + "]}}";
  const Settings restored = parse_settings(room);
  ASSERT_EQ(restored.masks.size(), max_masks);
  EXPECT_EQ(restored.masks.back().id, 100u);
  EXPECT_TRUE(restored.unread.empty());
}

// Set aside, a value sits one level deeper: one that would pass the nesting limit there is
// dropped rather than make the whole document unreadable.
TEST(LenientLoad, TooDeepToSetAside) {
  const auto nested = [](int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
  };
  const Settings dropped = parse_settings(R"({"contrast":4,"exposure":)" + nested(126) + "}");
  EXPECT_EQ(dropped.contrast, 4.0f);
  EXPECT_TRUE(dropped.unread.empty());

  const Settings kept = parse_settings(R"({"contrast":4,"exposure":)" + nested(125) + "}");
  EXPECT_EQ(kept.contrast, 4.0f);
  EXPECT_EQ(aside_text(kept), R"({"exposure":)" + nested(125) + "}");
  EXPECT_EQ(parse_settings(settings_to_json(kept)), kept);

  const Settings element = parse_settings(R"({"contrast":4,"masks":[)" + mask_text(1) + "," +
                                          nested(125) + "," + nested(124) + "]}");
  EXPECT_EQ(mask_ids(element), std::vector<std::uint32_t>{1});
  EXPECT_EQ(aside_text(element), R"({"masks":[)" + nested(124) + "]}");
  EXPECT_EQ(parse_settings(settings_to_json(element)), element);
}

// A key "unread" inside the set-aside object would pass for the set-aside object itself at
// the top level; it stays aside instead, and nothing in it is taken for set-aside values.
TEST(LenientLoad, SetAsideObjectInsideTheSetAsideObject) {
  const Settings s =
      parse_settings(R"({"exposure":"bad","unread":{"unread":{"contrast":5},"tint":2}})");
  EXPECT_EQ(s.contrast, 0.0f);
  EXPECT_EQ(s.tint, 2.0f);
  EXPECT_EQ(unread_keys(s), std::vector<std::string>{"unread"});
  EXPECT_EQ(aside_text(s), R"({"unread":{"contrast":5},"exposure":"bad"})");
  const Settings again = parse_settings(settings_to_json(s));
  EXPECT_EQ(again, s);
}

// A document another program saved with a byte-order mark, or one holding a value no double
// or no UTF-8 string can hold, keeps everything else. A number beyond the double range reads
// as null, so it is set aside where a number belongs; an ill-formed string reads as its
// repaired text. Either way the load is the same after a save.
TEST(LenientLoad, OneUnrepresentableValueCostsOnlyItsMember) {
  Settings edited = default_settings();
  edited.contrast = 12;
  Mask mask;
  mask.id = 7;
  mask.name = "sky";
  mask.adjust.exposure = -0.5f;
  edited.masks.push_back(mask);
  Spot spot;
  spot.x = 0.25f;
  edited.spots.push_back(spot);
  edited = sanitized_copy(edited);
  const std::string saved = settings_to_json(edited);
  ASSERT_TRUE(saved.ends_with("}"));
  const std::string future = saved.substr(0, saved.size() - 1) + R"(,"future":1e400})";

  for (const std::string& text : {future, "\xef\xbb\xbf" + future}) {
    const Settings s = parse_settings(text);
    EXPECT_EQ(s.masks, edited.masks);
    EXPECT_EQ(s.spots, edited.spots);
    EXPECT_EQ(s.contrast, 12.0f);
    EXPECT_EQ(base::json::write_compact(Value(s.unread)), R"({"future":null})");
    EXPECT_EQ(parse_settings(settings_to_json(s)), s);
  }
  EXPECT_EQ(parse_settings("\xef\xbb\xbf" + saved), edited);  // the typed read, after the mark

  struct Case {
    const char* name;
    std::string text;
    std::string unread;  // the whole unread map, compact
    std::vector<std::uint32_t> masks;
  };
  const std::vector<Case> cases = {
      {"a number field",
       R"({"contrast":20,"exposure":-1e400})",
       R"({"unread":{"exposure":null}})",
       {}},
      {"inside a record",
       R"({"contrast":20,"curve":{"lights":5,"darks":1e999}})",
       R"({"unread":{"curve":{"lights":5,"darks":null}}})",
       {}},
      {"a mask's name",
       R"({"contrast":20,"masks":[)" + mask_text(1) + R"(,{"id":2,"name":1e400},)" + mask_text(3) +
           "]}",
       R"({"unread":{"masks":[{"id":2,"name":null}]}})",
       {1, 3}},
      {"in the old set-aside object",
       R"({"contrast":20,"unread":{"exposure":1e400,"tint":3}})",
       R"({"unread":{"exposure":null}})",
       {}},
      {"an unknown string",
       "{\"contrast\":20,\"note\":\"caf\xe9\"}",
       "{\"note\":\"caf\xef\xbf\xbd\"}",
       {}},
      {"a key", "{\"contrast\":20,\"\xff\":1}", "{\"\xef\xbf\xbd\":1}", {}},
      {"a lone surrogate in a name",
       R"({"contrast":20,"masks":[)" + mask_text(1) + R"(,{"id":2,"name":"\ud800"},)" +
           mask_text(3) + "]}",
       "{}",
       {1, 2, 3}},
      {"an ill-formed name",
       R"({"contrast":20,"masks":[)" + mask_text(1) + ",{\"id\":2,\"name\":\"x\xc0\"}]}",
       "{}",
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Settings s = parse_settings(c.text);
    EXPECT_EQ(s.contrast, 20.0f);
    EXPECT_EQ(s.exposure, 0.0f);
    EXPECT_EQ(base::json::write_compact(Value(s.unread)), c.unread);
    EXPECT_EQ(mask_ids(s), c.masks);
    EXPECT_EQ(parse_settings(settings_to_json(s)), s);
  }
  EXPECT_EQ(parse_settings(R"({"contrast":20,"unread":{"exposure":1e400,"tint":3}})").tint, 3.0f);
  EXPECT_EQ(parse_settings("{\"masks\":[{\"name\":\"x\xc0\"}]}").masks.at(0).name, "x\xef\xbf\xbd");

  // Broken structure still gives the defaults, bad values or not.
  for (const std::string& text :
       {std::string(R"({"exposure":1e400,)"), std::string(R"({"exposure":1e400} x)"),
        std::string("{\"a\":\"\xff"), std::string(R"({"exposure":1e400,"a":[})")}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_settings(text), default_settings());
  }
}

// The unknown members of a document and its set-aside object hold at most max_unread_bytes of
// tree between them; the members past it are dropped and reported, so that a small text of
// many tiny values can no longer make a tree of many times its size. What a load keeps, the
// next load keeps.
TEST(LenientLoad, UnreadMembersAreBounded) {
  const auto zeros = [](int n) {
    std::string out = "[0";
    for (int i = 1; i < n; ++i) out += ",0";
    return out + "]";
  };
  // 400,000 values: an 800 KB text whose tree would take more than 22 MB (and whose reading
  // held twice that at once).
  const std::string many = zeros(400'000);
  std::vector<std::string> reports;
  base::LogSink previous = warnings.set_sink(
      [&](std::string_view, std::string_view message) { reports.emplace_back(message); });
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> unread;
    std::string aside;
  };
  const std::vector<Case> cases = {
      {"typed read", R"({"small":1,"future":)" + many + R"(,"later":2})", {"small", "later"}, ""},
      {"lenient read",
       R"({"tint":"x","small":1,"future":)" + many + R"(,"later":2})",
       {"later", "small", "unread"},  // "tint" left by the removal rule
       R"({"tint":"x"})"},
      {"set aside",
       R"({"small":1,"tint":)" + zeros(200'000) + R"(,"exposure":"x"})",
       {"small", "unread"},
       R"({"exposure":"x"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    Settings s;
    const std::size_t peak = base::testing::peak_allocation([&] { s = parse_settings(c.text); });
    EXPECT_EQ(unread_keys(s), c.unread);
    EXPECT_EQ(aside_text(s), c.aside);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports.front().starts_with("dropped 1 unknown member")) << reports.front();
    if (base::testing::counts_allocations && c.aside != R"({"exposure":"x"})") {
      EXPECT_LT(peak, std::size_t{32} << 20);
    }
  }

  // Near the limit: two large unknown members fit, a third does not; the set-aside value
  // still fits; saving and loading again keeps exactly what the first load kept.
  const std::string a(4u << 20, 'a');
  const std::string b(3u << 20, 'b');
  const std::string c(2u << 20, 'c');
  reports.clear();
  const Settings near = parse_settings(R"({"a":")" + a + R"(","b":")" + b + R"(","c":")" + c +
                                       R"(","exposure":"x"})");
  EXPECT_EQ(unread_keys(near), (std::vector<std::string>{"a", "b", "unread"}));
  EXPECT_EQ(aside_text(near), R"({"exposure":"x"})");
  EXPECT_EQ(reports.size(), 1u);
  reports.clear();
  EXPECT_EQ(parse_settings(settings_to_json(near)), near);
  EXPECT_TRUE(reports.empty());
  warnings.set_sink(std::move(previous));
}

}  // namespace
}  // namespace settings
