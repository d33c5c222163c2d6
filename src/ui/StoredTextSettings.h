// The scrambled texts and the alphabet they are written in. Change the alphabet and every text with it.
// The addresses are under the program's own domain.
#pragma once

inline constexpr char ScrambleAlphabet[] = "GkJH+rZ682DiUIhjAPOKy49XvCmuFqbSYlzcsox3BQg1ML0denwatRTWpfENV75/";

// "Virelune 3D": the window's caption and the about box.
inline constexpr char StoredProductName[] = "4xowC9nRuxyYUtA=";
// What the program is, the second half of the caption.
inline constexpr char StoredCaptionTagline[] = "O9ftCX2lvWPQqxyYUtAYFx7duA==";

// The web pages: home (the about box's label and the products panel), home again (the about box's
// button), support and contact.
inline constexpr char StoredHomePage[] = "m6PtF6UEiw7TmX2ou640COfobZrLFZnoie==";
inline constexpr char StoredSecondHomePage[] = "m6PtF6UEiw7TmX2ou640COfobZrLFZnoiWItvX2t";
inline constexpr char StoredDonatePage[] = "m6PtF6UEiw7TmX2ou640COfobZrLFZnoiWIRF6kdF3A=";
inline constexpr char StoredContactPage[] = "m6PtF6UEiw7TmX2ou640COfobZrLFZnoiTIdu3PlvWA=";

// The about box's two lines under the version.
inline constexpr char StoredInfoLine1[] = "Pxnf86PBFx7RCTYYvOkwuT7L8Z7x86IemZ4wCXU0";
inline constexpr char StoredInfoLine2[] = "Px7w8ZLob92dvX2siJkLuW4aCOkluxAYmx7fFWPQvTM0";

// "Virelune", the keys of the contact page's query and the product's code in the contact information.
inline constexpr char StoredShortName[] = "4xowC9nRuxy=";
inline constexpr char StoredQueryKey1[] = "FHt=";
inline constexpr char StoredQueryKey2[] = "mKt=";
inline constexpr char StoredShortCode[] = "4o2U";
