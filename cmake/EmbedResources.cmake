# Writes a C++ source holding the given files as byte arrays, with a table of (type, name, bytes).
# Called at build time: cmake -DOUTPUT=... -DENTRIES="TYPE|NAME|path;..." -P EmbedResources.cmake
set(arrays "")
set(table "")
set(index 0)
foreach(entry IN LISTS ENTRIES)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 type)
  list(GET fields 1 name)
  list(GET fields 2 path)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n  " bytes "${bytes}")
  string(APPEND arrays "const unsigned char Resource${index}[] = {\n  ${bytes}\n};\n")
  string(APPEND table "    {\"${type}\", \"${name}\", {Resource${index}, sizeof Resource${index}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from the files under resources/ by cmake/EmbedResources.cmake. Do not edit.
#include \"platform/ResourceStore.h\"

namespace {
${arrays}}  // namespace

std::span<const TResource> BuiltInResources() {
  static const TResource Table[] = {
${table}  };
  return Table;
}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
