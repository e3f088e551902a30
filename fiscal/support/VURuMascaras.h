#pragma once
// Document and phone masks. A mask is a text where each "*" is a place for one
// character of the value, filled from the right; other characters are copied.
// Formatting never validates: it only arranges what it is given.

#include <cstdint>
#include <string>
#include <string_view>

std::string AplicarMascara(std::string_view Texto, std::string_view Mascara);
std::string AplicarMascaraCPF(std::string_view Texto);
std::string AplicarMascaraCNPJ(std::string_view Texto);
std::string AplicarMascaraCAEPF(std::string_view Texto);
std::string AplicarMascaraCNPJouCPF(std::string_view Texto);
std::string AplicarMascaraInscEstadual(std::string_view InscricaoEstadual, std::string_view UF);
std::string MascaraInscEstadual(std::string_view InscricaoEstadual, std::string_view UF);
std::string AplicarMascaraCEP(std::string_view Texto);
std::string AplicarMascaraCEPInteiro(std::int64_t CEP);
std::string AplicarMascaraNumCheque(std::string_view Texto);
std::string AplicarMascaraPIS(std::string_view Texto);
std::string AplicarMascaraPlaca(std::string_view Texto);
std::string AplicarMascaraSuframa(std::string_view Texto);
std::string AplicarMascaraTelefone(std::string_view Numero, std::string_view DDDPadrao = {});
