/*
 * Derives endpoint names and paths from an identifier, a user and a folder, and compares them with
 * fixed or separately built values. The first tests pass constant inputs and create no folders,
 * while the LocateEndpoint tests use real ones, with the XDG variables pointed into a temporary
 * folder before each test. There the expected socket path is rebuilt from that folder, the
 * process's uid and endpoint_file_name(), so those tests lean on the name tests.
 */
#include "ai/bridge/endpoint.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "ai/tests/endpoint_folders.h"
#include "base/tests/temp_folder.h"

namespace photo_app::ai {
namespace {

using base::testing::TempFolder;

const std::filesystem::path kRoamingFolder = "C:\\Users\\user1\\AppData\\Roaming\\Photo App_1\\ai";

TEST(Endpoint, NameHashesUserAndFolderBytes) {
  EXPECT_EQ(endpoint_file_name("Photo App_1", "S-1-5-21-1000-2000-3000-1001", kRoamingFolder),
            "Photo-App-1-ai-63a488976906ea1f");
  // An unknown user still hashes the 0 byte and the folder, alike on both ends.
  EXPECT_EQ(endpoint_file_name("Photo App_1", "", kRoamingFolder),
            "Photo-App-1-ai-8bf883ce2a6203d2");
  // Another user, another folder or only its letter case: another name.
  const std::string base =
      endpoint_file_name("org.zorv.photo", "1000", "/home/a/org.zorv.photo/ai");
  for (const auto& [user, folder] : {std::pair{"1001", "/home/a/org.zorv.photo/ai"},
                                     std::pair{"1000", "/home/a/org.zorv.Photo/ai"},
                                     std::pair{"1000", "/home/b/org.zorv.photo/ai"}}) {
    SCOPED_TRACE(std::string(user) + folder);
    EXPECT_NE(endpoint_file_name("org.zorv.photo", user, folder), base);
  }
}

TEST(Endpoint, IdentifierSanitising) {
  // One dash stands for one character, not one byte: the two-byte "ó" gives a single "-", and
  // "/é€😀" gives four. Bytes that are not valid UTF-8 are replaced one by one, so "\xff\xfe" gives
  // two.
  for (const auto& [id, want] :
       {std::pair{"Fotó.App", "Fot-.App"}, std::pair{"org.zorv.photo", "org.zorv.photo"},
        std::pair{"a b-c_d/é€😀", "a-b-c-d----"}, std::pair{"x\xff\xfey", "x--y"}}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(sanitize_identifier(id), want);
  }
}

TEST(Endpoint, SocketPathMustFitSunPath) {
  const std::string name = endpoint_file_name("org.zorv.photo", "0", "/d/ai");
  auto endpoint = endpoint_in("org.zorv.photo", "0", "/d", "/run/x");
  ASSERT_TRUE(endpoint.has_value());
  EXPECT_EQ(endpoint->ai_folder, "/d/ai");
  EXPECT_EQ(endpoint->secret_file, "/d/ai/secret");
  EXPECT_EQ(endpoint->pipe_name, "/run/x/" + name);

  // A runtime folder deep enough that the path has 107 bytes fits; one byte more does not.
  const std::string fits = "/" + std::string(kSocketPathLimit - 2 - name.size(), 'r');
  // The 2 taken off above pays for the leading slash and the one before the name; this confirms
  // the sum before the limit is tried.
  ASSERT_EQ((fits + "/" + name).size(), kSocketPathLimit);
  EXPECT_TRUE(endpoint_in("org.zorv.photo", "0", "/d", fits).has_value());
  EXPECT_EQ(endpoint_in("org.zorv.photo", "0", "/d", fits + "r"), std::nullopt);
}

class LocateEndpoint : public ::testing::Test {
 protected:
  void SetUp() override { testing::use_endpoint_folders(dir); }
  TempFolder dir;
};

TEST_F(LocateEndpoint, FromDataAndPrivateRuntimeFolders) {
  auto endpoint = locate_endpoint("org.zorv.photo");
  ASSERT_TRUE(endpoint.has_value());
  const auto ai = dir / "data" / "org.zorv.photo" / "ai";
  EXPECT_EQ(endpoint->ai_folder, ai);
  EXPECT_EQ(endpoint->secret_file, ai / "secret");
  EXPECT_EQ(endpoint->pipe_name,
            (dir / "run" / "org.zorv.photo" /
             endpoint_file_name("org.zorv.photo", std::to_string(::getuid()), ai))
                .native());
  EXPECT_FALSE(std::filesystem::exists(ai));  // the data side is left to the server
}

TEST_F(LocateEndpoint, NoneWhenTheRuntimeFolderIsNotPrivateOrTooDeep) {
  // The folder exists before the call, so its mode is what decides; chmod sets 0755 whatever the
  // umask is.
  std::filesystem::create_directory(dir / "run" / "org.zorv.photo");
  ::chmod((dir / "run" / "org.zorv.photo").c_str(), 0755);
  EXPECT_EQ(locate_endpoint("org.zorv.photo"), std::nullopt);

  // 100 bytes here, 14 for the identifier's folder and the file name after it pass 107 bytes,
  // however short the temporary folder's path is.
  const auto deep = dir / "run" / std::string(100, 'd');
  std::filesystem::create_directory(deep);
  ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  EXPECT_EQ(locate_endpoint("org.zorv.photo"), std::nullopt);
}

TEST(Endpoint, PeerRuleIsOurOwnExecutable) {
  auto rule = own_peer_rule();
  ASSERT_TRUE(rule.has_value());
  EXPECT_EQ(rule->executable, std::filesystem::canonical("/proc/self/exe"));
  EXPECT_EQ(current_user_sid(), std::to_string(::getuid()));
}

}  // namespace
}  // namespace photo_app::ai
