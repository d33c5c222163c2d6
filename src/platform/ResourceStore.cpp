/*
 * Searches the built-in resources in order and returns a pointer to the first match, folding case
 * byte by byte.
 */
#include "platform/ResourceStore.h"

#include <algorithm>
#include <cctype>

namespace {
bool SameText(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::toupper(static_cast<unsigned char>(X)) == std::toupper(static_cast<unsigned char>(Y));
         });
}
}  // namespace

const TResource* FindResource(std::string_view Type, std::string_view Name) {
  for (const TResource& R : BuiltInResources())
    if (SameText(R.Type, Type) && SameText(R.Name, Name)) return &R;
  return nullptr;
}

std::string ResourceNameOf(std::string_view FileName) {
  // Without a dot, find gives npos and the whole name is kept; floor.old.jpg gives floor.
  return std::string(FileName.substr(0, FileName.find('.')));
}
