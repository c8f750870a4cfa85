/*
 * Turns an XML string into a flat, pre-order node tree by letting Expat drive a Builder through
 * callbacks. The static handlers recover the Builder from Expat's user data and forward to its
 * private methods, which append nodes and patch subtree ends as tags close. A refusal by the
 * Builder stops the parser, and parse() then reports that reason in place of Expat's own error.
 * The tree is moved out only after a parse that neither failed nor was refused.
 */
#include "catalog/xmp_xml.h"

#include <expat.h>

#include <climits>
#include <memory>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

namespace photo_app::catalog::xml {

namespace {

// Expat joins a namespace URI and a local name with this character. A line feed can stand in
// neither a name nor (since Expat 2.4.5) a namespace URI, so the split is never ambiguous.
constexpr char namespace_separator = '\n';

struct ParserDeleter {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

class Builder {
 public:
  Builder(XML_Parser parser, std::size_t node_limit) : parser_(parser), node_limit_(node_limit) {
    // Slot 0 is the empty URI, so the index 0 that split() returns for an unprefixed name, and
    // that a Node has by default, is valid in Tree::uris.
    tree_.uris.emplace_back();
    uri_index_.emplace(std::string(), 0);
  }

  Tree take() { return std::move(tree_); }
  const std::optional<std::string>& refusal() const { return refusal_; }

  static void on_start(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<Builder*>(self)->start(name, attributes);
  }
  static void on_end(void* self, const XML_Char*) { static_cast<Builder*>(self)->end(); }
  static void on_text(void* self, const XML_Char* text, int length) {
    static_cast<Builder*>(self)->text(std::string_view(text, static_cast<std::size_t>(length)));
  }
  static void on_other(void* self, const XML_Char*) { static_cast<Builder*>(self)->other(); }
  static void on_instruction(void* self, const XML_Char*, const XML_Char*) {
    static_cast<Builder*>(self)->other();
  }
  static void on_doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<Builder*>(self)->refuse("document type declarations are not allowed");
  }
  static void on_entity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                        const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<Builder*>(self)->refuse("entity declarations are not allowed");
  }

 private:
  // Keeps only the first reason. Expat may still deliver a few callbacks after XML_StopParser,
  // which is why the node-building handlers test refusal_ themselves.
  void refuse(std::string message) {
    if (refusal_) return;
    refusal_ = std::move(message);
    XML_StopParser(parser_, XML_FALSE);
  }

  // Room for one more node, or the parse stops.
  bool admit() {
    if (refusal_) return false;
    // Checked before the push: with a limit of 3, the third node is stored and the fourth is
    // refused.
    if (tree_.nodes.size() >= node_limit_) {
      refuse(fmt::format("the document has more than {} nodes", node_limit_));
      return false;
    }
    return true;
  }

  std::uint32_t intern(std::string_view uri) {
    auto found = uri_index_.find(std::string(uri));
    if (found != uri_index_.end()) return found->second;
    const auto index = static_cast<std::uint32_t>(tree_.uris.size());
    tree_.uris.emplace_back(uri);
    uri_index_.emplace(std::string(uri), index);
    return index;
  }

  // "uri\nlocal" or "local".
  std::pair<std::uint32_t, std::string> split(std::string_view name) {
    const std::size_t cut = name.rfind(namespace_separator);
    if (cut == std::string_view::npos) return {0, std::string(name)};
    return {intern(name.substr(0, cut)), std::string(name.substr(cut + 1))};
  }

  std::uint32_t push(Node node) {
    const auto index = static_cast<std::uint32_t>(tree_.nodes.size());
    // Every node starts as a leaf; end() widens an element's range once its children are in.
    node.end = index + 1;
    tree_.nodes.push_back(std::move(node));
    return index;
  }

  void start(const XML_Char* name, const XML_Char** attributes) {
    in_text_ = false;
    if (!admit()) return;
    Node node;
    node.kind = NodeKind::Element;
    auto [uri, local] = split(name);
    node.uri = uri;
    node.value = std::move(local);
    // An element's attributes are all appended here, before any other element starts, so a first
    // index and a count describe them.
    node.first_attribute = static_cast<std::uint32_t>(tree_.attributes.size());
    // Expat passes names and values alternately, ended by a null name.
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
      auto [attribute_uri, attribute_local] = split(a[0]);
      tree_.attributes.push_back({attribute_uri, std::move(attribute_local), a[1]});
    }
    node.attribute_count =
        static_cast<std::uint32_t>(tree_.attributes.size()) - node.first_attribute;
    open_.push_back(push(std::move(node)));
  }

  void end() {
    in_text_ = false;
    if (refusal_ || open_.empty()) return;
    // For <a><b/>x</a>, a is node 0, b is 1 and the text is 2. Closing b sets its end to 2, and
    // closing a sets its end to 3.
    tree_.nodes[open_.back()].end = static_cast<std::uint32_t>(tree_.nodes.size());
    open_.pop_back();
  }

  void text(std::string_view text) {
    if (refusal_) return;
    // Expat may deliver one run of text in several calls. Later pieces extend the last node and so
    // do not count against the limit; this relies on the other node handlers clearing in_text_.
    if (in_text_) {
      tree_.nodes.back().value.append(text);
      return;
    }
    if (!admit()) return;
    Node node;
    node.kind = NodeKind::Text;
    node.value = std::string(text);
    push(std::move(node));
    in_text_ = true;
  }

  void other() {
    // A comment or instruction splits text: "x<!--c-->y" gives three nodes.
    in_text_ = false;
    if (!admit()) return;
    push(Node{});
  }

  XML_Parser parser_;
  std::size_t node_limit_;
  Tree tree_;
  std::unordered_map<std::string, std::uint32_t> uri_index_;
  std::vector<std::uint32_t> open_;  // elements whose end tag is still to come
  bool in_text_ = false;             // the last node is text that more character data extends
  std::optional<std::string> refusal_;
};

}  // namespace

base::Result<Tree, std::string> parse(std::string_view text, std::size_t node_limit) {
  // XML_Parse takes its length as an int, so a longer text would not survive the cast below.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    return base::fail(std::string("the document is too long"));
  }
  std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(
      XML_ParserCreateNS("UTF-8", namespace_separator));
  if (!parser) return base::fail(std::string("out of memory"));
  XML_Parser p = parser.get();

  Builder builder(p, node_limit);
  // Expat keeps this raw pointer, so the builder must stay in place until XML_Parse returns.
  XML_SetUserData(p, &builder);
  XML_SetElementHandler(p, &Builder::on_start, &Builder::on_end);
  XML_SetCharacterDataHandler(p, &Builder::on_text);
  XML_SetCommentHandler(p, &Builder::on_other);
  XML_SetProcessingInstructionHandler(p, &Builder::on_instruction);
  XML_SetStartDoctypeDeclHandler(p, &Builder::on_doctype);
  XML_SetEntityDeclHandler(p, &Builder::on_entity);
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);

  const XML_Status status = XML_Parse(p, text.data(), static_cast<int>(text.size()), XML_TRUE);
  if (status != XML_STATUS_OK || builder.refusal()) {
    // After a refusal Expat's own error would only say that parsing was aborted.
    const std::string what =
        builder.refusal() ? *builder.refusal() : XML_ErrorString(XML_GetErrorCode(p));
    // Expat counts lines from 1 but columns from 0, hence the + 1.
    return base::fail(fmt::format("{} at line {}, column {}", what, XML_GetCurrentLineNumber(p),
                                  XML_GetCurrentColumnNumber(p) + 1));
  }
  return builder.take();
}

}  // namespace photo_app::catalog::xml
