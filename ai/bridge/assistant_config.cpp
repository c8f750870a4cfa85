/*
 * Enters a program as an MCP server in the settings files of Claude (JSON) and Codex (TOML), and
 * tells whether it is already there. To set up, write_config_file takes each candidate path
 * through reading, editing as text and replacing with a backup. The two editors touch no files:
 * they return the new text, an empty optional when there is nothing to remove, or the reason they
 * refuse. The JSON editor reassembles members from their raw text, while the TOML editor drops and
 * appends lines and then proves the result by parsing it again. The status check uses the same
 * reader but only looks up the entry's command.
 */
#include "ai/bridge/assistant_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/json/parse.h"
#include "base/json/write.h"
#include "base/utf8.h"
#include "platform/folders.h"

namespace photo_app::ai {

namespace fs = std::filesystem;
namespace json = base::json;

namespace {

constexpr std::string_view kClaudeFile = "claude_desktop_config.json";
constexpr std::string_view kCodexFile = "config.toml";
// Goes into both codex_entry_table and codex_entry_lines, whose results have to agree.
constexpr int kToolTimeoutSeconds = 900;

// The result is a view into the argument, so the text must outlive it. Text of blanks alone gives
// an empty view, which the callers treat like an empty file.
std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The error_code form does not throw: a path that is missing or cannot be examined counts as no
// folder.
bool is_folder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// The path with links followed, or as given when that fails (a file not made yet).
fs::path resolved(const fs::path& path) {
  std::error_code ec;
  fs::path real = fs::canonical(path, ec);
  return ec ? path : real;
}

// ---- JSON

std::string json_string(std::string_view text) {
  std::string out;
  json::append_string(out, text);
  return out;
}

// Values go in exactly as they are, so nested ones keep their own layout. The indent is the column
// of the closing brace: with 2, the members stand at column 4 and the brace at column 2. The
// opening brace gets no indent, as it follows a key.
std::string write_members(const std::vector<JsonMember>& members, std::size_t indent) {
  if (members.empty()) return "{}";
  std::string out = "{\n";
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i != 0) out += ",\n";
    out.append(indent + 2, ' ');
    out += json_string(members[i].key);
    out += ": ";
    out += members[i].value;
  }
  out += '\n';
  out.append(indent, ' ');
  out += '}';
  return out;
}

// A known key keeps its place and only its value changes; a new key goes to the end. The order of
// the user's members is thus preserved.
void put_member(std::vector<JsonMember>& members, std::string_view key, std::string value) {
  for (JsonMember& m : members) {
    if (m.key == key) {
      m.value = std::move(value);
      return;
    }
  }
  members.push_back({std::string(key), std::move(value)});
}

// ---- TOML

std::string toml_string(std::string_view text) {
  std::string out = "\"";
  // The bytes must be unsigned: as signed chars, the bytes of non-ASCII letters would be negative,
  // pass the c < 0x20 test and be escaped one by one.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{:04X}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Only ASCII letters, digits, "_" and "-" may stand unquoted. A name such as a.b needs the quotes,
// or the header would name a table b inside a; an empty name needs them too.
std::string toml_key(std::string_view key) {
  const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
  return bare ? std::string(key) : toml_string(key);
}

// The entry as a tree, for the comparison at the end of codex_config_set_entry. It must hold
// exactly what codex_entry_lines writes as text: a field added to only one of them would make
// every edit that adds the entry fail.
toml::table codex_entry_table(const BridgeEntry& entry) {
  toml::array args;
  args.push_back("--mcp");
  toml::table table;
  table.insert("command", entry.program.string());
  table.insert("args", std::move(args));
  table.insert("tool_timeout_sec", kToolTimeoutSeconds);
  return table;
}

std::string codex_entry_lines(const BridgeEntry& entry) {
  return fmt::format("command = {}\nargs = [\"--mcp\"]\ntool_timeout_sec = {}\n",
                     toml_string(entry.program.string()), kToolTimeoutSeconds);
}

// Turns the parser's exception into an error value, so that callers handle bad settings like any
// other failure.
base::Result<toml::table, std::string> parse_toml(std::string_view text) {
  try {
    return toml::parse(text);
  } catch (const toml::parse_error& e) {
    return base::fail(fmt::format("not valid TOML settings ({} at line {} column {})",
                                  e.description(), e.source().begin.line, e.source().begin.column));
  }
}

// The text split into lines, each with its line break.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // The break stays with its line, so joining all pieces gives back the text byte for byte:
    // "a\nb" becomes "a\n" and "b". Empty text gives no lines.
    const std::size_t take = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, take));
    text.remove_prefix(take);
  }
  return lines;
}

