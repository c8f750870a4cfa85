// The update check's core: the key list, addresses and versions; the signed document read
// strictly with a key made by openssl; the curve checks that plain Ed25519 verifiers leave
// out; the fetch against loopback servers; the stamp; the leftover sweep.
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "doc/tests/loopback_server.h"
#include "doc/tests/tls_server.h"
#include "shell/core/tests/update_fixture.h"
#include "shell/core/update/ed25519.h"
#include "shell/core/update/stamp.h"
#include "shell/core/update/update.h"

namespace shell::update {
namespace {

namespace fs = std::filesystem;
using base::testing::read_text;
using base::testing::write_text;
using testing::build_settings;
using testing::Bytes;
using testing::manifest_json;
using testing::PublicKey;
using testing::signed_document;
using testing::test_config;
using testing::test_key;

// Reads two hex digits for each of the 32 bytes, the first pair going into the first byte, so "ec"
// becomes 236. The text must hold 64 digits; std::stoi throws on an empty pair.
PublicKey key_from_hex(std::string_view hex) {
  PublicKey out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  }
  return out;
}

// Points of small order and a y that is not below the field prime.
const PublicKey kIdentity =
    key_from_hex("0100000000000000000000000000000000000000000000000000000000000000");
const PublicKey kOrder2 =
    key_from_hex("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
const PublicKey kOrder4 =
    key_from_hex("0000000000000000000000000000000000000000000000000000000000000000");
const PublicKey kOrder8 =
    key_from_hex("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a");
// Field numbers count modulo the prime, so a y equal to it is a second spelling of 0, and a strict
// reader takes one spelling only. Like the small-order points above it fills all 32 bytes, so a
// refusal cannot be due to its length.
const PublicKey kYIsPrime =
    key_from_hex("edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");

std::string b64(const PublicKey& k) {
  return base::encode_base64(k);
}

// UpdateHome clears build_settings before and after each test, so a source or key list set in one
// test does not reach the next.
class UpdateConfigTest : public testing::UpdateHome {};

TEST_F(UpdateConfigTest, TrustedKeyLists) {
  const std::string good = test_key().public_base64();
  const std::string other = testing::second_key().public_base64();
  // One byte too few and one too many. Both are encoded properly, so only the length can get them
  // refused.
  Bytes short_key(31, 7), long_key(33, 7);
  // 32 bytes encode to 43 characters and one "=". Without that sign the text must be refused, even
  // though the bytes could still be worked out.
  std::string unpadded = good;
  unpadded.pop_back();
  struct Case {
    std::string text;
    std::vector<std::string> ids;  // when accepted
    std::string error;             // when refused
  };
  // Blank lines, comments, outer spaces and CRLF are accepted, and so are an empty id and a
  // repeated one. A single bad line refuses the whole list. An accepted id is trimmed, but the
  // error quotes it as it stands before the colon, so "  k :" gives "key k  is" with two spaces.
  const Case cases[] = {
      {"# signing keys\n\n   \nmain:" + good + "\n", {"main"}, ""},
      {"  main : " + good + "  \r\nsecond:" + other + "\r\n", {"main", "second"}, ""},
      {":" + good, {""}, ""},
      {"main:" + good + "\nmain:" + other, {"main", "main"}, ""},
      {"main " + good, {}, "main " + good + " is not <key id>:<base64 key>"},
      {"  k :" + base::encode_base64(short_key), {}, "key k  is not 32 bytes of base64"},
      {"k:" + base::encode_base64(long_key), {}, "key k is not 32 bytes of base64"},
      {"k:" + unpadded, {}, "key k is not 32 bytes of base64"},
      {"k:" + b64(kIdentity), {}, "key k is not a usable Ed25519 key"},
      {"k:" + b64(kOrder2), {}, "key k is not a usable Ed25519 key"},
      {"k:" + b64(kOrder4), {}, "key k is not a usable Ed25519 key"},
      {"k:" + b64(kOrder8), {}, "key k is not a usable Ed25519 key"},
      {"k:" + b64(kYIsPrime), {}, "key k is not a usable Ed25519 key"},
      {"main:" + good + "\nbad", {}, "bad is not <key id>:<base64 key>"},
      {"# only a comment\r\n\r\n", {}, "no update keys"},
      {"", {}, "no update keys"},
  };
  // Without a source updates_configured() is false whatever the keys are, so it has to be set
  // before the cases can show what the key text does.
  build_settings().source = "https://updates.zorv.example/u.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto keys = parse_trusted_keys(c.text);
    // The same text goes into the descriptor, which ties the two together: updates_configured()
    // must be true exactly when parse_trusted_keys accepts the list.
    build_settings().keys = c.text;
    if (c.error.empty()) {
      ASSERT_TRUE(keys) << keys.error();
      std::vector<std::string> ids;
      for (const TrustedKey& k : *keys) ids.push_back(k.id);
      EXPECT_EQ(ids, c.ids);
      EXPECT_TRUE(updates_configured());
    } else {
      ASSERT_FALSE(keys);
      EXPECT_EQ(keys.error(), c.error);
      EXPECT_FALSE(updates_configured());
    }
  }
}

TEST_F(UpdateConfigTest, ConfigurationComesFromTheDescriptor) {
  build_settings().keys = "main:" + test_key().public_base64();
  EXPECT_FALSE(updates_configured()) << "no source";
  build_settings().source = "https://updates.zorv.example/u.json";
  // This differs from the default context, so the check below can pass only if the value really
  // comes from the descriptor.
  build_settings().context = "zorv-photo other context v2:..";
  const auto config = update_config();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->source, "https://updates.zorv.example/u.json");
  EXPECT_EQ(config->keys, (std::vector<TrustedKey>{{"main", test_key().public_key()}}));
  EXPECT_EQ(config->context, "zorv-photo other context v2:..");
  // A configuration from the descriptor never turns plain HTTP on here. The fetch tests need it
  // for the loopback server and get it from test_config, which sets the flag itself.
  EXPECT_FALSE(config->allow_local_http);
  EXPECT_EQ(update_user_agent(), "zorv-photo/1.2.1 (linux-x86_64)");
}

