// The text system over Qt: QTextLayout for shaping and wrapping, with an LRU cache of laid
// out lines shared by measuring and painting. UI thread only.
#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/text_system.h"

namespace gui::qt {

// A UTF-8 text as Qt sees it, with the byte offset of every UTF-16 position.
struct Utf16Text {
  QString text;
  std::vector<std::size_t> byte_of;  // size text.size() + 1
  int utf16_of(std::size_t byte) const;
};
Utf16Text to_utf16(std::string_view utf8);

QFont make_font(const Font& font, Pixels size);

class QtTextSystem final : public TextSystem {
 public:
  QtTextSystem();
  LineMetrics shape_line(std::string_view text, const Font& font, Pixels size,
                         std::span<const TextHighlight> highlights) override;
  std::vector<LineBreak> wrap(std::string_view text, const Font& font, Pixels size, Pixels width,
                              std::span<const TextHighlight> highlights) override;
  Pixels min_content_width(std::string_view text, const Font& font, Pixels size,
                           std::span<const TextHighlight> highlights) override;
  std::string truncate(std::string_view text, const Font& font, Pixels size, Pixels width,
                       std::string_view ellipsis) override;
  std::string resolve_family(std::string_view family) override;

  // One unwrapped line, laid out; shared with the painter.
  struct ShapedLine {
    Utf16Text text;
    QTextLayout layout;
    LineMetrics metrics;
    // The glyphs' bounding box, from the top left of the line.
    QRectF ink;
  };
  std::shared_ptr<const ShapedLine> line(std::string_view text, const Font& font, Pixels size,
                                         std::span<const TextHighlight> highlights);

 private:
  struct Wrapped {
    std::vector<LineBreak> lines;
  };
  std::string truncate_uncached(std::string_view text, const Font& font, Pixels size, Pixels width,
                                std::string_view ellipsis);
  // The cached line, shaped first if it is not: valid until the next line is shaped.
  const std::shared_ptr<const ShapedLine>& cached_line(std::string_view text, const Font& font,
                                                       Pixels size,
                                                       std::span<const TextHighlight> highlights);
  // The cache key of a text, in key_ until the next call.
  const std::string& key(std::string_view text, const Font& font, Pixels size,
                         std::span<const TextHighlight> hl, char kind, Pixels width);

  // Keys are hashed by the painter's digest, eight bytes at a time: a look-up that hits costs
  // little more than building its key.
  struct KeyHash {
    std::size_t operator()(const std::string& k) const noexcept;
  };
  template <class V>
  class Lru {
   public:
    explicit Lru(std::size_t capacity) : capacity_(capacity) {}
    // The value kept for `k`, or null.
    const std::shared_ptr<const V>* get(const std::string& k) {
      auto it = map_.find(k);
      if (it == map_.end()) return nullptr;
      order_.splice(order_.begin(), order_, it->second);
      return &it->second->second;
    }
    const std::shared_ptr<const V>& put(std::string k, std::shared_ptr<const V> v) {
      order_.emplace_front(k, std::move(v));
      map_[std::move(k)] = order_.begin();
      if (order_.size() > capacity_) {
        map_.erase(order_.back().first);
        order_.pop_back();
      }
      return order_.front().second;
    }

   private:
    std::size_t capacity_;
    std::list<std::pair<std::string, std::shared_ptr<const V>>> order_;
    std::unordered_map<std::string, typename decltype(order_)::iterator, KeyHash> map_;
  };

  std::string key_;
  Lru<ShapedLine> lines_{4096};
  Lru<Wrapped> wraps_{2048};
  Lru<std::string> truncations_{2048};
};

}  // namespace gui::qt
