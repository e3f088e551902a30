#pragma once
// The answer of the national distribution service (retDistDFeInt). Its
// documents arrive as docZip elements, Base64 text of a gzip-compressed XML;
// each is unpacked and read as the summary of a note (resNFe), the summary of
// an event (resEvento), a processed note (nfeProc) or a processed event
// (procEventoNFe). The same class serves other document kinds through the
// kind given at construction ("NFe" for the NF-e component).

#include <string>

#include "VURuLeitor.h"
#include "VURuMensagensNFe.h"

// The summary of a note, or what a processed note says of itself.
class TresDFe {
 public:
  std::string chDFe;
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  TDateTime dhEmi = 0;
  TVURuTipoNFe tpNF = tnEntrada;
  Currency vNF;
  std::string digVal;
  TDateTime dhRecbto = 0;
  std::string nProt;
  TSituacaoDFe cSitDFe = snAutorizado;
};

// The summary of an event.
class TresEvento {
 public:
  int cOrgao = 0;
  std::string CNPJCPF;
  std::string chDFe;
  TDateTime dhEvento = 0;
  TVURuTpEvento tpEvento = teNaoMapeado;
  std::int16_t nSeqEvento = 0;
  std::string xEvento;
  TDateTime dhRecbto = 0;
  std::string nProt;
};

class TDetEventoCTe {
 public:
  std::string chCTe;
  TpcteModal modal = mdRodoviario;
  TDateTime dhEmi = 0;
  std::string nProt;
  TDateTime dhRecbto = 0;
};

class TDetEventoEmit {
 public:
  std::string CNPJ;
  std::string IE;
  std::string xNome;
};

class TitensAverbadosCollectionItem {
 public:
  TDateTime dhEmbarque = 0;
  TDateTime dhAverbacao = 0;
  std::string nDue;
  int nItem = 0;
  int nItemDue = 0;
  int qItem = 0;
  int motAlteracao = 0;
};
using TitensAverbadosCollection = TListaMensagem<TitensAverbadosCollectionItem>;

class TprocEvento_DetEvento {
 public:
  std::string versao;
  std::string descEvento;
  std::string nProt;
  std::string xJust;
  std::string xCorrecao;
  int tpAutor = 0;
  std::string verAplic;
  TDetEventoCTe CTe;
  // The emitter named in the event (its emit group). "emit" is a keyword macro of
  // the Qt programs that read these answers, so the member is spelled as the
  // note's own Emit group is.
  TDetEventoEmit Emit;
  TitensAverbadosCollection itensAverbados;
};

class TprocEvento_RetInfEvento {
 public:
  std::string Id;
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  std::string chDFe;
  TVURuTpEvento tpEvento = teNaoMapeado;
  std::string xEvento;
  int nSeqEvento = 0;
  std::string CNPJDest;
  std::string emailDest;
  int cOrgaoAutor = 0;
  TDateTime dhRegEvento = 0;
  std::string nProt;
};

// A processed event: the event and the authority's result.
class TprocEvento {
 public:
  std::string Id;
  int cOrgao = 0;
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string CNPJ;
  std::string chDFe;
  TDateTime dhEvento = 0;
  TVURuTpEvento tpEvento = teNaoMapeado;
  int nSeqEvento = 0;
  std::string verEvento;
  TprocEvento_DetEvento detEvento;
  TprocEvento_RetInfEvento RetinfEvento;
};

// One distributed document.
class TdocZipCollectionItem {
 public:
  std::string NSU;
  TSchemaDFe schema = schresNFe;
  std::string InfZip;  // the Base64 text as received
  TresDFe resDFe;
  TresEvento resEvento;
  TprocEvento procEvento;
  std::string XML;      // the unpacked document behind an XML declaration
  std::string NomeArq;  // left to the caller
};
using TdocZipCollection = TListaMensagem<TdocZipCollectionItem>;

class TRetDistDFeInt : public TObject {
 public:
  // The document kind ("NFe").
  explicit TRetDistDFeInt(std::string AtpDFe);

  TLeitor Leitor;
  std::string versao;
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  TDateTime dhResp = 0;
  std::string ultNSU;
  std::string maxNSU;
  TdocZipCollection docZip;  // assigning a list (docZip = other) copies its entries
  std::string XML;           // the whole answer as read

  // Reads the text in Leitor: false when it has no retDistDFeInt, true after
  // the last document. A document that cannot be read (a schema name the
  // library does not know, a document whose root element is not the kind its
  // schema names, damaged Base64 or compressed data) raises
  // Exception with the reason; the documents read before it stay in the list.
  // The list holds this answer's documents only.
  bool LerXml();
  // Loads the file into Leitor and reads it.
  bool LerXMLFromFile(const std::string& CaminhoArquivo);

 private:
  void LerDocumento(TdocZipCollectionItem& doc, const std::string& texto);
  std::string FtpDFe;
};
