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

// The largest text file read: a route of 100 000 checkpoints takes about 7 MB.
inline constexpr size_t MaxTextFileBytes = size_t(16) << 20;

// Throw "Cannot open file "<name>". <reason>" when the file cannot be read. Only a regular file of at
// most MaxBytes is read; a pipe, a device or a socket is refused before it is opened.
std::string ReadFileBytes(const std::string& FileName, size_t MaxBytes = MaxTextFileBytes);
TTextLines ReadTextLines(const std::string& FileName);

// Replaces the file with these bytes or lines: a temporary file in the same folder, flushed to disk,
// given the old one's owner, group, mode and extended attributes (access lists among them), then renamed
// over it. Where a new file cannot stand in for the old one (it has other names, or an owner or an
// attribute the user cannot give), the old file is written in place, its old content copied beside it
// and put on the disk first, and put back should the writing fail. A link is followed to the file it
// names; a link to nothing is refused. A file the user may not write is not replaced, nor one in a folder
// the user may not write (no copy could be kept beside it). Throws "Cannot create file "<name>". <reason>"
// on failure, leaving the old file as it was and no temporary file behind.
void ReplaceFile(const std::string& FileName, std::string_view Bytes);
void WriteTextLines(const std::string& FileName, const TTextLines& Text);
