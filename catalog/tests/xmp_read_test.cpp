// The sidecar reader on packets of our own and of other applications: namespaces by URI,
// numbers, labels and flags as other writers spell them, later descriptions overriding
// earlier ones, the camera-raw subset with its crop rules, hostile XML, and which of the two
// sidecar names is read.
#include "catalog/xmp_read.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/write_json.h"

namespace photo_app::catalog {
namespace {

namespace fs = std::filesystem;

// A packet whose one description has these attributes and this content. The prefixes are
// not the usual ones, so that only the URIs can tell the namespaces apart.
std::string packet(const std::string& attributes, const std::string& content = "") {
  // Both arguments are pasted in as raw XML, so a caller escapes quotes and ampersands itself. The
  // b, d, c and p prefixes are declared on the description, which makes them usable in its
  // attributes and its content alike.
  return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
         "<r:RDF xmlns:r=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<r:Description r:about=\"\" xmlns:b=\"http://ns.adobe.com/xap/1.0/\""
         " xmlns:d=\"http://purl.org/dc/elements/1.1/\""
         " xmlns:c=\"http://ns.adobe.com/camera-raw-settings/1.0/\""
         " xmlns:p=\"urn:x-velko:photo:1.0/\" " +
         attributes + ">" + content + "</r:Description></r:RDF></x:xmpmeta>";
}

// Several descriptions, each given as (attributes, content).
std::string packet_of(const std::vector<std::pair<std::string, std::string>>& descriptions) {
  // The prefixes sit on the RDF root, shared by all descriptions, and no xmpmeta element surrounds
  // it, so the reader has to accept RDF as the root too. The camera-raw URI is not declared here;
  // tests that need it in several descriptions write out their own packet.
  std::string out =
      "<r:RDF xmlns:r=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
      " xmlns:b=\"http://ns.adobe.com/xap/1.0/\" xmlns:d=\"http://purl.org/dc/elements/1.1/\""
      " xmlns:p=\"urn:x-velko:photo:1.0/\">";
  // Order matters: the descriptions are written in the order given, which is what the overriding
  // tests rely on. Empty attributes leave only a blank before the closing bracket, which is still
  // well-formed.
  for (const auto& [attributes, content] : descriptions) {
    out += "<r:Description " + attributes + ">" + content + "</r:Description>";
  }
  return out + "</r:RDF>";
}

// A parse failure is recorded with its message but does not stop the test. The empty values
// returned then let the caller's own expectations run without reading a result that is not there.
XmpValues parsed(const std::string& bytes) {
  auto values = parse_xmp(bytes);
  EXPECT_TRUE(values.has_value()) << (values ? "" : values.error().message());
  return values ? *values : XmpValues{};
}

// Uses the r and d prefixes, so it only works inside packet() or packet_of(). Passing an empty
// string gives a title whose list has no items.
std::string title_list(const std::string& items) {
  return "<d:title><r:Alt>" + items + "</r:Alt></d:title>";
}

// A rating is rounded and capped at five: 2.5 gives 3, 0.49 gives 0, 7 gives 5. A negative number
// gives no rating but a rejection. Infinity and 1e60 are not capped to five; like text that is not
// wholly a number, they set nothing.
TEST(XmpRead, RatingsAsOtherApplicationsWriteThem) {
  struct Case {
    const char* name;
    std::string packet;
    // Empty means that no rating was taken, which differs from an explicit 0 such as "-0" or
    // "1e-60" gives.
    std::optional<std::uint8_t> rating;
    // Kept apart from the flag because the two can disagree: a rating of -1 next to a picked flag
    // still reports the rejection, while the explicit flag wins over the one derived from the
    // rating.
    bool rejected;
    std::optional<Flag> flag;
  };
  // Leading blanks and plus signs are passed over before the number is read, so "+-2" becomes -2
  // and counts as a rejection. In the last case the URI lacks its final slash; even the customary
  // xmp prefix does not make up for that.
  const Case cases[] = {
      {"plus sign", packet("b:Rating=\"+3\""), 3, false, {}},
      {"two plus signs and blanks", packet("b:Rating=\" ++3 \""), 3, false, {}},
      {"element form", packet("", "<b:Rating>\n  ++3 </b:Rating>"), 3, false, {}},
      {"half rounds away from zero", packet("b:Rating=\"2.5\""), 3, false, {}},
      {"below a half", packet("b:Rating=\"0.49\""), 0, false, {}},
      {"above five", packet("b:Rating=\"7\""), 5, false, {}},
      {"exponent", packet("b:Rating=\"4e0\""), 4, false, {}},
      {"too close to zero for a float", packet("b:Rating=\"1e-60\""), 0, false, {}},
      {"negative zero is no rejection", packet("b:Rating=\"-0\""), 0, false, {}},
      {"minus one", packet("b:Rating=\"-1\""), {}, true, Flag::Rejected},
      {"minus one, flag says picked",
       packet("b:Rating=\"-1\" p:flag=\"picked\""),
       {},
       true,
       Flag::Picked},
      {"plus then minus", packet("b:Rating=\"+-2\""), {}, true, Flag::Rejected},
      {"infinity", packet("b:Rating=\"inf\""), {}, false, {}},
      {"beyond the float range", packet("b:Rating=\"1e60\""), {}, false, {}},
      {"not a number", packet("b:Rating=\"abc\""), {}, false, {}},
      {"trailing letters", packet("b:Rating=\"3 stars\""), {}, false, {}},
      {"hexadecimal", packet("b:Rating=\"0x3\""), {}, false, {}},
      {"empty element", packet("", "<b:Rating/>"), {}, false, {}},
      {"element holding an element",
       packet("", "<b:Rating><b:x>3</b:x></b:Rating>"),
       {},
       false,
       {}},
      {"no prefix of its own: default namespace",
       packet("", "<Rating xmlns=\"http://ns.adobe.com/xap/1.0/\">2</Rating>"),
       2,
       false,
       {}},
      {"right prefix, wrong URI",
       packet("", "<xmp:Rating xmlns:xmp=\"http://ns.adobe.com/xap/1.0\">2</xmp:Rating>"),
       {},
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const XmpValues values = parsed(c.packet);
    EXPECT_EQ(values.rating, c.rating);
    EXPECT_EQ(values.rejected, c.rejected);
    EXPECT_EQ(values.flag, c.flag);
  }
}

// Labels match in any letter case and with blanks around them, while a flag must be spelled
// exactly, apart from blanks around the text of its element form. An unknown word counts as
// absent, so it neither sets a value nor clears an earlier one.
TEST(XmpRead, LabelsAndFlags) {
  struct Case {
    const char* name;
    std::string packet;
    // An empty label means nothing usable was found; ColorLabel::None means the packet said "none"
    // outright.
    std::optional<ColorLabel> label;
    std::optional<Flag> flag;
  };
  const Case cases[] = {
      {"upper case label", packet("b:Label=\"PURPLE\""), ColorLabel::Purple, {}},
      {"label with blanks", packet("b:Label=\" blue \""), ColorLabel::Blue, {}},
      {"label none", packet("b:Label=\"none\""), ColorLabel::None, {}},
      {"unknown label on a first description", packet("b:Label=\"Orange\""), {}, {}},
      {"unknown label keeps the earlier one",
       packet_of({{"b:Label=\"Red\"", ""}, {"b:Label=\"Orange\"", ""}}),
       ColorLabel::Red,
       {}},
      {"flag picked", packet("p:flag=\"picked\""), {}, Flag::Picked},
      {"flag none", packet("p:flag=\"none\""), {}, Flag::None},
      {"flag with a capital", packet("p:flag=\"Picked\""), {}, {}},
      {"flag attribute is not trimmed", packet("p:flag=\" rejected\""), {}, {}},
      {"flag element is trimmed", packet("", "<p:flag> rejected\n</p:flag>"), {}, Flag::Rejected},
      {"a later flag wins",
       packet_of({{"p:flag=\"picked\"", ""}, {"p:flag=\"none\"", ""}}),
       {},
       Flag::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const XmpValues values = parsed(c.packet);
    EXPECT_EQ(values.label, c.label);
    EXPECT_EQ(values.flag, c.flag);
  }
}

// Descriptions are merged property by property: a later one replaces only what it sets itself.
TEST(XmpRead, LaterDescriptionsOverrideEarlierOnes) {
  const std::string first = title_list("<r:li xml:lang=\"x-default\">Harbour</r:li>");
  // An empty list (or one with blank items only) sets nothing.
  XmpValues values = parsed(packet_of(
      {{"b:Rating=\"2\"", first}, {"", title_list("")}, {"", title_list("<r:li>  </r:li>")}}));
  EXPECT_EQ(values.title, "Harbour");
  // The two later descriptions carry no rating, so the 2 of the first one survives them.
  EXPECT_EQ(values.rating, 2);

  values = parsed(
      packet_of({{"b:Rating=\"2\"", first},
                 {"b:Rating=\"4\"", title_list("<r:li xml:lang=\"x-default\">Quay</r:li>")}}));
  EXPECT_EQ(values.title, "Quay");
  EXPECT_EQ(values.rating, 4);

  // A rejection seen anywhere stays, and a rating seen anywhere stays.
  values = parsed(packet_of({{"b:Rating=\"3\"", ""}, {"b:Rating=\"-1\"", ""}}));
  // The -1 adds a rejection without clearing the 3, so a photo can come out both rated and
  // rejected.
  EXPECT_EQ(values.rating, 3);
  EXPECT_TRUE(values.rejected);
  EXPECT_EQ(values.flag, Flag::Rejected);

  // A description inside another one's property is visited after it.
  values = parsed(packet("b:Rating=\"1\"", "<d:title><r:Description b:Rating=\"5\"/></d:title>"));
  // This pins the visiting order: the outer description sets 1 and the inner one then overwrites
  // it with 5. Visiting the inner one first would leave 1.
  EXPECT_EQ(values.rating, 5);
}

TEST(XmpRead, TitleCaptionAndKeywords) {
  // The first non-empty item, whatever its language and container.
  XmpValues values = parsed(packet(
      "", title_list("<r:li xml:lang=\"x-default\"> </r:li><r:li xml:lang=\"de\">Hafen</r:li>"
                     "<r:li xml:lang=\"fr\">Port</r:li>") +
              "<d:description><r:Seq><r:li>line one&#10;line\ttwo\xC2\x85</r:li></r:Seq>"
              "</d:description>"
              "<d:subject><r:Bag><r:li>Sky</r:li><r:li>sea</r:li><r:li>sky</r:li>"
              "<r:li> a;b ,c </r:li></r:Bag></d:subject>"));
  // The x-default item holds only a blank and is skipped, and the German one is next in document
  // order.
  EXPECT_EQ(values.title, "Hafen");
  // The character reference yields a line break, which a caption keeps. The tab and the control
  // character U+0085 (bytes C2 85) are removed without a blank in their place, hence "linetwo".
  EXPECT_EQ(values.caption, "line one\nlinetwo");
  // The third item repeats "Sky" in another case and is dropped, the first spelling being kept.
  // The fourth is split at its semicolon and comma, and each piece is trimmed.
  EXPECT_EQ(values.keywords, (std::vector<std::string>{"Sky", "sea", "a", "b", "c"}));

  // Attribute forms of the list properties are not read.
  values = parsed(packet("d:title=\"Harbour\" d:subject=\"Sky\""));
  EXPECT_EQ(values.title, "");
  EXPECT_TRUE(values.keywords.empty());

  // Only the first dc:title element counts.
  values = parsed(packet("", title_list("") + title_list("<r:li>Second</r:li>")));
  // The empty first list ends the search within this description, so "Second" is not reached.
  // Empty lists in separate descriptions behave differently: there an earlier title stays.
  EXPECT_EQ(values.title, "");
}

TEST(XmpRead, ListsLookAtTheirFirstThousandItems) {
  // Puts one real keyword behind the given number of empty items, so that its position in the list
  // is blanks + 1.
  const auto subject = [](int blanks, const char* last) {
    std::string items;
    for (int i = 0; i < blanks; ++i) items += "<r:li/>";
    return "<d:subject><r:Bag>" + items + "<r:li>" + last + "</r:li></r:Bag></d:subject>";
  };
  // With 999 empty items the keyword is the thousandth and is still seen; with 1000 it is one too
  // far. Empty items therefore use up the limit although they yield no keyword.
  EXPECT_EQ(parsed(packet("", subject(999, "kept"))).keywords, std::vector<std::string>{"kept"});
  EXPECT_TRUE(parsed(packet("", subject(1000, "dropped"))).keywords.empty());

  // One item of separated text yields at most as many keywords as a photo keeps, the first
  // ones; duplicates do not count against the limit.
  std::string many = "k0;K0";
  // Together with the start "k0;K0" this makes 1501 pieces, of which 1500 are distinct.
  for (int i = 1; i < 1500; ++i) many += ";k" + std::to_string(i);
  const std::vector<std::string> keywords = parsed(packet("", subject(0, many.c_str()))).keywords;
  // Fatal on a mismatch, because front() and back() below must not be called on an empty vector.
  ASSERT_EQ(keywords.size(), keywords_per_photo);
  EXPECT_EQ(keywords.front(), "k0");
  // Shows that the duplicate was not counted: had K0 used up a place, the thousandth entry would
  // be k998.
  EXPECT_EQ(keywords.back(), "k999");
  // The splitting function applies the limit by itself, not only when called through the packet
  // reader.
  EXPECT_EQ(parse_keyword_list(many).size(), keywords_per_photo);
}

TEST(XmpRead, TextFieldsAreCleanedAndLimited) {
  const std::string long_title(10'005, 'x');
  const XmpValues values = parsed(packet("", title_list("<r:li>" + long_title + "</r:li>")));
  // Text that is too long is cut to its first 10,000 characters; the packet is not refused for it.
  EXPECT_EQ(values.title, std::string(10'000, 'x'));

  // Tab, carriage return, DEL and U+009F go; the line break and the no-break space U+00A0 stay.
  // The literal is split before "e" and "f" because a hexadecimal escape swallows all the hex
  // digits that follow it: "\x7fe" would be a single escape.
  EXPECT_EQ(clean_text_field("a\tb\nc\rd\x7f"
                             "e\xC2\x9F"
                             "f\xC2\xA0g"),
            "ab\ncdef\xC2\xA0g");
  EXPECT_EQ(clean_text_field(std::string(3, '\x01') + "\xC3\xA9\xC3\xA9"), "\xC3\xA9\xC3\xA9");
}

TEST(XmpRead, KeywordListRule) {
  // The piece between the two semicolons is empty and disappears, and "A" is dropped as a repeat
  // of "a".
  EXPECT_EQ(parse_keyword_list("  a ;;b,A  "), (std::vector<std::string>{"a", "b"}));
  // The third piece differs from the first only in its ASCII "S" and so counts as a repeat, while
  // "STRASSE" remains a keyword of its own.
  EXPECT_EQ(parse_keyword_list("Straße, STRASSE ,straße"),
            (std::vector<std::string>{"Straße", "STRASSE"}));  // only ASCII letters fold
  // Unlike a caption, a keyword loses its line break, which joins the two words. The second
  // keyword is cut from 120 characters to 100.
  EXPECT_EQ(parse_keyword_list("line\nbreak, " + std::string(120, 'k')),
            (std::vector<std::string>{"linebreak", std::string(100, 'k')}));
  EXPECT_TRUE(parse_keyword_list(" ,;\t, ").empty());
}

TEST(XmpRead, ByteOrderMarksAndIllFormedUtf8) {
  const std::string bom = "\xEF\xBB\xBF";
  // The lone byte E9 is ill-formed UTF-8. It has to turn into U+FFFD (EF BF BD) instead of making
  // the whole packet unreadable.
  const std::string body = packet("b:Rating=\"2\"", title_list("<r:li>caf\xE9</r:li>"));
  // No mark, one and three in a row must give the same values, so removing a single leading mark
  // would not be enough.
  for (const std::string& prefix : {std::string(), bom, bom + bom + bom}) {
    const XmpValues values = parsed(prefix + body);
    EXPECT_EQ(values.rating, 2);
    EXPECT_EQ(values.title, "caf\xEF\xBF\xBD");
  }
  // A declared encoding other than UTF-8 does not change how the bytes are read.
  EXPECT_EQ(parsed("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body).title,
            "caf\xEF\xBF\xBD");
}

// Each of these has to end in an error of kind Malformed, never in partly filled values.
TEST(XmpRead, HostileOrBrokenXmlIsMalformed) {
  struct Case {
    const char* name;
    std::string packet;
    // Only a fragment of the message is compared, so the wording around it may change without
    // breaking the test.
    const char* message_part;
  };
  // The first three cases expect the same message, although the first declares no entity at all:
  // the document type declaration itself is what gets refused, whatever its entities would expand
  // to or point at.
  const Case cases[] = {
      {"document type declaration", "<!DOCTYPE x>" + packet("b:Rating=\"2\""),
       "document type declarations are not allowed"},
      {"entity expansion",
       "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
       "<r>&b;&b;&b;</r>",
       "document type declarations are not allowed"},
      {"external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>",
       "document type declarations are not allowed"},
      {"undefined entity", packet("", "<b:Rating>&three;</b:Rating>"), "undefined entity"},
      {"unclosed element", packet("").substr(0, 60), "line 1"},
      {"empty", "", "no element found"},
      {"control character", packet("b:Label=\"\x01\""), "not well-formed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto values = parse_xmp(c.packet);
    // Fatal, since error() may only be read on a failed result. It also ends the loop, so the
    // cases after the first one that parses by mistake are not run; the trace names the culprit.
    ASSERT_FALSE(values.has_value());
    EXPECT_EQ(values.error().kind, XmpErrorKind::Malformed);
    EXPECT_NE(values.error().message().find(c.message_part), std::string::npos)
        << values.error().message();
  }
}

TEST(XmpRead, SizeAndNodeLimits) {
  // Packet bytes beyond 4 MiB are not parsed, even as padding.
  std::string padded = packet("b:Rating=\"2\"");
  // Blanks after the root element are legal XML, so this packet has exactly the permitted size and
  // must still parse.
  const std::string fits = padded + std::string(xmp_size_limit - padded.size(), ' ');
  EXPECT_EQ(parsed(fits).rating, 2);
  // One byte more and the packet is refused as a whole, even though cutting off the last blank
  // would leave a valid one.
  auto too_large = parse_xmp(fits + " ");
  ASSERT_FALSE(too_large.has_value());
  EXPECT_EQ(too_large.error().kind, XmpErrorKind::TooLarge);
  EXPECT_EQ(too_large.error().message(), "the packet is too large");

  // <a> and <b/> elements: the root, n - 1 children and no text.
  const auto nodes = [](std::size_t n) {
    std::string out = "<a>";
    for (std::size_t i = 1; i < n; ++i) out += "<b/>";
    return out + "</a>";
  };
  // The limit itself is allowed and one node more is not. A document without any RDF also parses
  // successfully; it just sets no values.
  EXPECT_TRUE(parse_xmp(nodes(xmp_node_limit)).has_value());
  auto over = parse_xmp(nodes(xmp_node_limit + 1));
  ASSERT_FALSE(over.has_value());
  // The number is spelled out here, so changing xmp_node_limit means changing this text as well.
  EXPECT_NE(over.error().message().find("more than 200000 nodes"), std::string::npos);
}

// Descriptions nested in one another's lists: every one of them holds the same items, so a
// reader that collected each description's items anew would do its work tens of thousands of
// times over.
TEST(XmpRead, NestedDescriptionsAreReadInLinearTime) {
  // Each level adds two elements, which makes 100,000 nested ones. With the list that is 101,002
  // elements, below the node limit, so the packet is really read and not refused early. A reader
  // that recursed once per level would also need that many stack frames.
  constexpr int depth = 50'000;
  std::string items;
  // A thousand items is as many as a list is read for. The thousand blanks after each one bring
  // the list to about a megabyte, which makes every repeated pass over it costly; trimming removes
  // them from the keywords.
  for (int i = 0; i < 1'000; ++i)
    items += "<r:li>k" + std::to_string(i) + std::string(1'000, ' ') + "</r:li>";
  std::string text =
      "<r:RDF xmlns:r=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
      " xmlns:d=\"http://purl.org/dc/elements/1.1/\">";
  for (int i = 0; i < depth; ++i) text += "<r:Description><d:subject>";
  text += "<r:Bag>" + items + "</r:Bag>";
  for (int i = 0; i < depth; ++i) text += "</d:subject></r:Description>";
  text += "</r:RDF>";
  // The packet comes to roughly 3.7 million bytes. Raising the depth or the padding can push it
  // over the limit, and the test would then meet the size refusal instead of the nested reading.
  ASSERT_LE(text.size(), xmp_size_limit);
  const XmpValues values = parsed(text);
  ASSERT_EQ(values.keywords.size(), 1'000u);
  EXPECT_EQ(values.keywords.front(), "k0");
  EXPECT_EQ(values.keywords.back(), "k999");
}

TEST(XmpRead, CameraRawSubset) {
  XmpValues values = parsed(
      packet("c:Exposure2012=\"+1.50\" c:Contrast2012=\"-12\" c:Highlights2012=\"-30\""
             " c:Shadows2012=\"+25\" c:Whites2012=\"+5\" c:Blacks2012=\"-5\" c:Texture=\"+10\""
             " c:Clarity2012=\"+20\" c:Dehaze=\"+15\" c:Vibrance=\"+30\" c:Saturation=\"-10\""
             " c:IncrementalTemperature=\"+8\" c:IncrementalTint=\"-3\" c:Sharpness=\"40\""
             " c:LuminanceSmoothing=\"12\" c:ColorNoiseReduction=\"25\""
             " c:PostCropVignetteAmount=\"-20\" c:GrainAmount=\"30\" c:ConvertToGrayscale=\"tRuE\""
             " c:Version=\"15.0\" c:ProcessVersion=\"11.0\"",
             "<c:Exposure2012>+9</c:Exposure2012>"));  // the attribute comes first
  // Fatal, because everything below reads through the optional.
  ASSERT_TRUE(values.settings.has_value());
  const settings::Settings& s = *values.settings;
  // The value 1.5 is exact in binary, so comparing for equality is sound. Had the element form
  // won, this would be the sanitized +9.
  EXPECT_EQ(s.exposure, 1.5f);
  EXPECT_EQ(s.contrast, -12);
  EXPECT_EQ(s.highlights, -30);
  EXPECT_EQ(s.shadows, 25);
  EXPECT_EQ(s.whites, 5);
  EXPECT_EQ(s.blacks, -5);
  EXPECT_EQ(s.texture, 10);
  EXPECT_EQ(s.clarity, 20);
  EXPECT_EQ(s.dehaze, 15);
  EXPECT_EQ(s.vibrance, 30);
  EXPECT_EQ(s.saturation, -10);
  EXPECT_EQ(s.temperature, 8);
  EXPECT_EQ(s.tint, -3);
  EXPECT_EQ(s.detail.sharpen, 40);
  EXPECT_EQ(s.detail.noise, 12);
  EXPECT_EQ(s.detail.color_noise, 25);
  EXPECT_EQ(s.effects.vignette, -20);
  EXPECT_EQ(s.effects.grain, 30);
  // The word "true" is recognised in any letter case.
  EXPECT_TRUE(s.black_white);

  // Values come out sanitized.
  values = parsed(packet("c:Exposure2012=\"+12\""));
  ASSERT_TRUE(values.settings.has_value());
  // An exposure of 12 is brought down to the upper bound of 5; the value is neither dropped nor
  // refused.
  EXPECT_EQ(values.settings->exposure, 5);

  // Version numbers and a false ConvertToGrayscale are no settings.
  EXPECT_FALSE(parsed(packet("c:Version=\"15.0\" c:ConvertToGrayscale=\"False\"")).settings);
  // The leading blank is not trimmed, so this is not "true" and no settings come about.
  EXPECT_FALSE(parsed(packet("c:ConvertToGrayscale=\" true\"")).settings);
}

TEST(XmpRead, CameraRawCropRules) {
  const settings::Settings defaults = settings::default_settings();
  // Starts with a blank so that it can be appended straight after another attribute.
  const std::string edges =
      " c:CropLeft=\"0.1\" c:CropTop=\"0.2\" c:CropRight=\"0.9\" c:CropBottom=\"0.8\"";

  // An angle alone is no settings, and neither is a crop flagged false.
  EXPECT_FALSE(parsed(packet("c:HasCrop=\"True\" c:CropAngle=\"5\"")).settings);
  // All four edges are present and usable here, so HasCrop alone decides.
  EXPECT_FALSE(parsed(packet("c:HasCrop=\"False\"" + edges)).settings);

  XmpValues values = parsed(packet("c:HasCrop=\"TRUE\" c:CropAngle=\"5\"" + edges));
  ASSERT_TRUE(values.settings.has_value());
  EXPECT_EQ(values.settings->crop.left, 0.1f);
  EXPECT_EQ(values.settings->crop.top, 0.2f);
  EXPECT_EQ(values.settings->crop.right, 0.9f);
  EXPECT_EQ(values.settings->crop.bottom, 0.8f);
  EXPECT_EQ(values.settings->crop.angle, 5);

  // Three edges set no crop; another value still makes settings.
  values =
      parsed(packet("c:HasCrop=\"true\" c:CropLeft=\"0.1\" c:CropTop=\"0.2\" c:CropRight=\"0.9\""
                    " c:Exposure2012=\"+0.5\""));
  ASSERT_TRUE(values.settings.has_value());
  EXPECT_EQ(values.settings->exposure, 0.5f);
  // The left edge was given as 0.1 and still stays at its default: a crop is taken with all four
  // edges or not at all.
  EXPECT_EQ(values.settings->crop.left, defaults.crop.left);
  EXPECT_EQ(values.settings->crop.right, defaults.crop.right);

  // Edges without HasCrop are ignored.
  EXPECT_FALSE(parsed(packet(edges.substr(1))).settings);
}

TEST(XmpRead, OwnDevelopSettingsWinOverCameraRaw) {
  settings::Settings s = settings::default_settings();
  // Both changed values are exact in binary, so they come back from the JSON text unchanged and
  // the whole struct can be compared for equality.
  s.exposure = 1.25f;
  s.crop.left = 0.25f;
  std::string json = settings::settings_to_json(s);
  std::string escaped;
  // The JSON goes into a double-quoted attribute, where a bare quote would end the value. Nothing
  // else is escaped, so the text must not contain an ampersand or a less-than sign.
  for (char c : json) escaped += c == '"' ? std::string("&quot;") : std::string(1, c);

  XmpValues values =
      parsed(packet("c:Exposure2012=\"-3\" c:Saturation=\"+40\" p:develop=\"" + escaped + "\""));
  ASSERT_TRUE(values.settings.has_value());
  // Comparing the whole struct also shows that nothing is mixed in: the camera-raw saturation of
  // 40 must not turn up beside the develop values.
  EXPECT_EQ(*values.settings, s);

  // The element form, and a later description's develop settings replacing camera-raw ones
  // taken from an earlier one.
  values = parsed(
      "<r:RDF xmlns:r=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
      " xmlns:c=\"http://ns.adobe.com/camera-raw-settings/1.0/\""
      " xmlns:p=\"urn:x-velko:photo:1.0/\">"
      "<r:Description c:Exposure2012=\"-3\"/>"
      "<r:Description c:Saturation=\"+40\"/>"
      "<r:Description><p:develop>" +
      escaped + "</p:develop></r:Description></r:RDF>");
  ASSERT_TRUE(values.settings.has_value());
  EXPECT_EQ(*values.settings, s);

  // Camera-raw values of a later description never replace settings already taken.
  values = parsed(
      "<r:RDF xmlns:r=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
      " xmlns:c=\"http://ns.adobe.com/camera-raw-settings/1.0/\">"
      "<r:Description c:Exposure2012=\"-3\"/><r:Description c:Saturation=\"+40\"/></r:RDF>");
  ASSERT_TRUE(values.settings.has_value());
  // The first description that yields camera-raw settings fixes all of them, so saturation keeps
  // its default of 0 and is not filled in from the second. Ratings and titles work the other way
  // round, with the later one winning.
  EXPECT_EQ(values.settings->exposure, -3);
  EXPECT_EQ(values.settings->saturation, 0);

  // Develop text that does not read gives the defaults rather than no settings.
  values = parsed(packet("p:develop=\"not json\""));
  ASSERT_TRUE(values.settings.has_value());
  EXPECT_EQ(*values.settings, settings::default_settings());
}

// Gives each test a fresh directory of its own, so sidecars left by one test cannot be picked up
// by another.
class SidecarFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zv-xmp-read-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs a writable buffer,
    // and the path may only be stored after the call. A failure here is fatal and keeps the test
    // body from running.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    fs::remove_all(dir_, ignored);
  }
  // Replaces a file that already exists. The stream is closed on return, so the bytes are written
  // out before the reader opens the file.
  void write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  fs::path dir_;
};

// The steps build on each other: A.xmp stays in place while A.JPG.xmp is first missing, then
// valid, then broken.
TEST_F(SidecarFiles, FullNameFirstThenReplacedExtension) {
  const fs::path picture = dir_ / "A.JPG";
  EXPECT_EQ(sidecar_path(picture), dir_ / "A.JPG.xmp");
  EXPECT_FALSE(read_sidecar(picture).has_value());

  write(dir_ / "A.xmp", packet("b:Rating=\"1\""));
  EXPECT_EQ(read_sidecar(picture)->rating, 1);
  write(dir_ / "A.JPG.xmp", packet("b:Rating=\"2\""));
  EXPECT_EQ(read_sidecar(picture)->rating, 2);
  write(dir_ / "A.JPG.xmp", "<broken");
  // A full-name sidecar that does not parse counts as missing, so the rating comes from A.xmp
  // again and the read does not fail.
  EXPECT_EQ(read_sidecar(picture)->rating, 1);

  // A name without an extension gets ".xmp" for both names.
  write(dir_ / "B.xmp", packet("b:Rating=\"3\""));
  EXPECT_EQ(read_sidecar(dir_ / "B")->rating, 3);
}

TEST_F(SidecarFiles, OnlyRegularFilesUpToTheLimitAreRead) {
  const std::string body = packet("b:Rating=\"4\"");
  // Line breaks after the root pad the file to exactly the limit, which is still accepted.
  write(dir_ / "exact.xmp", body + std::string(xmp_size_limit - body.size(), '\n'));
  auto exact = read_sidecar_file(dir_ / "exact.xmp");
  ASSERT_TRUE(exact.has_value());
  EXPECT_EQ(exact->size(), xmp_size_limit);

  write(dir_ / "C.JPG.xmp", body + std::string(xmp_size_limit + 1 - body.size(), '\n'));
  EXPECT_FALSE(read_sidecar_file(dir_ / "C.JPG.xmp").has_value());
  // There is no C.xmp to fall back on, so refusing the oversized file leaves the picture without
  // any values.
  EXPECT_FALSE(read_sidecar(dir_ / "C.JPG").has_value());

  // The name is right but it belongs to a directory, which must be refused in the same way as a
  // missing file.
  fs::create_directory(dir_ / "D.JPG.xmp");
  EXPECT_FALSE(read_sidecar_file(dir_ / "D.JPG.xmp").has_value());
  EXPECT_FALSE(read_sidecar_file(dir_ / "missing.xmp").has_value());

  // A pipe is never opened (opening one for reading would wait for a writer).
  ASSERT_EQ(mkfifo((dir_ / "E.JPG.xmp").c_str(), 0600), 0);
  // If the pipe were opened for reading in the ordinary way, this test would hang instead of
  // reporting a failure.
  EXPECT_FALSE(read_sidecar_file(dir_ / "E.JPG.xmp").has_value());
}

}  // namespace
}  // namespace photo_app::catalog
