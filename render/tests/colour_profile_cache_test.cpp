/*
 * Checks how colour profiles are obtained: the built-in handles, ICC bytes parsed by
 * profile_from_icc, and a system CMYK profile read from disk. The table-driven tests of parsing
 * turn a profile into bytes, parse those bytes and compare the result's description, white or
 * error with the case. Handles, ids and the system CMYK choice are shared by the whole process, so
 * tests that need a fresh state run inside EXPECT_EXIT children, while the others compare ids only
 * with each other.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/tests/temp_folder.h"
#include "render/colour/icc_library.h"
#include "render/colour/profile_cache.h"
#include "render/tests/colour_fixtures.h"

namespace render::colour {
namespace {

using Bytes = std::vector<std::uint8_t>;

// D50 white as XYZ with Y at 1. BuiltInHandles compares it with ==, so a change in the last digit
// here breaks that test.
constexpr std::array<float, 3> kD50 = {0.9642f, 1.0f, 0.8249f};

// Trailing zeros make the file longer and leave the profile's own bytes alone. A size below the
// input's would cut the profile instead.
Bytes padded(Bytes bytes, std::size_t size) {
  bytes.resize(size, 0);
  return bytes;
}

TEST(ProfileCache, BuiltInHandles) {
  struct Case {
    SharedProfile handle;
    ProfileSource source;
    const char* description;
    ColorModel model;
    std::array<float, 3> white;
    bool has_icc;
  };
  const Case cases[] = {
      {srgb_profile(), ProfileSource::Icc, "sRGB", ColorModel::Rgb, kD50, true},
      {display_p3_profile(), ProfileSource::Icc, "Display P3", ColorModel::Rgb, kD50, true},
      {lab_d50_profile(), ProfileSource::Lab, "Lab D50", ColorModel::Lab, kD50, false},
      {generic_cmyk_profile(),
       ProfileSource::GenericCmyk,
       "Generic CMYK",
       ColorModel::Cmyk,
       {0.8448159f, 0.8761833f, 0.7456608f},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(c.handle->source(), c.source);
    EXPECT_EQ(c.handle->description(), c.description);
    EXPECT_EQ(c.handle->model(), c.model);
    EXPECT_EQ(c.handle->white(), c.white);
    // The Lab and generic CMYK handles return null here, so a caller has to test icc_data() before
    // dereferencing it.
    EXPECT_EQ(c.handle->icc_data() != nullptr, c.has_icc);
  }
  // A second call returns the same object, not an equal copy.
  EXPECT_EQ(srgb_profile().get(), cases[0].handle.get());
  EXPECT_NE(srgb_profile()->id(), display_p3_profile()->id());
  // The ICC data of a built-in profile parses back as the same kind of profile.
  auto again = profile_from_icc(*srgb_profile()->icc_data());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ((*again)->description(), "sRGB IEC61966-2.1");
  EXPECT_EQ((*again)->model(), ColorModel::Rgb);
  // Parsing the bytes of a built-in makes a separate profile with its own id: equal content does
  // not share identity.
  EXPECT_NE((*again)->id(), srgb_profile()->id());
}

TEST(ProfileCache, ConcurrentFirstCallersGetOneHandle) {
  using Accessor = SharedProfile (*)();
  for (Accessor accessor :
       {&srgb_profile, &display_p3_profile, &lab_d50_profile, &generic_cmyk_profile}) {
    // Sized before the threads start, so each thread writes its own element without a lock and
    // nothing reallocates. The ids are read only after every join.
    std::vector<std::uint64_t> ids(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < ids.size(); ++t)
      threads.emplace_back([&, t] { ids[t] = accessor()->id(); });
    for (auto& t : threads) t.join();
    for (std::uint64_t id : ids) EXPECT_EQ(id, ids[0]);
  }
}

TEST(ProfileCache, IdsCountFromOneInEveryRun) {
  // A fresh process: the ids of this one depend on what ran before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Ids are handed out on first use: Lab is asked first and gets 1, sRGB gets 2, the parsed copy
  // 3, and asking for Lab again still gives 1. Reordering these calls changes the expected
  // numbers. The verdict travels as the exit code, because the parent sees only how the child
  // ended.
  EXPECT_EXIT(
      {
        const bool first = lab_d50_profile()->id() == 1;
        const bool second = srgb_profile()->id() == 2;
        auto parsed = profile_from_icc(*srgb_profile()->icc_data());
        const bool third = parsed && (*parsed)->id() == 3 && lab_d50_profile()->id() == 1;
        std::exit(first && second && third ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ProfileCache, RefusesWhatItCannotUse) {
  struct Case {
    const char* name;
    Bytes bytes;
    ColourError error;
  };
  Bytes truncated = *srgb_profile()->icc_data();
  // An ICC header alone takes 128 bytes, so 100 bytes do not even hold a whole header.
  truncated.resize(100);
  Bytes link;
  {
    cmsHPROFILE sides[2] = {icc::build_srgb(), icc::build_display_p3()};
    cmsHTRANSFORM t = cmsCreateMultiprofileTransformTHR(
        icc::context(), sides, 2, TYPE_RGB_16, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    // The link is built from the live transform, so the transform is deleted only afterwards, and
    // the two source profiles are closed last.
    link = fixture::save_and_close(cmsTransform2DeviceLink(t, 4.3, 0));
    cmsDeleteTransform(t);
    cmsCloseProfile(sides[0]);
    cmsCloseProfile(sides[1]);
  }
  // The first three inputs cannot be opened as profiles at all. The last two are well-formed ICC
  // data of a kind that cannot be used, and they must give the other error.
  const Case cases[] = {
      {"empty", {}, ColourError::ProfileUnreadable},
      {"not a profile", Bytes(512, 0x41), ColourError::ProfileUnreadable},
      {"truncated", truncated, ColourError::ProfileUnreadable},
      {"Lab space", fixture::save_and_close(cmsCreateLab4ProfileTHR(icc::context(), nullptr)),
       ColourError::UnsupportedProfile},
      {"device link", link, ColourError::UnsupportedProfile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = profile_from_icc(c.bytes);
    // Stops the test here on success, since error() has a meaning only for a failed result.
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), c.error);
  }
  EXPECT_EQ(message(ColourError::UnsupportedProfile), "the colour profile is not supported");
}

TEST(ProfileCache, DescriptionPrefersEnglishAndIsCutAt256Characters) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::wstring>> entries;
    std::string want;
  };
  const std::wstring long_text(300, L'x');
  // U+1F600 as the two UTF-16 units the ICC file holds, and a lone high surrogate.
  const std::wstring emoji = {L'a', wchar_t(0xD83D), wchar_t(0xDE00), L'b', wchar_t(0xD83D)};
  // Any English entry wins, whatever its region or place: en-GB is second in its list. A surrogate
  // pair joins into one character: 0xD83D and 0xDE00 give 0x10000 + 0x3D × 0x400 + 0x200 =
  // 0x1F600, four bytes in UTF-8. A lone surrogate becomes U+FFFD, the bytes EF BF BD. Some
  // expected strings are split in two because a hex escape would swallow a following a or b as
  // another digit.
  const Case cases[] = {
      {"English among others",
       {{"de-DE", L"Deutsch"}, {"en-GB", L"English"}, {"fr-FR", L"Fran\u00e7ais"}},
       "English"},
      {"first when none is English",
       {{"de-DE", L"Deutsch"}, {"fr-FR", L"Fran\u00e7ais"}},
       "Deutsch"},
      {"non-ASCII to UTF-8",
       {{"fr-FR", L"Fran\u00e7ais \u2013 \u00e9t\u00e9"}},
       "Fran\xc3\xa7"
       "ais \xe2\x80\x93 \xc3\xa9t\xc3\xa9"},
      {"surrogates",
       {{"en-US", emoji}},
       "a\xf0\x9f\x98\x80"
       "b\xef\xbf\xbd"},
      {"pair", {{"en-US", emoji.substr(0, 3)}}, "a\xf0\x9f\x98\x80"},
      {"lone", {{"en-US", std::wstring{L'a', wchar_t(0xD83D)}}}, "a\xef\xbf\xbd"},
      {"300 characters", {{"en-US", long_text}}, std::string(256, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmsHPROFILE p = fixture::raised_black_rgb(0.0);
    fixture::write_description(p, c.entries);
    auto r = profile_from_icc(fixture::save_and_close(p));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ((*r)->description(), c.want);
  }
  cmsHPROFILE bare = fixture::raised_black_rgb(0.0);
  // Writing null removes the tag. A profile without a description is still accepted and reports an
  // empty one.
  cmsWriteTag(bare, cmsSigProfileDescriptionTag, nullptr);
  auto r = profile_from_icc(fixture::save_and_close(bare));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ((*r)->description(), "");
}

TEST(ProfileCache, MediaWhiteMustBePlausible) {
  struct Case {
    const char* name;
    std::optional<cmsCIEXYZ> white;  // none: the tag is removed
    std::array<float, 3> want;
  };
  // An implausible white is replaced by D50 as a whole, not clamped: X of 0 also discards its good
  // Y and Z.
  const Case cases[] = {
      {"none", std::nullopt, kD50},
      {"Y of 0.05", cmsCIEXYZ{0.95, 0.05, 1.08}, kD50},
      {"Y above 2", cmsCIEXYZ{0.95, 2.5, 1.08}, kD50},
      {"X of 0", cmsCIEXYZ{0.0, 1.0, 1.08}, kD50},
      {"D65", cmsCIEXYZ{0.9505, 1.0, 1.089}, {0.9505f, 1.0f, 1.089f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmsHPROFILE p = fixture::raised_black_rgb(0.0);
    // A version 2 profile keeps the white it is given.
    cmsSetProfileVersion(p, 2.1);
    if (c.white) {
      ASSERT_TRUE(cmsWriteTag(p, cmsSigMediaWhitePointTag, &*c.white));
    } else {
      cmsWriteTag(p, cmsSigMediaWhitePointTag, nullptr);
    }
    auto r = profile_from_icc(fixture::save_and_close(p));
    ASSERT_TRUE(r.has_value());
    // The file stores XYZ in fixed point with steps of 1/65536, so the values come back close but
    // not bit for bit.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR((*r)->white()[i], c.want[i], 1e-4f) << i;
  }
}

TEST(ProfileCache, KeepsTheBytesAndTheModel) {
  const Bytes cmyk = fixture::model_cmyk_icc();
  auto r = profile_from_icc(cmyk);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ((*r)->model(), ColorModel::Cmyk);
  EXPECT_EQ((*r)->source(), ProfileSource::Icc);
  EXPECT_EQ((*r)->description(), "Model CMYK");
  ASSERT_NE((*r)->icc_data(), nullptr);
  // The stored data is the input byte for byte, not a profile written out again by the library.
  EXPECT_EQ(*(*r)->icc_data(), cmyk);
  // Made without a curve, then given gamma 2.2 as a tag. cmsWriteTag keeps its own copy, so the
  // curve can be freed before the profile is saved.
  cmsHPROFILE grey_profile = cmsCreateGrayProfileTHR(icc::context(), cmsD50_xyY(), nullptr);
  cmsToneCurve* gamma = cmsBuildGamma(icc::context(), 2.2);
  cmsWriteTag(grey_profile, cmsSigGrayTRCTag, gamma);
  cmsFreeToneCurve(gamma);
  auto grey = profile_from_icc(fixture::save_and_close(grey_profile));
  ASSERT_TRUE(grey.has_value());
  EXPECT_EQ((*grey)->model(), ColorModel::Gray);
}

TEST(ProfileCache, SystemCmykFileBelowEightMebibytesIsRead) {
  const base::testing::TempFolder dir;
  const Bytes cmyk = fixture::model_cmyk_icc();
  struct Case {
    const char* name;
    std::size_t size;
    bool read;
  };
  // The limit is exclusive: 8 × 1024 × 1024 = 8,388,608 bytes is refused and one byte less is
  // read.
  const Case cases[] = {
      {"as made", cmyk.size(), true},
      {"8,388,607 bytes", 8'388'607, true},
      {"8,388,608 bytes", 8'388'608, false},
  };
  // The cases overwrite one path, and each call has to see the new content, so
  // read_system_cmyk_profile must not remember results by path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "cmyk.icc";
    fixture::write_bytes(path, padded(cmyk, c.size));
    ASSERT_EQ(std::filesystem::file_size(path), c.size);
    const auto profile = read_system_cmyk_profile(path);
    EXPECT_EQ(profile.has_value(), c.read);
    if (profile) {
      EXPECT_EQ((*profile)->model(), ColorModel::Cmyk);
      // The padding counts as part of the kept data.
      EXPECT_EQ((*profile)->icc_data()->size(), c.size);
    }
  }
  EXPECT_FALSE(read_system_cmyk_profile(dir / "missing.icc").has_value());
  EXPECT_FALSE(read_system_cmyk_profile(dir.path()).has_value());  // a folder
  fixture::write_bytes(dir / "garbage.icc", Bytes(1000, 7));
  EXPECT_FALSE(read_system_cmyk_profile(dir / "garbage.icc").has_value());
  // It stands in for CMYK pictures: an RGB profile is no use there.
  fixture::write_bytes(dir / "rgb.icc", *srgb_profile()->icc_data());
  EXPECT_FALSE(read_system_cmyk_profile(dir / "rgb.icc").has_value());
}

// A death test's child runs the test body again with a folder of its own, and std::exit skips
// its destructor: the child removes the folder before it exits.
[[noreturn]] void exit_removing(const base::testing::TempFolder& dir, int code) {
  // With an error code, a failed removal does not throw, so the exit code remains the test's
  // verdict.
  std::error_code ec;
  std::filesystem::remove_all(dir.path(), ec);
  std::exit(code);
}

TEST(ProfileCache, SystemCmykIsDecidedOnceFromTheSetting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const base::testing::TempFolder dir;
  const auto path = dir / "system.icc";
  fixture::write_bytes(path, fixture::model_cmyk_icc());
  // The path has to be set before the first system_cmyk_profile call, which settles the answer for
  // the process. Deleting the file then changes nothing, the second call returns the same object,
  // and a later path is refused with false.
  EXPECT_EXIT(
      {
        const bool set = set_system_cmyk_profile_path(path);
        const auto first = system_cmyk_profile();
        std::filesystem::remove(path);
        const auto second = system_cmyk_profile();
        const bool late = set_system_cmyk_profile_path(dir / "other.icc");
        const bool ok = set && first && second && first->get() == second->get() &&
                        (*first)->description() == "Model CMYK" && !late;
        exit_removing(dir, ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // This child is a new process in which no path was set, so there is no system profile even
  // though system.icc lies in its folder.
  EXPECT_EXIT(exit_removing(dir, system_cmyk_profile().has_value() ? 1 : 0),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace render::colour
