// The error of all work on local models: manifest, files, downloads and sessions.
// Owns its carried text; copying the error copies the text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace doc::models {

struct ModelError {
  enum class Kind : std::uint8_t {
    Manifest = 0,            // "the model list is damaged: {}"
    NotInstalled = 1,        // "the model {} is not downloaded"
    NotForThisComputer = 2,  // "the model {} is not made for this computer"
    Download = 3,            // "download: {}"
    Damaged = 4,             // "the model file {} does not match its checksum"
    Io = 5,                  // "file: {}"
    Cancelled = 6,           // "cancelled"
    Model = 7,               // "the model could not run: {}"
    Input = 8,               // "the input is not usable: {}"
    Unavailable = 9,         // "not available here: {}"
  };

  Kind kind = Kind::Manifest;
  std::string text;  // empty for Cancelled

  static ModelError manifest(std::string text) { return {Kind::Manifest, std::move(text)}; }
  static ModelError not_installed(std::string id) { return {Kind::NotInstalled, std::move(id)}; }
  static ModelError not_for_this_computer(std::string id) {
    return {Kind::NotForThisComputer, std::move(id)};
  }
  static ModelError download(std::string text) { return {Kind::Download, std::move(text)}; }
  static ModelError damaged(std::string file) { return {Kind::Damaged, std::move(file)}; }
  static ModelError io(std::string text) { return {Kind::Io, std::move(text)}; }
  static ModelError cancelled() { return {Kind::Cancelled, {}}; }
  static ModelError model(std::string text) { return {Kind::Model, std::move(text)}; }
  static ModelError input(std::string text) { return {Kind::Input, std::move(text)}; }
  static ModelError unavailable(std::string text) { return {Kind::Unavailable, std::move(text)}; }

  // The display text, with the carried text in its place.
  std::string message() const;
  // The form for logs: the variant name and, where one is carried, the text quoted with escapes,
  // as in Damaged("a \"b\".onnx").
  std::string diagnostic() const;

  bool operator==(const ModelError&) const = default;
};

}  // namespace doc::models