TEST(UpdateUrl, AllowedAddresses) {
  struct Case {
    const char* url;
    bool strict, local;  // allowed without and with allow_local_http
  };
  const Case cases[] = {
      {"https://u.example/a.json", true, true},
      {"https://", false, false},
      {"https:/", false, false},
      {"HTTPS://u.example/", false, false},
      {"http://u.example/a.json", false, false},
      {"http://127.0.0.1:8080/a", false, true},
      {"http://127.0.0.1/a", false, true},
      {"http://127.0.0.1", false, false},
      {"http://127.0.0.10/a", false, false},
      {"http://localhost:8080/a", false, true},
      {"http://localhost/a", false, false},
      {"http://localhost.example:80/", false, false},
      {"ftp://127.0.0.1:21/", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(url_allowed(false, c.url), c.strict) << c.url;
    EXPECT_EQ(url_allowed(true, c.url), c.local) << c.url;
  }
}

TEST(UpdateVersion, ParseAndOrder) {
  // A version is exactly three runs of digits, without sign, space, suffix or leading zero. A part
  // may have nine digits: 999999999 is taken and 1000000000 is not.
  const std::pair<const char*, std::optional<Version>> cases[] = {
      {"1.2.1", Version{1, 2, 1}},
      {"0.0.0", Version{0, 0, 0}},
      {"999999999.0.10", Version{999999999, 0, 10}},
      {"1.3", std::nullopt},
      {"01.3.0", std::nullopt},
      {"1.2.3.4", std::nullopt},
      {"1..3", std::nullopt},
      {"1.2.", std::nullopt},
      {"+1.2.3", std::nullopt},
      {"1.2.3-beta", std::nullopt},
      {"1000000000.0.0", std::nullopt},
      {" 1.2.3", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(parse_version(text), want) << text;
  // The parts compare as numbers. As text "1.9.9" would come after "1.10.0", because 9 sorts
  // behind 1.
  EXPECT_LT(*parse_version("1.9.9"), *parse_version("1.10.0"));
  EXPECT_LT(*parse_version("1.2.1"), *parse_version("1.2.2"));
  EXPECT_LT(*parse_version("1.99.99"), *parse_version("2.0.0"));
}

// ---- the signed document ----

class UpdateDocumentTest : public testing::UpdateHome {
 protected:
  // An outcome has two layers: an error, or a success that may or may not hold an offer. A success
  // gives a fixed text here, so a test that expects an error fails with a readable difference and
  // does not ask a success for its error.
  static std::string message_of(const FetchOutcome& out) {
    return out ? std::string("(no error)") : out.error().message();
  }
  // Reads with test_config, whose one trusted key is test_key() under the id "main". That matches
  // the defaults of signed_document, so a test names a key or id only when it wants another one.
  FetchOutcome read(const std::string& body) { return read_update_document(body, test_config()); }
  std::string error_of(const std::string& body) { return message_of(read(body)); }
  std::string hash_a = std::string(64, 'a');
};

TEST_F(UpdateDocumentTest, OffersAndUpToDate) {
  const auto offer = read(signed_document(manifest_json("1.3.0")));
  ASSERT_TRUE(offer) << message_of(offer);
  // No error is not enough: a success without an offer means up to date, so the inner optional is
  // checked before it is read.
  ASSERT_TRUE(offer->has_value());
  EXPECT_EQ(**offer,
            (UpdateOffer{
                {1, 3, 0}, "https://dl.zorv.example/z.deb", hash_a, 1000, std::string("Faster")}));

  // The running app is 1.2.1, so all four are newer. 1.10.0 is among them because a comparison as
  // text would take it for older.
  for (const char* v : {"1.2.2", "1.3.0", "2.0.0", "1.10.0"}) {
    const auto out = read(signed_document(manifest_json(v)));
    ASSERT_TRUE(out) << v << ": " << message_of(out);
    EXPECT_TRUE(out->has_value()) << v;
  }
  const std::string other_platform =
      R"({"windows-x64": {"url": "https://dl.zorv.example/z.msi", "sha256": ")" + hash_a +
      R"(", "size": 5}})";
  // The same version, an older one, and a newer one without a file for this platform all count as
  // success with no offer. An empty second text makes manifest_json put in its usual asset, while
  // "{}" really is a list of no files.
  const std::pair<std::string, std::string> up_to_date[] = {
      {"1.2.1", ""}, {"1.2.0", ""}, {"0.9.9", ""}, {"2.0.0", other_platform}, {"2.0.0", "{}"},
  };
  for (const auto& [version, files] : up_to_date) {
    const auto out = read(signed_document(manifest_json(version, files)));
    ASSERT_TRUE(out) << version << files << ": " << message_of(out);
    EXPECT_FALSE(out->has_value()) << version << files;
  }
}

