/*
 * Fills a cancellation model from the text held by the scanner, one group at a time. LerXml clears
 * the model, then each CancGrupo call both tests for a group and makes it the text that the
 * following field reads search. Groups inside another one are asked for at level 2, after their
 * parent at level 1. This shared current group makes the order of reads matter, and code that
 * narrows it for a moment puts it back.
 */
#include "VURuCFeCancR.h"

#include <cmath>
#include <string>
#include <string_view>

#include "VURuCFeCanc.h"
#include "VURuDinheiro.h"
#include "VURuLeitor.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace VURuCFeCanc {
namespace {


bool CancGrupo(TLeitor& l, int nivel, std::string_view tag, int item = 1) {
  return !l.rExtrai(nivel, tag, "", item).empty();
}
std::string CancStr(TLeitor& l, std::string_view tag) { return l.rCampo(tcStr, tag).AsString(); }
int CancInt(TLeitor& l, std::string_view tag) { return static_cast<int>(l.rCampo(tcInt, tag).AsInteger()); }
TDateTime CancData(TLeitor& l) { return l.rCampo(tcDatCFe, "dEmi").AsDateTime(); }
TDateTime CancHora(TLeitor& l) { return l.rCampo(tcHorCFe, "hEmi").AsDateTime(); }

void CancLerInfCFe(TLeitor& L, TCFeCanc& N) {
  // The attributes of infCFe's own start tag, not of anything inside it.
  const std::string grupo = L.Grupo();
  // Cuts at the first '>', which leaves the start tag alone; without one, find gives npos and the
  // whole text stays.
  L.SetGrupo(grupo.substr(0, grupo.find('>')));
  // As the writer's code page holds it, so that reading what was written
  // gives the same key.
  N.infCFe.ID = RemoverOcorrencias("CFE", UpperCase(TextoViaAnsi(L.rAtributo("Id").AsString())));
  if (TemCaractereControle(N.infCFe.ID)) throw EConvertError("Id do cancelamento com caractere de controle");
  // A version number is 0 to 100; anything else reads as none.
  const double versao = TextoParaFloatPadrao(Trim(L.rAtributo("versao").AsString()), 0);
  // 100 itself is already out of range, and a NaN fails both comparisons, so it too becomes 0.
  N.infCFe.versao = CurrencyDigitado(versao >= 0 && versao < 100 ? versao : 0);
  N.infCFe.chCanc = L.rAtributo("chCanc").AsString();
  if (TemCaractereControle(N.infCFe.chCanc)) throw EConvertError("Chave do cancelamento com caractere de controle");
  // infCFe's own moment sits before ide: ide's dEmi and hEmi are not its own.
  L.SetGrupo(grupo.substr(0, grupo.find("<ide")));
  N.infCFe.SetdEmi(CancData(L));
  N.infCFe.SethEmi(CancHora(L));
  // Undoes the two cuts made above, leaving the scanner on the whole infCFe group as it was on
  // entry.
  L.SetGrupo(grupo);
}

void CancLerIde(TLeitor& L, Tide& i) {
  i.cUF = CancInt(L, "cUF");
  i.cNF = CancInt(L, "cNF");
  i.modelo = CancInt(L, "mod");
  i.nserieSAT = CancInt(L, "nserieSAT");
  i.nCFe = CancInt(L, "nCFe");
  i.SetdEmi(CancData(L));
  i.SethEmi(CancHora(L));
  i.cDV = CancInt(L, "cDV");
  i.CNPJ = L.rCampoCNPJCPF();  // the developer's CNPJ, or CPF
  i.signAC = CancStr(L, "signAC");
  i.assinaturaQRCODE = CancStr(L, "assinaturaQRCODE");
  i.numeroCaixa = CancInt(L, "numeroCaixa");
}

void CancLerEmit(TLeitor& L, TEmit& e) {
  e.CNPJ = L.rCampoCNPJCPF();
  e.xNome = CancStr(L, "xNome");
  e.xFant = CancStr(L, "xFant");
  e.IE = CancStr(L, "IE");
  e.IM = CancStr(L, "IM");
  // Last on purpose: this moves the scanner into the address, where emit's own fields could no
  // longer be found.
  if (CancGrupo(L, 2, "enderEmit")) {
    TenderEmit& a = e.EnderEmit;
    a.xLgr = CancStr(L, "xLgr");
    a.nro = CancStr(L, "nro");
    a.xCpl = CancStr(L, "xCpl");
    a.xBairro = CancStr(L, "xBairro");
    a.xMun = CancStr(L, "xMun");
    a.CEP = CancInt(L, "CEP");
  }
}

}  // namespace
}  // namespace VURuCFeCanc

// The model is borrowed, so it must outlive the reader.
TCFeCancR::TCFeCancR(VURuCFeCanc::TCFeCanc& AOwner) : FLeitor(std::make_unique<TLeitor>()), FCFeCanc(AOwner) {}

// Defined here because unique_ptr needs the complete TLeitor, which the header only declares.
TCFeCancR::~TCFeCancR() = default;

bool TCFeCancR::LerXml() {
  using namespace VURuCFeCanc;
  TLeitor& L = *FLeitor;
  VURuCFeCanc::TCFeCanc& N = FCFeCanc;
  N.Clear();

  if (CancGrupo(L, 1, "infCFe")) CancLerInfCFe(L, N);
  if (CancGrupo(L, 1, "ide")) CancLerIde(L, N.ide);
  if (CancGrupo(L, 1, "emit")) CancLerEmit(L, N.Emit);
  if (CancGrupo(L, 1, "dest")) N.Dest.CNPJCPF = L.rCampoCNPJCPF();
  if (CancGrupo(L, 1, "total")) N.Total.vCFe = CurrencyDigitado(L.rCampo(tcDe2, "vCFe").AsFloat());
  if (CancGrupo(L, 1, "infAdic")) {
    // Occurrences count from 1, and the first one missing ends the list.
    for (int k = 1; CancGrupo(L, 2, "obsFisco", k); ++k) {
      VURuCFeCanc::TobsFiscoCollectionItem& o = *N.InfAdic.obsFisco.New();
      o.xCampo = L.rAtributo("xCampo").AsString();
      o.xTexto = CancStr(L, "xTexto");
    }
  }

  // The signature stands after infCFe, outside the groups read so far, so the search returns to
  // the whole text.
  L.SetGrupo(L.Arquivo());
  TSignature& s = N.signature;
  s.URI = L.rAtributo("Reference URI").AsString();
  s.DigestValue = CancStr(L, "DigestValue");
  s.SignatureValue = CancStr(L, "SignatureValue");
  s.X509Certificate = CancStr(L, "X509Certificate");
  // Missing groups are no failure: bad content is reported by exception, not by this result.
  return true;
}
