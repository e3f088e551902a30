#pragma once
// Filling a line layout letter by letter: the receipt mirror's item line and
// the plain printer's emulated coupon both lay out their fields this way.

#include <string>

// A line as long as Mascara in which every position holding Letra receives
// the characters of Valor (left-aligned from its first character, blanks when
// it is shorter; with AlinharDireita from its last character backwards, blanks
// in front), and every other position keeps the character of Linha at that
// position, a blank beyond its end. Positions count characters, not bytes.
std::string PreencheCampoMascara(const std::string& Linha, const std::string& Mascara, char Letra,
                                 bool AlinharDireita, const std::string& Valor);
