/*
 * Implements the normalising setters, the one-line text form of an authorised printer's record and
 * the ordering and total of DAV rows. Setters trim, cut or filter what they are given, so the
 * getters return values already in shape. GetLinhaDados and SetLinhaDados are a pair joined by the
 * order of their fields, and a change to one needs the same change in the other.
 */
#include "VURuPAFDados.h"

#include <algorithm>

#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// The first N characters of a UTF-8 text (a character is never cut in half).
std::string PrimeirosCaracteres(const std::string& s, std::size_t N) {
  std::size_t i = 0, n = 0;
  while (i < s.size() && n < N) {
    // Moves past the first byte of a character and then its continuation bytes (10xxxxxx), so "é",
    // two bytes long, counts once.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++n;
  }
  return s.substr(0, i);
}

// "12.345.678/0001-95" becomes "12345678000195"; digits after the fourteenth are dropped.
std::string DigitosAte14(const std::string& Valor) { return FiltrarDigitos(Valor).substr(0, 14); }

}  // namespace

void TVURuECFEmpresa::SetCNPJ(const std::string& Valor) { fCNPJ = DigitosAte14(Valor); }
void TVURuECFEmpresa::SetIM(const std::string& Valor) { fIM = DigitosAte14(Valor); }
void TVURuECFEmpresa::SetIE(const std::string& Valor) {
  // Only this exact upper-case word is kept as text; other values are reduced to their digits.
  fIE = Valor == "ISENTO" ? Valor : DigitosAte14(Valor);
}

void TVURuECFArquivo::SetNome(const std::string& Valor) { fNome = Trim(PrimeirosCaracteres(Valor, 40)); }
void TVURuECFArquivo::SetMD5(const std::string& Valor) {
  fMD5 = UpperCase(Trim(PrimeirosCaracteres(Valor, 32)));
}

void TVURuECFInfoPaf::SetVersao(const std::string& Valor) { fVersao = Trim(PrimeirosCaracteres(Valor, 10)); }

int TVURuECFArquivos::Add(const std::string& Nome) {
  auto a = std::make_unique<TVURuECFArquivo>();
  a->SetNome(Nome);
  return Add(std::move(a));
}

// Rounds to cents, halves to even.
void TVURuAACECF::SetValorGT(double Valor) { fValorGT = ArredondarMeioPar(Valor, -2); }

std::string TVURuAACECF::GetLinhaDados() const {
  return NumeroSerie + "|" + std::to_string(CRO) + "|" + FloatToStr(fValorGT) + "|" +
         DataHoraCompacta(DtHrAtualizado) + "|" + std::to_string(CNI);
}

void TVURuAACECF::SetLinhaDados(const std::string& Linha) {
  std::vector<std::string> campos;
  std::size_t ini = 0;
  for (;;) {
    // An empty field still counts: "A||3" gives three fields.
    const std::size_t p = Linha.find('|', ini);
    campos.push_back(Linha.substr(ini, p == std::string::npos ? std::string::npos : p - ini));
    if (p == std::string::npos) break;
    ini = p + 1;
  }
  if (campos.size() < 4) return;
  NumeroSerie = campos[0];
  CRO = StrToIntDef(campos[1], 0);
  SetValorGT(TextoParaFloatPadrao(campos[2], 0));
  DtHrAtualizado = LerDataHoraCompacta(campos[3]);
  // The fifth field is optional, so a line with four is accepted and CNI becomes 0.
  CNI = campos.size() > 4 ? StrToIntDef(campos[4], 0) : 0;
}

void TVURuECFDAV::Assign(const TVURuECFDAV& Outro) {
  Numero = Outro.Numero;
  Titulo = Outro.Titulo;
  COO_Dav = Outro.COO_Dav;
  COO_Cupom = Outro.COO_Cupom;
  DtEmissao = Outro.DtEmissao;
  Valor = Outro.Valor;
}

void TVURuECFDAVs::Ordenar() {
  // The day goes first in the key and the trimmed number decides within a day. Rows with equal
  // keys end in no particular order, since std::sort is not stable.
  auto chave = [](const TVURuECFDAV& d) { return DataCompacta(d.DtEmissao) + Trim(d.Numero); };
  std::sort(fItens.begin(), fItens.end(),
            [&](const auto& a, const auto& b) { return chave(*a) < chave(*b); });
}

double TVURuECFDAVs::ValorTotalAcumulado() const {
  double total = 0;
  for (const auto& d : fItens) total += d->Valor;
  return total;
}