TEST_F(UpdateDocumentTest, NotesMayBeNullOrMissing) {
  std::string null_notes = manifest_json();
  // The 8 characters are the word with both its quotes, so the member's value turns from a string
  // into a bare null.
  null_notes.replace(null_notes.find(R"("Faster")"), 8, "null");
  std::string no_notes = manifest_json();
  // The comma and space after the member go with it; otherwise the text would no longer be JSON
  // and the test would fail for another reason.
  no_notes.erase(no_notes.find(R"("notes")"), std::string(R"("notes": "Faster", )").size());
  for (const std::string& m : {null_notes, no_notes}) {
    const auto out = read(signed_document(m));
    ASSERT_TRUE(out && out->has_value()) << m << ": " << message_of(out);
    EXPECT_EQ((*out)->notes, std::nullopt);
  }
}

TEST_F(UpdateDocumentTest, EnvelopeIsReadStrictly) {
  const std::string prefix = "the update information is not readable: ";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"manifest":"","key":"main","signature":"","x":1})",
       R"(invalid value: unknown key "x" at line 1 column 44)"},
      {R"({"manifest":"","key":"main"})", R"(missing member: "signature" at line 1 column 28)"},
      {R"({"manifest":"","key":"main","key":"main","signature":""})",
       "duplicate member: key at line 1 column 29"},
      {R"({"manifest":"","key":7,"signature":""})",
       R"(invalid type: "key", expected a string at line 1 column 22)"},
      {"[]", "invalid type: the update information, expected an object at line 1 column 1"},
      {"{\n  \"manifest\": \"", "unexpected end of input at line 2 column 16"},
      {R"({"manifest":"","key":"main","signature":""} {})",
       "trailing characters at line 1 column 45"},
      {"", "unexpected end of input at line 1 column 1"},
  };
  for (const auto& [body, text] : cases) EXPECT_EQ(error_of(body), prefix + text) << body;
}

TEST_F(UpdateDocumentTest, KeyAndSignatureFailures) {
  const std::string manifest = manifest_json();
  const std::string unknown = "the update information is signed with a key this app does not know";
  const std::string bad = "the update information's signature does not match";

  // The key is looked up before anything else of the envelope is decoded.
  EXPECT_EQ(error_of(R"({"manifest":"%%","key":"other","signature":"%%"})"), unknown);
  // Key ids are compared with case, so "Main" is not the trusted "main", although the signature
  // itself is good.
  EXPECT_EQ(error_of(signed_document(manifest, test_key(), "Main")), unknown);
  // A signature that is not base64, or does not decode to 64 bytes, counts as one that does not
  // match, while a manifest that is not base64 counts as unreadable. The unpadded manifest further
  // down comes with 64 bytes of signature and still gets the second message, so it is decoded
  // before the signature is verified.
  EXPECT_EQ(error_of(R"({"manifest":"e30=","key":"main","signature":"%%"})"), bad);
  EXPECT_EQ(error_of(R"({"manifest":"e30=","key":"main","signature":")" +
                     base::encode_base64(Bytes(63, 1)) + "\"}"),
            bad);
  EXPECT_EQ(error_of(R"({"manifest":"e30","key":"main","signature":")" +
                     base::encode_base64(Bytes(64, 1)) + "\"}"),
            "the update information is not readable: manifest is not base64");

  // Signed without the context, with another context, by another key, or over other bytes.
  EXPECT_EQ(error_of(signed_document(manifest, test_key(), "main", "")), bad);
  EXPECT_EQ(
      error_of(signed_document(manifest, test_key(), "main", "zorv-photo update manifest v2:")),
      bad);
  EXPECT_EQ(error_of(signed_document(manifest, testing::second_key())), bad);
  // The signature is genuine but belongs to the first manifest. Only the manifest member is
  // exchanged, for one that claims version 9.0.0, so nothing but the check over the manifest's
  // bytes can notice.
  std::string tampered = signed_document(manifest);
  const std::string other_manifest = base::encode_base64(manifest_json("9.0.0"));
  tampered.replace(tampered.find(base::encode_base64(manifest)),
                   base::encode_base64(manifest).size(), other_manifest);
  EXPECT_EQ(error_of(tampered), bad);

  // The first key of an id decides: a document of the second one of that id fails.
  UpdateConfig two = test_config();
  // The other key goes in front under the same id. The document is signed with the second entry,
  // and the search must stop at the first.
  two.keys.insert(two.keys.begin(), TrustedKey{"main", testing::second_key().public_key()});
  const auto out = read_update_document(signed_document(manifest), two);
  EXPECT_EQ(message_of(out), bad);
  // An empty id is an id like any other.
  UpdateConfig empty_id = test_config();
  empty_id.keys = *parse_trusted_keys(":" + test_key().public_base64());
  EXPECT_TRUE(read_update_document(signed_document(manifest, test_key(), ""), empty_id));
}