// The key path a header line names ([a.b] or [[a.b]]), read by parsing the line alone.
std::optional<std::vector<std::string>> header_path(std::string_view line) {
  const std::string_view trimmed = trim_blanks(line);
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  toml::table alone;
  try {
    // Leaving the line to the parser gets quoting and spacing right: [a."b.c"] gives the two parts
    // a and b.c, where splitting at dots would give three.
    alone = toml::parse(line);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
  std::vector<std::string> path;
  const toml::node* node = &alone;
  for (;;) {
    // A lone [[a.b]] parses as table a holding an array b with one empty table, so the walk steps
    // through the array to that table.
    if (const toml::array* array = node->as_array()) {
      if (array->size() != 1) return std::nullopt;
      node = array->get(0);
    }
    const toml::table* table = node->as_table();
    if (table == nullptr) return std::nullopt;
    // A header alone defines nothing inside its table, so the empty table marks the end of the
    // path. More than one member, or a value that is no table, means the line was no header.
    if (table->empty()) return path;
    if (table->size() != 1) return std::nullopt;
    path.emplace_back(table->begin()->first.str());
    node = &table->begin()->second;
  }
}

// Lines (0-based) inside a value that spans lines, after its first: never a statement. Tables
// made by headers are no values (their source runs over their whole block), but their
// members are looked into.
void mark_continuations(const toml::node& node, std::vector<bool>& inside) {
  const toml::table* table = node.as_table();
  const toml::array* array = node.as_array();
  const bool by_headers = (table != nullptr && !table->is_inline()) ||
                          (array != nullptr && !array->empty() && array->get(0)->is_table() &&
                           !array->get(0)->as_table()->is_inline());
  if (!by_headers) {
    const auto& src = node.source();
    for (auto line = src.begin.line + 1; line <= src.end.line && line <= inside.size(); ++line) {
      inside[line - 1] = true;
    }
    return;
  }
  if (table != nullptr) {
    for (auto&& [key, value] : *table) mark_continuations(value, inside);
  } else {
    for (const toml::node& element : *array) mark_continuations(element, inside);
  }
}

// The lines to take out for one entry. A header line stands for its whole block up to the next
// header, which the caller works out; a statement covers just its own lines.
struct EntrySpans {
  std::vector<std::size_t> header_lines;                        // 0-based, verified
  std::vector<std::pair<std::size_t, std::size_t>> statements;  // 0-based, inclusive
};

// Collects what defines the subtree `node` (the entry's table): header lines that name a path
// within it, and the key/value statements of its leaves.
void collect_entry(const toml::node& node, std::size_t key_line,
                   const std::vector<std::string>& path, const std::vector<std::string_view>& lines,
                   EntrySpans& spans) {
  // A table need not have a header of its own: dotted keys or a deeper header can create it, and
  // its source line then shows something else. So the line itself is read, and its path must begin
  // with the entry's. For mcp_servers, photo the header [mcp_servers.photo.env] passes and
  // [mcp_servers.other] does not.
  auto header_within = [&](std::size_t line) {
    if (line >= lines.size()) return false;
    auto named = header_path(lines[line]);
    return named && named->size() >= path.size() &&
           std::equal(path.begin(), path.end(), named->begin());
  };
  if (const toml::table* table = node.as_table(); table != nullptr && !table->is_inline()) {
    const std::size_t line = table->source().begin.line - 1;
    if (header_within(line)) spans.header_lines.push_back(line);
    for (auto&& [key, value] : *table) {
      // Hands down the line of the key, not of the value, since that is where a statement begins.
      collect_entry(value, key.source().begin.line - 1, path, lines, spans);
    }
    return;
  }
  if (const toml::array* array = node.as_array()) {
    // Each element of an array of tables has its own [[...]] header and is collected as a table;
    // any other array is a plain value and falls through to the statement below.
    bool of_tables = false;
    for (const toml::node& element : *array) {
      if (const toml::table* t = element.as_table(); t != nullptr && !t->is_inline()) {
        of_tables = true;
        collect_entry(element, key_line, path, lines, spans);
      }
    }
    if (of_tables) return;
  }
  // The value may end lines after its key, as an array over several lines does, so the span runs
  // from the key to the value's last line.
  spans.statements.emplace_back(key_line, node.source().end.line - 1);
}

}  // namespace

