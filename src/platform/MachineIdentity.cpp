#include "platform/MachineIdentity.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

std::string VolumeSerialText(const std::string& Path) {
  struct statvfs Volume {};
  const uint32_t Serial = ::statvfs(Path.c_str(), &Volume) == 0 ? uint32_t(Volume.f_fsid) : 0;
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string Text(8, '0');
  for (int i = 0; i < 8; ++i) Text[size_t(7 - i)] = Digits[(Serial >> (4 * i)) & 0xF];
  return Text;
}

std::string ComputerName() {
  char Name[15 + 1] = {};
  // gethostname reports a name that does not fit with its terminating NUL as an error.
  if (::gethostname(Name, 15) != 0 || ::strnlen(Name, 15) == 15) return "<noname>";
  return Name;
}