// s + L verifies under a verifier that reduces s; so would a small-order key with R the
// identity and s zero under one that does not check the points.
TEST_F(UpdateDocumentTest, NonCanonicalAndSmallOrderSignaturesAreRefused) {
  const std::string manifest = manifest_json();
  // What gets signed is the context directly followed by the manifest bytes, with nothing in
  // between. It has to be put together exactly as signed_document does it, or the signature would
  // fail for that reason and prove nothing about s.
  Bytes message = testing::bytes_of(kDefaultSigningContext);
  message.insert(message.end(), manifest.begin(), manifest.end());
  // An Ed25519 signature is the point R in bytes 0 to 31 and the number s in bytes 32 to 63,
  // lowest byte first. That is why the addition below starts at index 32 and leaves R alone.
  Bytes sig = test_key().sign(message);
  // s + L, little-endian: L = 2^252 + 27742317777372353535851937790883648493.
  const std::uint8_t order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                  0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                  0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
  // Adds byte by byte from the low end. For example 0x20 + 0xed = 0x10d stores 0x0d and carries 1
  // into the next byte.
  unsigned carry = 0;
  for (int i = 0; i < 32; ++i) {
    const unsigned sum = sig[32 + i] + order[i] + carry;
    sig[32 + i] = static_cast<std::uint8_t>(sum);
    carry = sum >> 8;
  }
  ASSERT_EQ(carry, 0u);  // s < L < 2^253, so s + L fits
  const std::string envelope = R"({"manifest":")" + base::encode_base64(manifest) +
                               R"(","key":"main","signature":")" + base::encode_base64(sig) + "\"}";
  // L times the base point is the identity, so s + L fulfils the same equation as s. Unless s has
  // to be below L, one document would have more than one accepted signature.
  EXPECT_EQ(error_of(envelope), "the update information's signature does not match");

  // R = identity, s = 0, and the identity as the key: [0]B = R + [k]A for every message.
  Bytes forged(64, 0);
  // The identity point is written as y = 1, lowest byte first, so R is a 1 followed by zeros. The
  // other 32 bytes stay zero and are s.
  forged[0] = 1;
  std::unique_ptr<EVP_PKEY, testing::PkeyFree> weak(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, kIdentity.data(), 32));
  ASSERT_TRUE(weak);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // No digest is named because Ed25519 does its own hashing. For the same reason OpenSSL takes the
  // whole message in one EVP_DigestVerify call and not in pieces.
  ASSERT_EQ(EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, weak.get()), 1);
  EXPECT_EQ(EVP_DigestVerify(md.get(), forged.data(), 64, message.data(), message.size()), 1)
      << "the library alone takes the forgery, so the test shows our checks";
  UpdateConfig set_directly = test_config();
  // parse_trusted_keys would refuse this key, so it is put into the configuration by hand. The
  // reader then cannot lean on the earlier check of the list and has to refuse the key, or the
  // signature made for it, while verifying.
  set_directly.keys = {TrustedKey{"main", kIdentity}};
  const std::string forgery = R"({"manifest":")" + base::encode_base64(manifest) +
                              R"(","key":"main","signature":")" + base::encode_base64(forged) +
                              "\"}";
  EXPECT_EQ(message_of(read_update_document(forgery, set_directly)),
            "the update information's signature does not match");
  // Hands the same bytes straight to the verifier, without the envelope around them, so the
  // refusal cannot come from the reading of the document.
  EXPECT_FALSE(
      verify_ed25519_strict(kIdentity, message, std::span<const std::uint8_t, 64>(forged)));
  // The counterpart: an ordinary key must still be usable, since a check that refused every key
  // would pass all the lines above.
  EXPECT_TRUE(usable_ed25519_key(test_key().public_key()));
}