// ---- entries and folders

std::optional<BridgeEntry> make_bridge_entry(std::string name, const fs::path& program) {
  // Both settings formats are UTF-8 text, so a program path with other bytes could not be written
  // down faithfully and gives no entry.
  if (!base::is_valid_utf8(program.native())) return std::nullopt;
  return BridgeEntry{std::move(name), program};
}

std::optional<AssistantFolders> codex_home() {
  std::optional<fs::path> home = platform::home_folder();
  if (!home) return std::nullopt;
  AssistantFolders folders;
  const char* codex = std::getenv("CODEX_HOME");
  // CODEX_HOME counts only as an absolute path; an empty or relative one falls back to .codex in
  // the home folder.
  if (codex != nullptr && fs::path(codex).is_absolute()) {
    folders.codex = codex;
  } else {
    folders.codex = *home / ".codex";
  }
  std::optional<fs::path> roaming = platform::config_home();
  // Without a configuration folder the whole result is empty, even when the Codex folder is known.
  // The local folder is left unset here, so the search of Packages is skipped for these folders.
  if (!roaming) return std::nullopt;
  folders.roaming = std::move(*roaming);
  return folders;
}

// Codex has one fixed file. For Claude the packaged folders come first in sorted order and the
// roaming one last, and those whose folder does not exist are dropped. The list is never empty.
std::vector<fs::path> claude_config_candidates(AssistantKind kind,
                                               const AssistantFolders& folders) {
  if (kind == AssistantKind::Codex) return {folders.codex / kCodexFile};
  std::vector<fs::path> candidates;
  if (folders.local) {
    std::error_code ec;
    // A missing Packages folder sets ec and ends the loop without throwing, as does an error while
    // stepping on.
    for (fs::directory_iterator it(*folders.local / "Packages", ec), end; !ec && it != end;
         it.increment(ec)) {
      if (!it->path().filename().string().starts_with("Claude_")) continue;
      const fs::path folder = it->path() / "LocalCache" / "Roaming" / "Claude";
      if (is_folder(folder)) candidates.push_back(folder / kClaudeFile);
    }
    // Directory order is unspecified; sorting keeps the order of writing and of status checks the
    // same from run to run.
    std::sort(candidates.begin(), candidates.end());
  }
  const fs::path roaming = folders.roaming / "Claude" / kClaudeFile;
  candidates.push_back(roaming);
  std::erase_if(candidates, [](const fs::path& p) { return !is_folder(p.parent_path()); });
  // With no folder present the roaming path stays as the fallback, so callers still have a file to
  // create. assistant_setup_status therefore tests the folders again.
  if (candidates.empty()) candidates.push_back(roaming);
  return candidates;
}

// ---- reading

