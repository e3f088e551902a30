#include "VURuCFeCanc.h"

#include <fstream>
#include <iterator>

#include "VURuCFeCancR.h"
#include "VURuCFeCancW.h"
#include "VURuLeitor.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace VURuCFeCanc {

TDateTime TMomentoEmissao::dEmi() const { return DateOf(FEmissao); }
TDateTime TMomentoEmissao::hEmi() const { return TimeOf(FEmissao); }
void TMomentoEmissao::SetdEmi(TDateTime Value) { FEmissao = JuntarDataHora(Value, FEmissao); }
void TMomentoEmissao::SethEmi(TDateTime Value) { FEmissao = JuntarDataHora(FEmissao, Value); }

void Tide::Clear() {
  cUF = 0;
  modelo = 0;
  nserieSAT = 0;
  numeroCaixa = 0;
  CNPJ.clear();
  signAC.clear();
  ClearSessao();
}

void Tide::ClearSessao() {
  cNF = 0;
  nCFe = 0;
  FEmissao = 0;
  cDV = 0;
  assinaturaQRCODE.clear();
}

TCFeCanc::TCFeCanc() { Clear(); }

void TCFeCanc::Clear() {
  infCFe.Clear();
  ide.Clear();
  Emit.Clear();
  ClearSessao();
}

void TCFeCanc::ClearSessao() {
  FXMLOriginal.clear();
  NomeArquivo.clear();
  ide.ClearSessao();
  Dest.CNPJCPF.clear();
  Total.vCFe = Currency();
  InfAdic.obsFisco.Clear();
  signature.Clear();
}

AnsiString TCFeCanc::AsXMLString() {
  if (!FXMLOriginal.empty()) return FXMLOriginal;
  return GerarXML(false);
}

AnsiString TCFeCanc::GerarXML(bool ApenasTagsAplicacao) {
  TCFeCancW writer(*this);
  TGeradorOpcoes& o = writer.Gerador().Opcoes();
  o.RetirarAcentos = RetirarAcentos;
  o.RetirarEspacos = RetirarEspacos;
  o.IdentarXML = IdentarXML;
  o.TamanhoIdentacao = TamanhoIdentacao;
  // A document with alerts is produced all the same: the device judges it.
  writer.GerarXml(ApenasTagsAplicacao);
  FXMLOriginal = TextoViaAnsi(writer.Gerador().ArquivoFormatoXML());
  return FXMLOriginal;
}

void TCFeCanc::SetXMLString(const AnsiString& AValue) {
  // Reading clears the model, cache included; a text that fails to read must not
  // leave the cache empty or holding the bad text.
  AnsiString anterior = FXMLOriginal;
  try {
    TCFeCancR reader(*this);
    reader.Leitor().SetArquivo(XmlUTF8ParaTexto(AValue));
    reader.LerXml();
  } catch (...) {
    FXMLOriginal = std::move(anterior);
    throw;
  }
  FXMLOriginal = AValue;
}

bool TCFeCanc::LoadFromFile(const std::string& AFileName) {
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

bool TCFeCanc::SaveToFile(const std::string& AFileName) {
  GravarArquivoInteiro(AFileName, AsXMLString());
  NomeArquivo = AFileName;
  return true;
}

}  // namespace VURuCFeCanc