// Here the signature comes from the openssl command and not from SigningKey::sign, which shows
// that a document can be signed with that tool alone.
TEST_F(UpdateDocumentTest, SignedByOpensslPkeyutl) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("openssl"), "openssl is not installed");
  base::testing::TempFolder folder;
  const std::string manifest = manifest_json("1.4.0");
  // The tool signs one file, so the context and the manifest are joined in it first. Without the
  // context in front the signature would not match.
  write_text(folder / "message", std::string(kDefaultSigningContext) + manifest);
  write_text(folder / "key.pem", test_key().pem());
  // With -rawin the input file is the message itself and not a digest made beforehand, which is
  // what Ed25519 needs.
  ASSERT_TRUE(base::testing::run_tool(
      {"openssl", "pkeyutl", "-sign", "-rawin", "-inkey", (folder / "key.pem").string(), "-in",
       (folder / "message").string(), "-out", (folder / "sig").string()}));
  const std::string sig = read_text(folder / "sig");
  // The tool writes the signature as raw bytes, so it still has to be encoded before it can go
  // into the envelope.
  ASSERT_EQ(sig.size(), 64u);
  const auto out = read(R"({"manifest": ")" + base::encode_base64(manifest) +
                        R"(", "key": "main", "signature": ")" + base::encode_base64(sig) + "\"}");
  ASSERT_TRUE(out) << message_of(out);
  ASSERT_TRUE(out->has_value());
  EXPECT_EQ((*out)->version, (Version{1, 4, 0}));
}

TEST_F(UpdateDocumentTest, ManifestChecks) {
  const std::string prefix = "the update information is not readable: ";
  // Builds one member of the files object. The size is passed as text and set in without quotes,
  // so a case can hold any number exactly as written.
  auto asset = [&](const std::string& platform, const std::string& url, const std::string& hash,
                   const std::string& size) {
    return "\"" + platform + R"(": {"url": ")" + url + R"(", "sha256": ")" + hash +
           R"(", "size": )" + size + "}";
  };
  const std::string url = "https://dl.zorv.example/z";
  const std::string ours = asset("linux-x86_64", url, hash_a, "10");
  // Puts a good entry for this platform in front of the one under test. A refusal then shows that
  // every listed file is checked, and not just the one this platform would download.
  auto files = [&](const std::string& other) { return "{" + ours + ", " + other + "}"; };
  std::string other_product = manifest_json();
  // The first match is the value of the product member. One character changes, so a comparison of
  // the length or the beginning would not notice.
  other_product.replace(other_product.find("zorv-photo"), 10, "zorv-phot0");
  std::string format2 = manifest_json();
  format2.replace(format2.find(R"("format": 1)"), 11, R"("format": 2)");
  std::string format_negative = manifest_json();
  format_negative.replace(format_negative.find(R"("format": 1)"), 11, R"("format": -1)");

  // Every manifest here is properly signed, so the messages come from the checks after the
  // signature. A hash must be 64 lower-case hex digits: 64 capitals fail and so do 63 digits. The
  // entry "aa" has both a plain HTTP address and a size of 0, and the address is what gets
  // reported, so it is looked at before the size. A platform listed twice is refused as a
  // duplicate and neither entry wins.
  const std::pair<std::string, std::string> cases[] = {
      {format2, prefix + "format 2"},
      {format_negative,
       prefix +
           R"(invalid type: "format", expected an unsigned 32-bit integer at line 1 column 12)"},
      {other_product, "the update information is for another product"},
      {manifest_json("1.3"), prefix + "version 1.3"},
      {manifest_json("01.3.0"), prefix + "version 01.3.0"},
      {manifest_json("1.3.0", files(asset("aa-other", url, std::string(64, 'A'), "10"))),
       prefix + "sha256"},
      {manifest_json("1.3.0", files(asset("zz-other", url, hash_a.substr(1), "10"))),
       prefix + "sha256"},
      {manifest_json("1.3.0", files(asset("zz-other", url, hash_a, "0"))), prefix + "size"},
      {manifest_json("1.3.0", files(asset("zz-other", url, hash_a, "2147483649"))),
       prefix + "size"},
      {manifest_json("1.3.0", files(asset("zz-other", "http://dl.zorv.example/z", hash_a, "10"))),
       "an update file is not offered over HTTPS"},
      // Entries are checked in byte order of their keys: the HTTP one comes first here.
      {manifest_json("1.3.0", files(asset("aa", "http://x.example/z", hash_a, "0"))),
       "an update file is not offered over HTTPS"},
      {manifest_json("1.3.0", "", R"(, "expires": 1)"),
       prefix + R"(invalid value: unknown key "expires" at line 1 column 240)"},
      {manifest_json("1.3.0", files(asset("linux-x86_64", url, hash_a, "10"))),
       prefix + "duplicate member: linux-x86_64 at line 1 column 233"},
  };
  for (const auto& [manifest, text] : cases) {
    EXPECT_EQ(error_of(signed_document(manifest)), text) << manifest;
  }
  // The largest size is allowed; 2^31 + 1 was not.
  const auto largest = read(signed_document(
      manifest_json("1.3.0", "{" + asset("linux-x86_64", url, hash_a, "2147483648") + "}")));
  ASSERT_TRUE(largest && largest->has_value()) << message_of(largest);
  // This is 2^31, so the accepted sizes run from 1 up to and including that number.
  EXPECT_EQ((*largest)->size, 2147483648);
}

