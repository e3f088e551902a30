// The number-range voiding request.

#include "VURuInutNFe.h"

#include "VURuMensagensNFe.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuCodigosFiscais.h"

// Writes a request to void a range of note numbers, names its file, and reads such a request back
// together with the authority's answer. GerarXML builds ID from the fields before writing, and
// ObterNomeArquivo depends on that ID, so it must be called after writing or loading. Reading uses
// two readers on the same text: Leitor fills the request and its signature, and a separate answer
// object fills RetInutNFe. Problems in writing are collected as alerts and do not stop the text.
bool TinutNFe::GerarXML() {
  TGerador& g = Gerador;
  // "ID", state (2), year (2), CNPJ (14), model (2), series (3), first and
  // last number (9 each): 43 characters; the year is cut before ano changes.
  const std::string ano4 = InteiroComZeros(ano, 4);
  // Padding the year to four digits lets both forms give the same id: 2024 stays "2024", 24
  // becomes "0024", and the last two digits are "24" either way.
  ID = "ID" + InteiroComZeros(cUF, 2) + ano4.substr(ano4.size() - 2) + FiltrarDigitos(CNPJ) +
       InteiroComZeros(modelo, 2) + InteiroComZeros(serie, 3) + InteiroComZeros(nNFIni, 9) +
       InteiroComZeros(nNFFin, 9);

  // A request object written twice gives one request, not two roots in a row.
  g.SetArquivoFormatoXML("");
  g.wGrupo("inutNFe " + std::string(NAME_SPACE) + " versao=\"" + Versao + "\"");
  g.wGrupo("infInut Id=\"" + ID + "\"");
  // Catches parts that are too short, such as a CNPJ with missing digits; a longer id passes this
  // test.
  if (ID.size() < 43) g.wAlerta("DP04", "ID", "", "ID de inutilização inválido");
  g.wCampo(tcStr, "DP05", "tpAmb", 1, 1, 1, TipoAmbienteParaCodigo(tpAmb), "Identificação do Ambiente");
  g.wCampo(tcStr, "DP06", "xServ", 10, 10, 1, "INUTILIZAR", "Descrição do serviço");
  g.wCampo(tcInt, "DP07", "cUF", 2, 2, 1, cUF, "Código do UF (Unidade da Federação)");
  if (!CodigoUFValido(cUF))
    g.wAlerta("DP07", "cUF", "Código do UF (Unidade da Federação)", "Conteúdo inválido");
  // This changes the field itself: 2024 becomes 24 and stays so after the call. Writing again
  // still gives the same ID.
  if (ano > 2000) ano -= 2000;
  g.wCampo(tcInt, "DP08", "ano", 2, 2, 1, ano, "Ano");
  const std::string cnpj = FiltrarDigitos(CNPJ);
  g.wCampo(tcStr, "DP09", "CNPJ", 14, 14, 1, cnpj, "CNPJ(MF)");
  if (!CNPJValido(cnpj)) g.wAlerta("DP09", "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
  g.wCampo(tcInt, "DP10", "mod", 2, 2, 1, modelo, "Modelo");
  g.wCampo(tcInt, "DP11", "serie", 1, 3, 1, serie, "Série do Documento Fiscal");
  g.wCampo(tcInt, "DP12", "nNFIni", 1, 9, 1, nNFIni, "Numero inicial");
  g.wCampo(tcInt, "DP13", "nNFFin", 1, 9, 1, nNFFin, "Numero final");
  // Equal numbers are accepted, which voids a single number.
  if (nNFFin < nNFIni)
    g.wAlerta("DP13", "nNFFin", "Numero final", "O numero final não pode ser menor que o inicial");
  // Line breaks have no place in the justification: each becomes ";" before
  // the value is converted for XML, once.
  g.wCampo(tcStr, "CP14", "xJust", 15, 255, 1, TrocarQuebrasLinha(xJust, ";"), "Justificativa");
  g.wGrupo("/infInut");
  // The signature follows infInut inside the root, and only when its URI is filled.
  if (!signature.URI.empty()) {
    signature.Gerador.Opcoes().IdentarXML = g.Opcoes().IdentarXML;
    signature.GerarXML();
    g.wTexto(signature.Gerador.ArquivoFormatoXML());
  }
  g.wGrupo("/inutNFe");
  return g.ListaDeAlertas().empty();
}

// Drops the letters "ID" and keeps the digits, so the name follows the ID last written or read.
std::string TinutNFe::ObterNomeArquivo() const { return FiltrarDigitos(ID) + "-ped-inu.xml"; }

bool TinutNFe::LerXML(const std::string& CaminhoArquivo) {
  TLeitor arquivo;
  arquivo.CarregarArquivo(CaminhoArquivo);
  return LerXMLFromString(arquivo.Arquivo());
}

bool TinutNFe::LerXMLFromString(const std::string& AXML) {
  VURuMensagens::TLeitura r(Leitor);
  // Declared outside the try block because its values are still needed after it.
  TRetInutNFe resposta;
  try {
    const std::string texto = VURuMensagens::TextoRecebido(AXML);
    Leitor.SetArquivo(texto);
    Leitor.SetGrupo(texto);
    // The version is an attribute of the root, so it is read before the reader moves to infInut,
    // but stored only if that group exists.
    const std::string versaoPedido = r.Grupo(1, "inutNFe") ? r.Atr("versao", "inutNFe") : "";
    if (r.Grupo(1, "infInut")) {
      XML = AXML;
      ID = r.Atr("Id", "infInut");
      Versao = versaoPedido;
      tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
      cUF = r.Int("cUF");
      ano = r.Int("ano");
      CNPJ = r.Str("CNPJ");
      modelo = r.Int("mod");
      serie = r.Int("serie");
      nNFIni = r.Int("nNFIni");
      nNFFin = r.Int("nNFFin");
      xJust = r.Str("xJust");
    }
    if (r.Grupo(1, "Signature")) {
      signature.URI = r.Atr("URI", "Reference");
      signature.DigestValue = r.Str("DigestValue");
      signature.SignatureValue = r.Str("SignatureValue");
      signature.X509Certificate = r.Str("X509Certificate");
    }
    resposta.Leitor.SetArquivo(texto);
  } catch (const std::exception&) {
    // Values assigned before the exception stay in the object.
    return false;
  }
  const bool ok = resposta.LerXml();
  // The answer supplies the id and environment only while the request has none; an ID already
  // present is kept.
  if (ID.empty()) {
    ID = resposta.Id;
    tpAmb = resposta.tpAmb;
  }
  // Copied even when reading the answer failed, so check the returned value before using
  // RetInutNFe.
  RetInutNFe.Id = resposta.Id;
  RetInutNFe.tpAmb = resposta.tpAmb;
  RetInutNFe.verAplic = resposta.verAplic;
  RetInutNFe.cStat = resposta.cStat;
  RetInutNFe.xMotivo = resposta.xMotivo;
  RetInutNFe.cUF = resposta.cUF;
  RetInutNFe.xJust = resposta.xJust;
  RetInutNFe.ano = resposta.ano;
  RetInutNFe.CNPJ = resposta.CNPJ;
  RetInutNFe.Modelo = resposta.Modelo;
  RetInutNFe.Serie = resposta.Serie;
  RetInutNFe.nNFIni = resposta.nNFIni;
  RetInutNFe.nNFFin = resposta.nNFFin;
  RetInutNFe.dhRecbto = resposta.dhRecbto;
  RetInutNFe.nProt = resposta.nProt;
  return ok;
}
