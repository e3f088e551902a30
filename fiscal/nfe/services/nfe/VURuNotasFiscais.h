#pragma once
// The notes of the NF-e component: each NotaFiscal wraps one document model with
// its writer and reader, its XML texts (the last generated or loaded, and the
// signed one), its file name and its last error texts, and runs the note's steps:
// generate, sign (with the NFC-e QR code), validate against the schema, verify
// the signature, load, save, print and e-mail. Settings are read from the
// component's configuration at each step.
//
// Invariant: XMLAssinado is empty or equal to XMLOriginal, unless a caller
// writes it directly.

#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VURuNFe.h"
#include "VURuNFeR.h"
#include "VURuNFeRegrasNegocio.h"
#include "VURuNFeW.h"

class TVURuNFe;
class TConfiguracoesNFe;
class TStringList;

class NotaFiscal {
 public:
  explicit NotaFiscal(TVURuNFe& AVURuNFe);
  ~NotaFiscal();
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  // The model and the XML texts, file name and error texts (not the links).
  void Assign(const NotaFiscal& Source);

  const std::string& NomeArq() const { return FNomeArq; }
  void SetNomeArq(const std::string& Value) { FNomeArq = Value; }
  TNFe& NFe() const { return *FNFe; }
  const std::string& XML() const { return FXMLOriginal; }
  void SetXML(const std::string& Value) { LerXML(Value); }
  const std::string& XMLOriginal() const { return FXMLOriginal; }
  void SetXMLOriginal(const std::string& Value);
  // Signs the note first when it has no signed text.
  const std::string& XMLAssinado();
  void SetXMLAssinado(const std::string& Value) { FXMLAssinado = Value; }

  bool Confirmada() const;
  bool Processada() const;
  bool Cancelada() const;
  int cStat() const;
  const std::string& Msg() const;
  std::string NumID() const;
  const std::string& Alertas() const { return FAlertas; }
  const std::string& ErroValidacao() const { return FErroValidacao; }
  const std::string& ErroValidacaoCompleto() const { return FErroValidacaoCompleto; }
  const std::string& ErroRegrasdeNegocios() const { return FErroRegrasdeNegocios; }

  std::string GerarXML();
  std::string GerarTXT();
  void Assinar();
  void Validar();
  bool VerificarAssinatura();
  bool LerXML(const std::string& AXML);
  // The tax authority's rejection rules: true when none fails; the failures go
  // to ErroRegrasdeNegocios, which is emptied when none does.
  bool ValidarRegrasdeNegocios();
  // The whole note as INI text (or an INI file's name), read into the model
  // without clearing it, then written as XML; every failure raises.
  bool LerArqIni(const std::string& AIniString);
  // The model as INI text; refused while the note has no valid access key.
  std::string GerarNFeIni();

  bool GravarXML(const std::string& NomeArquivo = "", const std::string& PathArquivo = "");
  bool GravarTXT(const std::string& NomeArquivo = "", const std::string& PathArquivo = "");
  bool GravarStream(std::stringstream& AStream);
  std::string CalcularNomeArquivoCompleto(const std::string& NomeArquivo = "", const std::string& PathArquivo = "");

  void Imprimir();
  void ImprimirPDF();
  void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList* sMensagem = nullptr,
                   bool EnviaPDF = true, const TStringList* sCC = nullptr, const TStringList* Anexos = nullptr,
                   const TStringList* sReplyTo = nullptr);

 private:
  TConfiguracoesNFe& Configuracoes() const;
  void CopiarOpcoesEscritor(bool ComFusoECSRT);
  // The output of a writer's run taken as the note's text and alerts.
  void TomarXMLDoEscritor();
  // The text the schema and signature checks read: the NFe group alone.
  std::string GrupoNFe() const;
  // The same group without a copy when the note's text is that group (Copia
  // holds it otherwise).
  const std::string& GrupoNFe(std::string& Copia) const;
  void SalvarAssinada();

  TVURuNFe& FVURuNFe;
  std::unique_ptr<TNFe> FNFe;
  std::unique_ptr<TNFeW> FNFeW;
  std::unique_ptr<TNFeR> FNFeR;
  std::string FXMLAssinado, FXMLOriginal, FAlertas, FErroValidacao, FErroValidacaoCompleto,
      FErroRegrasdeNegocios, FNomeArq;
};

class TNotasFiscais {
 public:
  explicit TNotasFiscais(TVURuNFe& AOwner) : FVURuNFe(AOwner) {}
  TNotasFiscais(const TNotasFiscais&) = delete;
  TNotasFiscais& operator=(const TNotasFiscais&) = delete;

  TVURuNFe& VURuNFe() const { return FVURuNFe; }
  int Count() const { return static_cast<int>(FItens.size()); }
  NotaFiscal& Items(int Index) const { return *FItens.at(static_cast<std::size_t>(Index)); }
  NotaFiscal& operator[](int Index) const { return Items(Index); }
  // Copies the given note into the one at Index.
  void SetItems(int Index, const NotaFiscal& Value) { Items(Index).Assign(Value); }
  NotaFiscal& Add();
  NotaFiscal& Insert(int Index);
  void Clear() { FItens.clear(); }

  void GerarNFe();
  void Assinar();
  void Validar();
  bool VerificarAssinatura(std::string& Erros);
  // Every note from the first: each failing note's text and a CR LF go to Erros.
  bool ValidarRegrasdeNegocios(std::string& Erros);
  // The clock of the business-rule check (the station's when none is set).
  void SetRelogioRegras(TRelogioRegrasNegocio Relogio) { FRelogioRegras = std::move(Relogio); }
  TDateTime AgoraRegras() const;

  void Imprimir();
  void ImprimirCancelado();
  void ImprimirResumido();
  void ImprimirPDF();
  void ImprimirResumidoPDF();

  // A text or file of one or several notes (NFe, nfeProc, procNFe): true when
  // the collection holds a note afterwards.
  bool LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe = false);
  bool LoadFromStream(std::istream& AStream, bool AGerarNFe = false);
  bool LoadFromString(const std::string& AXMLString, bool AGerarNFe = false);
  // A new note read from INI text; true when the collection holds a note.
  bool LoadFromIni(const std::string& AIniString);
  // The first note as INI text; empty for an empty collection.
  std::string GerarIni();

  // Every note; several notes under one fixed name each get their key in it.
  bool GravarXML(const std::string& APathNomeArquivo = "");
  bool GravarTXT(const std::string& APathNomeArquivo = "");

 private:
  TVURuNFe& FVURuNFe;
  std::vector<std::unique_ptr<NotaFiscal>> FItens;
  TRelogioRegrasNegocio FRelogioRegras;
};