TEST_F(UpdateDocumentTest, BodySizeLimit) {
  std::string document = signed_document(manifest_json());
  // Blanks after the object are allowed, and the signature covers the manifest and not the
  // envelope. The document can therefore be filled up to exactly the limit and stay valid.
  document.append(kMaxDocumentBytes - document.size(), ' ');
  ASSERT_EQ(document.size(), 65536u);
  EXPECT_TRUE(read(document));
  // One byte more makes 65537. The added blank is harmless as JSON, so the size alone causes the
  // refusal.
  document += ' ';
  EXPECT_EQ(error_of(document), "the update information is not readable: too large");
}

// ---- the fetch ----

class UpdateFetchTest : public testing::UpdateHome {
 protected:
  // Addresses the loopback server over plain HTTP, which works only because test_config turns
  // allow_local_http on. The server has to have a route for the path, or it answers 404.
  UpdateConfig config(const std::string& path = "/u.json") {
    return test_config(server.base() + path);
  }
  // Like message_of, but does the fetch itself. Every call sends a new request if the address is
  // allowed.
  std::string fetch_error(const UpdateConfig& c) {
    const auto out = fetch_update_manifest(c);
    return out ? std::string("(no error)") : out.error().message();
  }
  doc::testing::LoopbackServer server;
};

TEST_F(UpdateFetchTest, OfferAndRequestHeaders) {
  server.route("/u.json", {.body = signed_document(manifest_json("1.3.0"))});
  const auto out = fetch_update_manifest(config());
  ASSERT_TRUE(out) << out.error().message();
  ASSERT_TRUE(out->has_value());
  EXPECT_EQ((*out)->version, (Version{1, 3, 0}));
  const auto heads = server.request_heads();
  // One check must cost one request. This also guards the heads[0] below against an empty list.
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_TRUE(heads[0].starts_with("GET /u.json HTTP/1.1\r\n")) << heads[0];
  EXPECT_NE(heads[0].find("\r\nUser-Agent: zorv-photo/1.2.1 (linux-x86_64)\r\n"), std::string::npos)
      << heads[0];
  EXPECT_NE(heads[0].find("\r\nAccept: application/json\r\n"), std::string::npos) << heads[0];
  // no-cache makes a cache on the way ask the server again before it answers, so that a new
  // manifest is not hidden behind an old copy.
  EXPECT_TRUE(heads[0].ends_with("\r\nCache-Control: no-cache")) << heads[0];
}

TEST_F(UpdateFetchTest, Answers) {
  std::string exact = signed_document(manifest_json("1.3.0"));
  // Fills the body with newlines to exactly kMaxDocumentBytes. /exact.json must still be accepted,
  // while /large.json is the same body with one more newline and must not be.
  exact.append(kMaxDocumentBytes - exact.size(), '\n');
  server.route("/same.json", {.body = signed_document(manifest_json("1.2.1"))});
  server.route("/older.json", {.body = signed_document(manifest_json("1.2.0"))});
  server.route("/empty", {.status = 204});
  server.route("/exact.json", {.body = exact});
  server.route("/large.json", {.body = exact + "\n"});
  // Breaks off in the middle of a string on the second line. That line has 11 characters, so the
  // end of input is reported at column 12.
  server.route("/half.json", {.body = "{\"manifest\": \"e30=\",\n \"key\": \"ma"});
  server.route("/moved", {.status = 302, .headers = "Location: http://127.0.0.1:1/u.json\r\n"});
  for (const char* path : {"/same.json", "/older.json"}) {
    const auto out = fetch_update_manifest(config(path));
    ASSERT_TRUE(out) << path << ": " << out.error().message();
    EXPECT_FALSE(out->has_value()) << path;
  }
  const auto exact_out = fetch_update_manifest(config("/exact.json"));
  ASSERT_TRUE(exact_out) << exact_out.error().message();
  EXPECT_TRUE(exact_out->has_value());
  // 204 is a success in HTTP but brings no document, so it is reported by its number just as 404
  // is.
  EXPECT_EQ(fetch_error(config("/empty")), "the server answered 204");
  EXPECT_EQ(fetch_error(config("/missing")), "the server answered 404");
  EXPECT_EQ(fetch_error(config("/large.json")),
            "the update information is not readable: too large");
  EXPECT_EQ(fetch_error(config("/half.json")),
            "the update information is not readable: unexpected end of input at line 2 column 12");
  // Redirects go to HTTPS only, local plain HTTP or not.
  EXPECT_TRUE(fetch_error(config("/moved")).starts_with("network: "))
      << fetch_error(config("/moved"));
}