base::Result<ConfigText, ConfigError> read_config_file(const fs::path& file) {
  base::FileOps& ops = base::file_ops();
  auto opened = ops.open(file.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (!opened) {
    // A missing file is no error but an empty ConfigText, distinct from an existing empty file,
    // which gives an empty string.
    if (opened.error() == base::IoError::system(ENOENT)) return ConfigText();
    return base::fail(ConfigError{file, opened.error().message()});
  }
  base::UniqueFd fd(*opened);
  std::string text;
  char buffer[65536];
  while (text.size() <= kMaxConfigBytes) {
    // Reads at most one byte past the limit: a file of exactly kMaxConfigBytes passes, and the
    // extra byte is enough to tell that a longer one is too large without loading it all.
    const std::size_t want = std::min(sizeof buffer, kMaxConfigBytes + 1 - text.size());
    auto got = ops.read(fd.get(), buffer, want);
    if (!got) {
      // A signal interrupted the read before any data came, so it is simply tried again.
      if (got.error() == base::IoError::system(EINTR)) continue;
      return base::fail(ConfigError{file, got.error().message()});
    }
    if (*got == 0) break;
    text.append(buffer, *got);
  }
  if (text.size() > kMaxConfigBytes) return base::fail(ConfigError{file, "the file is too large"});
  if (!base::is_valid_utf8(text)) {
    return base::fail(ConfigError{file, "stream did not contain valid UTF-8"});
  }
  return ConfigText(std::move(text));
}

// ---- the JSON editor

base::Result<std::vector<JsonMember>, std::string> scan_json_members(std::string_view text) {
  // The reader only finds where members begin and end; the values are cut out of the text
  // unparsed. Number spellings, escapes and layout inside them thus survive an edit.
  json::Reader reader(text);
  auto first = reader.next();
  if (!first) return base::fail(first.error().message());
  if (first->token != json::Token::BeginObject) {
    return base::fail(
        fmt::format("expected an object at line {} column {}", first->pos.line, first->pos.column));
  }
  std::vector<JsonMember> members;
  for (;;) {
    auto key = reader.next();
    if (!key) return base::fail(key.error().message());
    if (key->token == json::Token::EndObject) break;
    std::string name(key->text);
    // Peeking gives the value's start without consuming it, so that skip_value can then pass over
    // it whole. In {"a": [1, 2]} the value starts at offset 6 and the reader stands at 12
    // afterwards, which cuts out [1, 2].
    auto value = reader.peek();
    if (!value) return base::fail(value.error().message());
    const std::size_t start = value->pos.offset;
    if (auto skipped = reader.skip_value(json::SkipDepth::Unlimited); !skipped) {
      return base::fail(skipped.error().message());
    }
    const std::size_t end = reader.position().offset;
    members.push_back({std::move(name), std::string(trim_blanks(text.substr(start, end - start)))});
  }
  // Anything after the closing brace is refused, because the rewritten file would silently lose
  // it.
  if (auto end = reader.next(); !end || end->token != json::Token::End) {
    return base::fail(end ? std::string("trailing characters") : end.error().message());
  }
  return members;
}

// A null entry removes the name, any other sets it. A missing or blank file counts as an object
// without members. The outer object and mcpServers are laid out anew, while the values inside them
// keep their text.
EditResult claude_config_set_entry(const ConfigText& text, std::string_view name,
                                   const BridgeEntry* entry) {
  const std::string_view body = trim_blanks(text ? std::string_view(*text) : std::string_view());
  std::vector<JsonMember> top;
  if (!body.empty()) {
    auto scanned = scan_json_members(body);
    if (!scanned) return base::fail("not valid JSON settings (" + scanned.error() + ")");
    top = std::move(*scanned);
  }
  std::vector<JsonMember> servers;
  const auto found = std::find_if(top.begin(), top.end(),
                                  [](const JsonMember& m) { return m.key == "mcpServers"; });
  if (found != top.end()) {
    // Scans the raw text of mcpServers a second time, one level down, so the other servers are
    // carried over as written too.
    auto scanned = scan_json_members(found->value);
    if (!scanned) return base::fail(std::string("\"mcpServers\" is not an object"));
    servers = std::move(*scanned);
  }
  if (entry != nullptr) {
    std::string value = "{\"command\":";
    value += json_string(entry->program.string());
    value += ",\"args\":[\"--mcp\"]}";
    put_member(servers, name, std::move(value));
  } else {
    const std::size_t before = servers.size();
    std::erase_if(servers, [&](const JsonMember& m) { return m.key == name; });
    // The name was not there: the empty optional tells the caller to leave the file alone, even
    // where it would have been laid out differently.
    if (servers.size() == before) return std::optional<std::string>();
  }
  // The inner object is closed at column 2 because it sits as a member of the outer one, which is
  // closed at column 0.
  put_member(top, "mcpServers", write_members(servers, 2));
  return std::optional<std::string>(write_members(top, 0) + "\n");
}

// ---- the TOML editor

EditResult codex_config_set_entry(const ConfigText& text, std::string_view name,
                                  const BridgeEntry* entry) {
  // Works on whole lines so that comments, order and spacing elsewhere stay as they are. The tree
  // wanted afterwards is built first, then the text is edited, and the new text is accepted only
  // if it parses to that tree.
  const std::string_view source = text ? std::string_view(*text) : std::string_view();
  auto parsed = parse_toml(source);
  if (!parsed) return base::fail(parsed.error());
  const toml::table& root = *parsed;
  const toml::node* servers_node = root.get("mcp_servers");
  const toml::table* servers = servers_node != nullptr ? servers_node->as_table() : nullptr;
  if (servers_node != nullptr && servers == nullptr) {
    return base::fail(std::string("\"mcp_servers\" is not a table"));
  }
  const toml::node* old = servers != nullptr ? servers->get(name) : nullptr;
  if (entry == nullptr && old == nullptr) return std::optional<std::string>();

  // What the file must read as afterwards: the old tree with only the entry changed.
  toml::table expected = root;
  if (!expected.contains("mcp_servers")) expected.insert("mcp_servers", toml::table{});
  toml::table& expected_servers = *expected.get_as<toml::table>("mcp_servers");
  // Erasing first makes setting a replacement: fields that the old entry had and the new one lacks
  // do not linger.
  expected_servers.erase(name);
  if (entry != nullptr) expected_servers.insert(std::string(name), codex_entry_table(*entry));

  const std::vector<std::string_view> lines = split_lines(source);
  std::string out;
  if (servers != nullptr && servers->is_inline()) {
    // "mcp_servers = { … }" can take no header below it: the one line is written anew.
    const std::size_t line = servers->source().begin.line - 1;
    // Only an inline table on a single line can be swapped for another line. Any # on that line is
    // refused, even inside a string, because the rewrite would drop a comment.
    if (servers->source().end.line != servers->source().begin.line || line >= lines.size() ||
        lines[line].find('#') != std::string_view::npos) {
      return base::fail(
          std::string("the inline table \"mcp_servers\" spans lines or holds a comment"));
    }
    toml::table rewritten = expected_servers;
    // The formatter must print everything on one line, so the table and the entries in it are
    // marked inline as well; otherwise they would come out as header blocks.
    rewritten.is_inline(true);
    for (auto&& [key, value] : rewritten) {
      if (toml::table* t = value.as_table()) t->is_inline(true);
    }
    std::ostringstream inline_text;
    inline_text << toml::toml_formatter(rewritten, toml::format_flags::none);
    // The rewritten line gets a break only if the old one had it, so a last line without one stays
    // that way.
    const bool had_break = lines[line].ends_with('\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i != line) {
        out += lines[i];
        continue;
      }
      const std::size_t indent = lines[i].find_first_not_of(" \t");
      out += lines[i].substr(0, indent);
      out += "mcp_servers = ";
      out += inline_text.str();
      if (had_break) out += '\n';
    }
  } else {
    std::vector<bool> removed(lines.size(), false);
    if (old != nullptr) {
      std::vector<bool> inside(lines.size(), false);
      // Needed before is_header is used: a line that starts with [ inside an array over several
      // lines would otherwise pass for a header and end the removal too early.
      mark_continuations(root, inside);
      EntrySpans spans;
      const toml::array* array = old->as_array();
      const bool by_headers = (old->is_table() && !old->as_table()->is_inline()) ||
                              (array != nullptr && !array->empty() && array->get(0)->is_table() &&
                               !array->get(0)->as_table()->is_inline());
      if (by_headers) {
        // The 0 is never used as a line: the entry is made by headers here, so the walk goes into
        // its tables and takes each statement's line from its own key.
        collect_entry(*old, 0, {"mcp_servers", std::string(name)}, lines, spans);
      } else {
        // One statement: "name = …" below [mcp_servers], or a dotted key.
        for (auto&& [key, value] : *servers) {
          // Looks the entry up again by walking the table, since get() gives only the value and
          // the line of the key is needed as well.
          if (key.str() == name) {
            spans.statements.emplace_back(key.source().begin.line - 1, value.source().end.line - 1);
          }
        }
      }
      auto is_header = [&](std::size_t i) {
        const std::string_view t = trim_blanks(lines[i]);
        return !inside[i] && !t.empty() && t.front() == '[';
      };
      for (std::size_t header : spans.header_lines) {
        removed[header] = true;
        for (std::size_t i = header + 1; i < lines.size() && !is_header(i); ++i) removed[i] = true;
      }
      for (auto [first, last] : spans.statements) {
        for (std::size_t i = first; i <= last && i < lines.size(); ++i) removed[i] = true;
      }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!removed[i]) out += lines[i];
    }
    if (entry != nullptr) {
      // Without a final line break the new header would join the last line of the file.
      if (!out.empty() && !out.ends_with('\n')) out += '\n';
      if (!trim_blanks(out).empty()) out += '\n';
      // The entry goes to the end, also when it replaces one from the middle. There its header can
      // take in no existing statements, which it would do if placed above them.
      out += "[mcp_servers." + toml_key(name) + "]\n" + codex_entry_lines(*entry);
    }
  }
  auto check = parse_toml(out);
  // A table that only held the removed entry goes with it when nothing else defined it.
  if (check && !check->contains("mcp_servers") && expected_servers.empty()) {
    expected.erase("mcp_servers");
  }
  // The last guard over the line editing: whatever layout the steps above misjudged shows up as a
  // different tree, and the text is dropped before it reaches the file.
  if (!check || *check != expected) {
    return base::fail(
        std::string("the settings could not be edited without changing other values"));
  }
  return std::optional<std::string>(std::move(out));
}

