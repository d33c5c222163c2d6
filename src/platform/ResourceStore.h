// The images and the default route built into the program, found by type and name. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct TResource {
  std::string_view Type;  // "JPEG", "BINARY", ...
  std::string_view Name;  // upper case, e.g. "FLOOR"
  std::span<const unsigned char> Bytes;
};

// Every built-in resource.
std::span<const TResource> BuiltInResources();

// The resource of that type and name, both matched without regard to case; null when there is none.
const TResource* FindResource(std::string_view Type, std::string_view Name);

// The resource name a file name stands for: its text before the first ".".
std::string ResourceNameOf(std::string_view FileName);