TEST_F(UpdateFetchTest, RefusedBeforeAnyTraffic) {
  UpdateConfig strict = config();
  // The address is the one that works in the other tests. With the flag off it must be refused,
  // although the server is running and would answer.
  strict.allow_local_http = false;
  EXPECT_EQ(fetch_error(strict), "an update file is not offered over HTTPS");
  UpdateConfig bare = config();
  bare.source = "https://";
  EXPECT_EQ(fetch_error(bare), "an update file is not offered over HTTPS");
  // The messages alone would not show when the refusal came. An empty request list proves that the
  // address was judged before anything was sent.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdateFetchTest, CertificateIsVerified) {
  ZV_REQUIRE_TOOLS(fs::exists("/usr/bin/openssl") && fs::exists("/usr/bin/python3"),
                   "openssl or python3 is not installed");
  base::testing::TempFolder folder;
  doc::testing::TlsServer tls(folder.path());
  ASSERT_NE(tls.port(), 0);
  UpdateConfig c = test_config(tls.base() + "/u.json");
  // Switches the exception for local HTTP off, so the connection has to stand on HTTPS alone. The
  // address passes the first check, and the failure must come from the connection.
  c.allow_local_http = false;
  const std::string error = fetch_error(c);
  EXPECT_TRUE(error.starts_with("network: ")) << error;
  // A server that could not be reached would give a "network: " error as well. The word
  // certificate shows that the connection got as far as TLS and was refused there.
  EXPECT_NE(error.find("certificate"), std::string::npos) << error;
}

// ---- the stamp ----

class UpdateStampTest : public testing::UpdateHome {};

TEST_F(UpdateStampTest, ReadingCountsAnythingOddAsZero) {
  fs::create_directories(data());
  // Zero stands for never checked. It is the answer to a missing file, broken JSON, a repeated key
  // and a value that is no 64-bit integer; 9223372036854775808 is one above the largest. Other
  // members and blanks at the end are tolerated. A negative number is returned as it is, and
  // check_due deals with it.
  const std::pair<std::optional<std::string>, std::int64_t> cases[] = {
      {std::nullopt, 0},
      {"{\n  \"last_check\": 1700000000\n}", 1700000000},
      {R"({"last_check": 5, "by": "hand"})", 5},
      {R"({"last_check": -5})", -5},
      {"{\"last_check\": 5}\n\t ", 5},
      {R"({"last_check": 5} x)", 0},
      {R"({"last_check": 5)", 0},
      {R"({"other": 5})", 0},
      {R"({"last_check": 5, "last_check": 6})", 0},
      {R"({"last_check": 5.5})", 0},
      {R"({"last_check": "5"})", 0},
      {R"({"last_check": 9223372036854775808})", 0},
      {"[5]", 0},
      {"", 0},
  };
  for (const auto& [text, want] : cases) {
    std::error_code ec;
    // Each case starts without a file, so the text of the one before cannot be read in its place.
    fs::remove(stamp(), ec);
    if (text) write_text(stamp(), *text);
    EXPECT_EQ(read_stamp(stamp()), want) << text.value_or("(no file)");
  }
}