// ---- writing

base::Result<std::optional<fs::path>, ConfigError> replace_config_file(
    const fs::path& file, std::string_view text, std::string_view entry_name) {
  // Makes the backup first, then writes the new text to a temporary file beside the old one and
  // only then commits it. A failure before the commit leaves the settings file untouched. Returns
  // the path of the backup, or nothing when there was no file before.
  base::FileOps& ops = base::file_ops();
  const fs::path folder = file.parent_path();
  if (folder.empty() || !file.has_filename()) return base::fail(ConfigError{file, "no folder"});
  if (auto made = base::create_folders(folder); !made) {
    return base::fail(ConfigError{file, made.error().message()});
  }
  const std::string file_name = file.filename().string();
  struct stat old {};
  const bool existed = ::stat(file.c_str(), &old) == 0;
  // An existing file passes its permission bits on to the backup and the new file; a new one
  // starts from 0666, which the umask narrows.
  const mode_t mode = existed ? (old.st_mode & 07777) : 0666;
  auto fail_with = [&](const base::IoError& e) {
    return base::fail(ConfigError{file, e.message()});
  };
  // O_EXCL makes open fail if the name exists, and O_NOFOLLOW keeps it from following a link. That
  // is why leftovers under both names are unlinked before each open.
  constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

  std::optional<fs::path> backup;
  if (existed) {
    // For config.toml and the entry photo this is config.toml.photo.bak. There is one backup per
    // entry name, and each new one replaces the last.
    const fs::path copy = folder / fmt::format("{}.{}.bak", file_name, entry_name);
    (void)ops.unlink(copy.c_str());
    auto source = ops.open(file.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (!source) return fail_with(source.error());
    base::UniqueFd in(*source);
    auto target = ops.open(copy.c_str(), kCreate, mode);
    if (!target) return fail_with(target.error());
    base::UniqueFd out(*target);
    auto copied = [&]() -> base::Result<void, base::IoError> {
      // The umask may have taken bits away from the mode given to open, so it is set again on the
      // open file.
      if (::fchmod(out.get(), mode) != 0) return base::fail(base::IoError::last_system());
      char buffer[65536];
      for (;;) {
        auto got = ops.read(in.get(), buffer, sizeof buffer);
        if (!got) {
          if (got.error() == base::IoError::system(EINTR)) continue;
          return base::fail(got.error());
        }
        if (*got == 0) break;
        auto put = base::write_all(out.get(),
                                   std::span(reinterpret_cast<const std::uint8_t*>(buffer), *got));
        if (!put) return put;
      }
      // The backup must be on disk before the original is replaced. The result of close counts
      // too, as some write errors only show up there.
      if (auto synced = ops.fsync(out.get()); !synced) return synced;
      return out.close();
    }();
    if (!copied) {
      // Closes the half-written copy before removing it, so that no incomplete backup stays
      // behind.
      out = base::UniqueFd();
      (void)ops.unlink(copy.c_str());
      return fail_with(copied.error());
    }
    backup = copy;
  }

  const fs::path temporary = folder / fmt::format(".{}.{}.tmp", file_name, entry_name);
  (void)ops.unlink(temporary.c_str());
  auto created = ops.open(temporary.c_str(), kCreate, mode);
  if (!created) return fail_with(created.error());
  base::UniqueFd fd(*created);
  auto written = [&]() -> base::Result<void, base::IoError> {
    // Only an existing file's mode is forced; for a new file the umask is left to have its effect.
    if (existed && ::fchmod(fd.get(), mode) != 0) {
      return base::fail(base::IoError::last_system());
    }
    return base::write_all(
        fd.get(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }();
  if (!written) {
    fd = base::UniqueFd();
    (void)ops.unlink(temporary.c_str());
    return fail_with(written.error());
  }
  if (auto committed = base::commit_temporary_file(std::move(fd), temporary, file); !committed) {
    return fail_with(committed.error());
  }
  return backup;
}

// Sets the entry in each candidate in turn and stops at the first error. Files written before that
// keep the new entry, and their outcomes are not returned.
base::Result<std::vector<SetupOutcome>, ConfigError> write_config_file(
    const std::vector<fs::path>& candidates, AssistantKind kind, const BridgeEntry& entry) {
  std::vector<SetupOutcome> outcomes;
  for (const fs::path& candidate : candidates) {
    // Following links first means that the real file is edited and its backup lies beside it,
    // while a link in the settings folder stays a link.
    const fs::path file = resolved(candidate);
    auto text = read_config_file(file);
    if (!text) return base::fail(text.error());
    auto edited = kind == AssistantKind::ClaudeDesktop
                      ? claude_config_set_entry(*text, entry.name, &entry)
                      : codex_config_set_entry(*text, entry.name, &entry);
    if (!edited) return base::fail(ConfigError{file, edited.error()});
    // The inner optional always holds text here: the editors leave it empty only when asked to
    // remove, and this call passes an entry.
    auto backup = replace_config_file(file, **edited, entry.name);
    if (!backup) return base::fail(backup.error());
    outcomes.push_back({file, std::move(*backup)});
  }
  return outcomes;
}

// ---- status

namespace {

// Follows links on both sides, so a command naming a link to the program matches. Where a path
// cannot be resolved it is compared as given, by components, so that /opt//app still equals
// /opt/app.
bool same_program(const std::string& command, const fs::path& program) {
  const fs::path a = resolved(fs::path(command));
  const fs::path b = resolved(program);
  return a.native() == b.native() || std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The entry's command in one file: nothing (no file, no entry or no command) or the text;
// or the reason the file could not be read.
base::Result<std::optional<std::string>, std::string> command_in(AssistantKind kind,
                                                                 const fs::path& file,
                                                                 std::string_view name) {
  auto text = read_config_file(file);
  if (!text) return base::fail(text.error().reason);
  if (!*text) return std::optional<std::string>();
  if (kind == AssistantKind::Codex) {
    auto parsed = parse_toml(**text);
    if (!parsed) return base::fail(parsed.error());
    // Each step of the lookup yields an empty view when the key or table is missing, and value()
    // gives nothing for a command that is no string, so no checks are needed in between.
    if (auto command = (*parsed)["mcp_servers"][name]["command"].value<std::string>()) {
      return std::optional<std::string>(std::move(*command));
    }
    return std::optional<std::string>();
  }
  const std::string_view body = trim_blanks(**text);
  if (body.empty()) return std::optional<std::string>();
  auto parsed = json::parse(body);
  if (!parsed) return base::fail("not valid JSON settings (" + parsed.error().message() + ")");
  if (!parsed->is_object())
    return base::fail(std::string("not valid JSON settings (not an object)"));
  const json::Value* servers = parsed->as_object().find("mcpServers");
  if (servers == nullptr) return std::optional<std::string>();
  // A wrong type is an error here because the editor would refuse the file too. A server entry
  // that is no object counts as absent below, since setting it up would simply replace it.
  if (!servers->is_object()) return base::fail(std::string("\"mcpServers\" is not an object"));
  const json::Value* server = servers->as_object().find(name);
  if (server == nullptr || !server->is_object()) return std::optional<std::string>();
  const json::Value* command = server->as_object().find("command");
  if (command == nullptr || !command->is_string()) return std::optional<std::string>();
  return std::optional<std::string>(command->as_string());
}

}  // namespace

SetupStatus assistant_setup_status(AssistantKind kind, const AssistantFolders& folders,
                                   const BridgeEntry& entry) {
  const std::vector<fs::path> candidates = claude_config_candidates(kind, folders);
  // The candidates hold a fallback path even when no folder exists, so the folders decide whether
  // the assistant is there, not the length of the list.
  if (std::none_of(candidates.begin(), candidates.end(),
                   [](const fs::path& p) { return is_folder(p.parent_path()); })) {
    return {SetupStatus::Kind::NoAssistant, {}};
  }
  SetupStatus overall{SetupStatus::Kind::NotSetUp, {}};
  // One file with the right command settles it as SetUp, whatever the others say. Otherwise a
  // later finding replaces an earlier one, and files without the entry change nothing.
  for (const fs::path& file : candidates) {
    auto command = command_in(kind, file, entry.name);
    if (!command) {
      overall = {SetupStatus::Kind::Unreadable, file.string() + ": " + command.error()};
    } else if (*command) {
      if (same_program(**command, entry.program)) return {SetupStatus::Kind::SetUp, {}};
      overall = {SetupStatus::Kind::OtherCommand, **command};
    }
  }
  return overall;
}

// Compares whole components, not characters: /a/b is a prefix of /a/b/c but not of /a/bc. Only the
// texts count; links are not followed and nothing on disk is looked at.
bool compare_path_texts(const fs::path& path, const fs::path& prefix) {
  auto p = path.begin();
  for (auto q = prefix.begin(); q != prefix.end(); ++q, ++p) {
    if (q->empty()) continue;  // a trailing "/" names no further component
    if (p == path.end() || p->native() != q->native()) return false;
  }
  return true;
}

}  // namespace photo_app::ai
