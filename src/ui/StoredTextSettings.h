// The scrambled texts and the alphabet they are written in. Change the alphabet and every text with it.
#pragma once

inline constexpr char ScrambleAlphabet[] = "GkJH+rZ682DiUIhjAPOKy49XvCmuFqbSYlzcsox3BQg1ML0denwatRTWpfENV75/";

// The two halves of the main window's caption: the product and what it is.
inline constexpr char StoredCaptionProduct[] = "4xowC9nRuxyYUtA=";
inline constexpr char StoredCaptionTagline[] = "O9ftCX2lvWPQqxyYUtAYFx7duA==";
