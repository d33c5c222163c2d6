// Text files kept as lists of lines, in the encoding they came in. Reading honours a UTF-8 or UTF-16
// byte-order mark; a file without one is UTF-8 when it is valid UTF-8, else Windows-1252. CR, LF and
// CR LF end a line on reading; every line written ends with CR LF. Writing replaces the file atomically,
// so a write that fails leaves the old file as it was. Any thread; no two writers on one file at once.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class ETextEncoding : uint8_t { Windows1252, Utf8, Utf8WithMark, Utf16LE, Utf16BE };

struct TTextLines {
  std::vector<std::string> Lines;                       // UTF-8, without their line ends
  ETextEncoding Encoding = ETextEncoding::Windows1252;  // what a new file is written in
};

// A file that cannot be read, written or understood; what() is the message for the user.
class ETextFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The lines of a file's bytes. A NUL character, an odd number of bytes in UTF-16, an unpaired surrogate
// or damaged UTF-8 after a UTF-8 mark throw, naming FileName.
TTextLines DecodeTextLines(std::string_view Bytes, const std::string& FileName);
// The bytes of the lines in their encoding, with its mark and a CR LF after each line.
std::string EncodeTextLines(const TTextLines& Text);

// Where DecodeTextLines found each line in the bytes it accepted: the line's first byte and the byte
// after its line end (the next line's first).
struct TLineSpan {
  size_t Begin = 0, Next = 0;
};
std::vector<TLineSpan> LineSpans(std::string_view Bytes, ETextEncoding Encoding);

bool FileExists(const std::string& FileName);

// Throw "Cannot open file "<name>". <reason>" when the file cannot be read.
std::string ReadFileBytes(const std::string& FileName);
TTextLines ReadTextLines(const std::string& FileName);

// Replaces the file with these bytes or lines: a temporary file in the same folder, flushed to disk,
// then renamed over the old one, which keeps its permission bits. A file the user may not write is not
// replaced. Throws "Cannot create file "<name>". <reason>" on failure, leaving the old file untouched and
// no temporary file behind.
void ReplaceFile(const std::string& FileName, std::string_view Bytes);
void WriteTextLines(const std::string& FileName, const TTextLines& Text);
