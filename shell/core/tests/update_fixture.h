// Shared frame of the update-check tests: a descriptor whose update settings the tests set,
// an Ed25519 key made by openssl for the test process, documents signed with it, and a data
// home per test. The descriptor is installed before any test runs, so one test binary holds
// only update tests.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/base64.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "shell/core/app.h"
#include "shell/core/update/update.h"

namespace shell::update::testing {

// What the descriptor's update functions hand out; each test sets what it needs.
struct BuildSettings {
  std::string source;
  std::string keys;
  std::string context{kDefaultSigningContext};
};
inline BuildSettings& build_settings() {
  static BuildSettings settings;
  return settings;
}

inline constexpr AppInfo kUpdateTestApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra.update-test",
    .website = "https://zorv.example",
    .product = "zorv-photo",
    .temp_prefix = "zorv-photo",
    .logo = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
    .update_source = [] { return build_settings().source; },
    .update_keys = [] { return build_settings().keys; },
    .update_context = [] { return build_settings().context; },
};
inline const bool kUpdateTestAppInstalled = (set_app(kUpdateTestApp), true);

using Bytes = std::vector<std::uint8_t>;
using PublicKey = std::array<std::uint8_t, 32>;

inline Bytes bytes_of(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

// An Ed25519 key pair made by `openssl genpkey`; its PEM text is kept for `openssl pkeyutl`.
class SigningKey {
 public:
  SigningKey() {
    // Made in a folder of its own that goes at once: the key outlives the test that made it.
    base::testing::TempFolder folder;
    const std::filesystem::path pem = folder / "key.pem";
    if (!base::testing::run_tool(
            {"openssl", "genpkey", "-algorithm", "ed25519", "-out", pem.string()})) {
      return;
    }
    pem_ = base::testing::read_text(pem);
    FILE* f = std::fopen(pem.c_str(), "r");
    if (f == nullptr) return;
    key_.reset(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    std::size_t n = public_.size();
    if (!key_ || EVP_PKEY_get_raw_public_key(key_.get(), public_.data(), &n) != 1 || n != 32) {
      key_.reset();
    }
  }
  bool ok() const { return key_ != nullptr; }
  const PublicKey& public_key() const { return public_; }
  std::string public_base64() const { return base::encode_base64(public_); }
  const std::string& pem() const { return pem_; }

  // The 64-byte signature of `message`.
  Bytes sign(const Bytes& message) const {
    Bytes sig(64);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::size_t n = sig.size();
    if (!key_ || !md || EVP_DigestSignInit(md.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
        EVP_DigestSign(md.get(), sig.data(), &n, message.data(), message.size()) != 1) {
      ADD_FAILURE() << "cannot sign";
    }
    return sig;
  }

 private:
  std::string pem_;
  std::unique_ptr<EVP_PKEY, PkeyFree> key_;
  PublicKey public_{};
};

// One key for the whole test process (openssl runs once).
inline const SigningKey& test_key() {
  static const SigningKey key;
  return key;
}
inline const SigningKey& second_key() {
  static const SigningKey key;
  return key;
}

// A manifest text; `files` is the JSON object of assets, `extra` more members (", ...").
inline std::string manifest_json(std::string_view version = "1.3.0", std::string_view files = "",
                                 std::string_view extra = "") {
  const std::string assets =
      files.empty() ? std::string(R"({"linux-x86_64": {"url": "https://dl.zorv.example/z.deb",)"
                                  R"( "sha256": ")") +
                          std::string(64, 'a') + R"(", "size": 1000}})"
                    : std::string(files);
  return std::string(R"({"format": 1, "product": "zorv-photo", "version": ")") +
         std::string(version) + R"(", "notes": "Faster", "files": )" + assets + std::string(extra) +
         "}";
}

// The envelope of `manifest` signed by `key` over the default context and the manifest bytes.
inline std::string signed_document(const std::string& manifest, const SigningKey& key = test_key(),
                                   std::string_view key_id = "main",
                                   std::string_view context = kDefaultSigningContext) {
  Bytes message = bytes_of(context);
  message.insert(message.end(), manifest.begin(), manifest.end());
  return std::string(R"({"manifest": ")") + base::encode_base64(manifest) + R"(", "key": ")" +
         std::string(key_id) + R"(", "signature": ")" + base::encode_base64(key.sign(message)) +
         "\"}";
}

inline UpdateConfig test_config(std::string source = "https://updates.zorv.example/u.json") {
  return UpdateConfig{std::move(source),
                      {TrustedKey{"main", test_key().public_key()}},
                      std::string(kDefaultSigningContext),
                      true};
}

// A fresh data folder (XDG_DATA_HOME) per test, so that data_dir() points into it.
class UpdateHome : public ::testing::Test {
 protected:
  // The temporary folder is private too: arming the check sweeps it.
  UpdateHome() {
    build_settings() = {};
    ::setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
    if (const char* tmp = std::getenv("TMPDIR")) saved_tmpdir_ = tmp;
    std::filesystem::create_directory(temp());
    ::setenv("TMPDIR", temp().c_str(), 1);
  }
  ~UpdateHome() override {
    ::unsetenv("XDG_DATA_HOME");
    if (saved_tmpdir_) {
      ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    build_settings() = {};
  }
  void SetUp() override { ASSERT_TRUE(test_key().ok()) << "openssl genpkey failed"; }

  std::filesystem::path data() const { return home_.path() / std::string(kUpdateTestApp.app_id); }
  std::filesystem::path stamp() const { return data() / "update-check.json"; }
  std::filesystem::path temp() const { return home_.path() / "tmp"; }

  base::testing::TempFolder home_;
  std::optional<std::string> saved_tmpdir_;
};

}  // namespace shell::update::testing