TEST_F(UpdateStampTest, WrittenWholeThroughTmp) {
  // write_stamp has to make the data folder itself. The test must therefore begin without one, or
  // the check of the permissions below would say nothing about the folder that write_stamp makes.
  ASSERT_FALSE(fs::exists(data()));
  ASSERT_TRUE(write_stamp(stamp(), 1735689600));
  EXPECT_EQ(read_text(stamp()), "{\n  \"last_check\": 1735689600\n}");
  // The stamp must be the only name left, so a temporary file used on the way has to be gone by
  // the time write_stamp returns.
  EXPECT_EQ(base::testing::list_names(data()), std::set<std::string>{"update-check.json"});
  EXPECT_EQ(fs::status(data()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(read_stamp(stamp()), 1735689600);
  if (base::testing::check_tool("jq")) {
    EXPECT_EQ(base::testing::run_tool({"jq", ".last_check", stamp().string()}), "1735689600\n");
  }
  // A negative time is stored as 0 and so reads back as never checked. read_stamp itself would
  // hand out a negative number if it found one.
  ASSERT_TRUE(write_stamp(stamp(), -3));
  EXPECT_EQ(read_text(stamp()), "{\n  \"last_check\": 0\n}");
}

TEST(UpdateDue, Table) {
  constexpr std::int64_t now = 1'800'000'000;
  constexpr std::int64_t day = kCheckInterval;
  // The columns are the last check, the clock and the answer. A check is due once a full interval
  // has passed: last = now - day is due and one second later is not. A stamp slightly ahead is
  // kept, so a clock set back a little causes no extra check, but one more than a day ahead would
  // hold checks up for long and is dropped. The smallest integer would overflow in at - last and
  // the largest in last + day.
  const std::tuple<std::int64_t, std::int64_t, bool> cases[] = {
      {0, now, true},
      {now - 10, now, false},
      {now - day + 1, now, false},
      {now - day, now, true},
      {now + 10, now, false},  // a little ahead: due a day after it
      {now + 10, now + 10 + day, true},
      {now + day, now, false},
      {now + day + 1, now, true},  // far ahead: counts as 0
      {-5, now, true},             // before 1970: counts as 0
      {0, -1, false},              // a clock before 1970 is never due
      {std::numeric_limits<std::int64_t>::min(), now, true},
      {std::numeric_limits<std::int64_t>::max(), now, true},
  };
  for (const auto& [last, at, due] : cases) {
    EXPECT_EQ(check_due(last, at), due) << last << " at " << at;
  }
}

// ---- leftovers ----

class UpdateLeftoversTest : public testing::UpdateHome {
 protected:
  // Sets the entry's modification time `age` seconds into the past, not following a link.
  void age(const fs::path& path, std::int64_t seconds) {
    // A negative age gives a time in the future, which age(future, -3600) uses for an hour ahead.
    const timespec when{std::time(nullptr) - seconds, 0};
    // utimensat takes the access time first and the modification time second. Both get the same
    // value here.
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
  }
  // Holds what the sweep must leave alone even though links in the temporary folder lead to it.
  base::testing::TempFolder outside_;
};

TEST_F(UpdateLeftoversTest, OnlyOldOwnFoldersOfTheRightNameGo) {
  const fs::path tmp = temp();
  const std::string prefix = "zorv-photo-update-";
  // Sixteen hex digits in both cases, so the stale folder also shows that capital letters count as
  // hex.
  const std::string hex16 = "0123456789abcDEF";
  // A stale folder with content, including a link out of it whose target must stay.
  const fs::path stale = tmp / (prefix + hex16);
  fs::create_directories(stale / "inner");
  write_text(stale / "inner" / "part.deb", "x");
  write_text(outside_ / "keep.txt", "keep");
  fs::create_directory_symlink(outside_.path(), stale / "link-out");
  // This has to follow the writes above, because adding an entry to a folder renews its
  // modification time. 601 here and 599 for the young folder lie on either side of ten minutes.
  age(stale, 601);

  const fs::path young = tmp / (prefix + "1111111111111111");
  const fs::path future = tmp / (prefix + "2222222222222222");
  // This name and the next are of the right form, but one is a plain file and the other a link, so
  // they must stay because of what they are.
  const fs::path file = tmp / (prefix + "3333333333333333");
  const fs::path link = tmp / (prefix + "4444444444444444");
  // From here on each name breaks one rule: 15 digits, 17 digits, a g among the digits, and a
  // prefix with one letter too many.
  const fs::path short_name = tmp / (prefix + "555555555555555");
  const fs::path long_name = tmp / (prefix + "66666666666666666");
  const fs::path not_hex = tmp / (prefix + "777777777777777g");
  const fs::path other_prefix = tmp / ("zorv-photos-update-" + hex16);
  for (const fs::path& d : {young, future, short_name, long_name, not_hex, other_prefix}) {
    fs::create_directory(d);
  }
  write_text(file, "x");
  fs::create_directory_symlink(outside_.path(), link);
  age(young, 599);
  age(future, -3600);
  // At 700 seconds these are old enough to go, so only their kind or their name can save them. The
  // ages are set after everything has been created, for the same reason as above.
  for (const fs::path& p : {file, link, short_name, long_name, not_hex, other_prefix}) age(p, 700);

  // Takes no argument. UpdateHome points TMPDIR at temp(), so the sweep stays inside this test's
  // own folder.
  clean_update_leftovers();

  // symlink_status does not follow links, so even a link that leads nowhere would count as still
  // there. With plain exists() such a leftover would go unnoticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
  // Deleting the stale folder must remove link-out itself and not go through it into the folder
  // behind.
  EXPECT_EQ(read_text(outside_ / "keep.txt"), "keep");
  for (const fs::path& p :
       {young, future, file, link, short_name, long_name, not_hex, other_prefix}) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p;
  }
  // The loop above shows only that something of that name exists. This shows that it is still the
  // link and has not been replaced by a folder.
  EXPECT_TRUE(fs::is_symlink(link));
}

}  // namespace
}  // namespace shell::update
