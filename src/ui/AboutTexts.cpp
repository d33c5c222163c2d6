/*
 * Unscrambles the stored texts at each call and joins them into the home page label, the version
 * text and the contact page's address, keeping no plain copy between calls.
 */
#include "ui/AboutTexts.h"

#include "platform/MachineIdentity.h"
#include "ui/StoredText.h"
#include "ui/StoredTextSettings.h"

std::string HomePageCaption() {
  std::string Address = UnscrambleText(StoredHomePage);
  // Whatever the scheme is called, the label shows what follows it.
  if (const size_t Scheme = Address.find("://"); Scheme != std::string::npos) Address.erase(0, Scheme + 3);
  return "  " + Address + "  ";
}

std::string InfoText() {
  return std::string(VersionText) + "\r\n\r\n" + UnscrambleText(StoredInfoLine1) + "\r\n" +
         UnscrambleText(StoredInfoLine2);
}

std::string BuildContactInfo(const std::string& ProgramDir) {
  return UnscrambleText(StoredShortCode) + "|" + VolumeSerialText(ProgramDir) + "|0|045000|" +
         ComputerName() + "|";
}

std::string ContactAddress(const std::string& ProgramDir) {
  return UnscrambleText(StoredContactPage) + "?" + UnscrambleText(StoredQueryKey1) + StoredShortName + "&" +
         UnscrambleText(StoredQueryKey2) + ScrambleText(BuildContactInfo(ProgramDir));
}
