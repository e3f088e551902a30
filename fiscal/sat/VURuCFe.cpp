#include "VURuCFe.h"

#include <fstream>
#include <iterator>

#include "VURuCFeR.h"
#include "VURuCFeW.h"
#include "VURuLeitor.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace VURuCFe {

TDateTime Tide::dEmi() const { return DateOf(FEmissao); }
TDateTime Tide::hEmi() const { return TimeOf(FEmissao); }
void Tide::SetdEmi(TDateTime Value) { FEmissao = JuntarDataHora(Value, FEmissao); }
void Tide::SethEmi(TDateTime Value) { FEmissao = JuntarDataHora(FEmissao, Value); }

void Tide::ClearSessao() {
  cNF = 0;
  nCFe = 0;
  FEmissao = 0;
  cDV = 0;
  assinaturaQRCODE.clear();
}

bool TEntrega::Preenchido() const {
  return !xLgr.empty() || !nro.empty() || !xCpl.empty() || !xBairro.empty() || !xMun.empty() ||
         !UF.empty();
}

void TProd::Clear() {
  cProd.clear();
  cEAN.clear();
  xProd.clear();
  NCM.clear();
  CEST.clear();
  CFOP.clear();
  uCom.clear();
  EhCombustivel = false;
  qCom = vProd = vDesc = vOutro = vItem = vRatDesc = vRatAcr = Currency();
  vUnCom = 0;
  indRegra = irArredondamento;
  obsFiscoDet.Clear();
}

void TDetCollectionItem::Clear() {
  nItem = 0;
  Prod.Clear();
  Imposto.Clear();
  infAdProd.clear();
}

TCFe::TCFe() { Clear(); }

void TCFe::Clear() {
  infCFe.Clear();
  ide.Clear();
  Emit.Clear();
  ClearSessao();
}

void TCFe::ClearSessao() {
  FXMLOriginal.clear();
  NomeArquivo.clear();
  ide.ClearSessao();
  Dest.Clear();
  Entrega.Clear();
  Det.Clear();
  Total.Clear();
  Pagto.Clear();
  InfAdic.Clear();
  obsFisco.Clear();
  signature.Clear();
}

AnsiString TCFe::AsXMLString() {
  if (!FXMLOriginal.empty()) return FXMLOriginal;
  return GerarXML(false);
}

AnsiString TCFe::GerarXML(bool ApenasTagsAplicacao) {
  TCFeW writer(*this);
  TGeradorOpcoes& o = writer.Gerador().Opcoes();
  o.RetirarAcentos = RetirarAcentos;
  o.RetirarEspacos = RetirarEspacos;
  o.IdentarXML = IdentarXML;
  o.TamanhoIdentacao = TamanhoIdentacao;
  writer.Opcoes().AjustarTagNro = AjustarTagNro;
  // A document with alerts is produced all the same: the caller (or the device)
  // judges it.
  writer.GerarXml(ApenasTagsAplicacao);
  FXMLOriginal = GarantirXmlUTF8(TextoViaAnsi(writer.Gerador().ArquivoFormatoXML()));
  return FXMLOriginal;
}

void TCFe::SetXMLString(const AnsiString& AValue) {
  // A signed document clears the model before it is read, cache included; a text
  // that fails to read must not leave the cache empty or holding the bad text.
  AnsiString anterior = FXMLOriginal;
  try {
    TCFeR reader(*this);
    reader.Leitor().SetArquivo(XmlUTF8ParaTexto(AValue));
    reader.LerXml();
  } catch (...) {
    FXMLOriginal = std::move(anterior);
    throw;
  }
  FXMLOriginal = AValue;
}

bool TCFe::LoadFromFile(const std::string& AFileName) {
  std::ifstream in(AFileName, std::ios::binary);
  if (!in) throw EFOpenError("Não foi possível abrir o arquivo " + AFileName);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EFOpenError("Não foi possível ler o arquivo " + AFileName);
  // The bytes as they are, so a signed document keeps what its signature covers;
  // only a UTF-8 byte-order mark is not part of the text.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  SetXMLString(bytes);
  NomeArquivo = AFileName;
  return true;
}

bool TCFe::SaveToFile(const std::string& AFileName) {
  GravarArquivoInteiro(AFileName, AsXMLString());
  NomeArquivo = AFileName;
  return true;
}

}  // namespace VURuCFe
