#pragma once
// TVURuRFD: the detail of every document a fiscal printer without detail
// memory issues, kept per printer in the folder DirRFD, and the signed RFD file
// of each movement day made of it.
//
// Three kinds of file per printer: the coupon buffer "cupom.ini" (the coupon
// in progress, or the last one closed, rewritten at every change so that a
// crash loses nothing), the day's detail files "e14.txt", "e15.txt",
// "e16.txt", "e21.txt" (one body line per coupon, item, other document and
// payment, each with its integrity suffix), and the settings "VURuRFD.ini" of
// the printer and its user. When the day ends the bodies and the header
// records become the RFD file in the month folder; only once that file is on
// disk and reads back whole are the detail files removed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VURuBase.h"
#include "VURuEAD.h"
#include "VURuECF.h"
#include "VURuECFRFD.h"
#include "VURuRFDFormato.h"
#include "VURuTypes.h"

class EVURuRFDDirInvalido : public Exception {
 public:
  using Exception::Exception;
};
class EVURuRFDSH_Invalido : public Exception {
 public:
  using Exception::Exception;
};
class EVURuRFDINIIncompleto : public Exception {
 public:
  using Exception::Exception;
};

// The key of the body lines' integrity code (in-out Chave).
using TVURuRFDGetKeyHashLog = std::function<void(std::string& Chave)>;
// The integrity code of a body line, computed by the application (in-out Hash).
using TVURuRFDCalcHashLog = std::function<void(const std::string& Linha, std::string& Hash)>;

class TVURuRFD;

class TVURuRFDItemCupom {
 public:
  std::string Codigo, Descricao, Unidade, Aliquota;
  double Qtd = 0, ValorUnitario = 0, Desconto = 0, Acrescimo = 0;
  char GetCancelado() const { return fCancelado; }
  // "S" or "N" in either case; anything else raises.
  void SetCancelado(const std::string& Value);

 private:
  char fCancelado = 'N';
};

class TVURuRFDPagamentoCupom {
 public:
  std::string Descricao;
  double ValorPago = 0;
};

// The coupon buffer: what the printer has been told of the coupon in progress,
// mirrored in its INI file after every change.
class TVURuRFDCupom {
 public:
  explicit TVURuRFDCupom(TVURuRFD& ARFD);

  const std::string& GetNomeArq() const { return fNomeArq; }
  // Loads what the file holds (a buffer left by an earlier run).
  void SetNomeArq(const std::string& Value);

  int CCF = 0, COO = 0;
  TDateTime DataEmissao = 0;
  double SubTotal = 0, Desconto = 0, Acrescimo = 0, TotalLiquido = 0;
  std::string NomeConsumidor;

  char GetTipoDesconto() const { return fTipoDesconto; }
  void SetTipoDesconto(const std::string& Value);  // "V" or "P"
  char GetTipoAcrescimo() const { return fTipoAcrescimo; }
  void SetTipoAcrescimo(const std::string& Value);  // "V" or "P"
  char GetOrdemDA() const { return fOrdemDA; }
  void SetOrdemDA(const std::string& Value);  // "D" or "A"
  char GetCancelado() const { return fCancelado; }
  void SetCancelado(const std::string& Value);  // "S" or "N"
  const std::string& GetDoctoConsumidor() const { return fDoctoConsumidor; }
  void SetDoctoConsumidor(const std::string& Value);  // its digits

  std::vector<TVURuRFDItemCupom> Itens;
  std::vector<TVURuRFDPagamentoCupom> Pagamentos;

  // The coupon's bodies go to the detail files and the buffer is emptied;
  // without a buffer file only the memory is cleared.
  void Descarrega();
  // ValorDescAcres below 0 is a discount.
  void VendeItem(const std::string& Codigo, const std::string& Descricao, double Qtd, double ValorUnitario,
                 const std::string& Unidade, double ValorDescAcres, const std::string& Aliquota);
  // NumItem from 1; any other number changes nothing.
  void CancelaItemVendido(int NumItem);
  void EfetuaPagamento(const std::string& Descricao, double Valor);

 private:
  friend class TVURuRFD;
  void Limpar();
  void LerArquivo();
  // Replaced through a temporary file and a rename: a crash keeps the last buffer.
  void GravarArquivo();
  bool ExisteArquivo() const;

  TVURuRFD& fRFD;
  std::string fNomeArq;
  char fTipoDesconto = 'V', fTipoAcrescimo = 'V', fOrdemDA = 'D', fCancelado = 'N';
  std::string fDoctoConsumidor;
  // While a discharge is under way: the sizes of the detail files before it,
  // so that a discharge cut short by a crash is taken back and done once.
  std::string fDescarga;
};

class TVURuRFD : public TVURuComponent, public TVURuRFDLigacao, public TVURuRFDGanchos {
 public:
  explicit TVURuRFD(TComponent* AOwner = nullptr);
  ~TVURuRFD() override;
  TVURuRFD(const TVURuRFD&) = delete;
  TVURuRFD& operator=(const TVURuRFD&) = delete;

  // ---- The link with the fiscal-printer component ----
  TVURuECF* GetECF() const { return fsECF; }
  // Only a TVURuECF; links both ways, or unlinks both.
  void SetECF(TComponent* AValue);
  TComponent* ComponenteRFD() override { return this; }
  bool RFDAtivo() const override { return fsAtivo; }
  TComponent* ECFLigado() const override { return fsECF; }
  void SetECFLigado(TComponent* AECF) override { SetECF(AECF); }

  // ---- Settings ----
  // Empty means the program's folder followed by "RFD" (set on first read).
  const std::string& GetDirRFD();
  // Trimmed, without a trailing separator; refused while active.
  void SetDirRFD(const std::string& Value);
  bool GetIgnoraEcfMfd() const override { return fsIgnoraEcfMfd; }
  void SetIgnoraEcfMfd(bool Value) { fsIgnoraEcfMfd = Value; }

  // Software house and program, as E00 carries them.
  const std::string& GetSH_CNPJ() const { return fsSH_CNPJ; }
  void SetSH_CNPJ(const std::string& Value);
  const std::string& GetSH_IE() const { return fsSH_IE; }
  void SetSH_IE(const std::string& Value);
  const std::string& GetSH_IM() const { return fsSH_IM; }
  void SetSH_IM(const std::string& Value);
  const std::string& GetSH_COO() const { return fsSH_COO; }
  void SetSH_COO(const std::string& Value);
  const std::string& GetSH_RazaoSocial() const { return fsSH_RazaoSocial; }
  void SetSH_RazaoSocial(const std::string& Value);
  const std::string& GetSH_NomeAplicativo() const { return fsSH_NomeAplicativo; }
  void SetSH_NomeAplicativo(const std::string& Value);
  const std::string& GetSH_NumeroAplicativo() const { return fsSH_NumeroAplicativo; }
  void SetSH_NumeroAplicativo(const std::string& Value);
  const std::string& GetSH_VersaoAplicativo() const { return fsSH_VersaoAplicativo; }
  void SetSH_VersaoAplicativo(const std::string& Value);
  const std::string& GetSH_Linha1() const { return fsSH_Linha1; }
  void SetSH_Linha1(const std::string& Value);
  const std::string& GetSH_Linha2() const { return fsSH_Linha2; }
  void SetSH_Linha2(const std::string& Value);

  TVURuRFDGetKeyHashLog OnGetKeyHashLog;
  TVURuRFDCalcHashLog OnCalcHashLog;
  // Signs the assembled file itself, in place of the owned signer.
  TVURuEADCalc OnCalcEAD;
  // The owned signer's private-key supplier.
  const TVURuEADGetChave& GetOnGetKeyRSA() const { return fsEAD->OnGetChavePrivada; }
  void SetOnGetKeyRSA(TVURuEADGetChave Value) { fsEAD->OnGetChavePrivada = std::move(Value); }

  // ---- State ----
  bool GetAtivo() const { return fsAtivo; }
  void SetAtivo(bool Value) { Value ? Ativar() : Desativar(); }
  TDateTime GetDiaMov() const { return fsDiaMov; }
  const std::string& GetDirECF() const { return fsDirECF; }
  const std::string& GetDirECFLog() const { return fsDirECFLog; }
  const std::string& GetDirECFMes() const { return fsDirECFMes; }  // ends with "/"
  std::string GetArqINI() const;
  std::string GetArqRFDID();
  const std::string& GetArqRFD() const { return fsArqRFD; }
  const std::string& GetArqReducaoZ() const { return fsArqReducaoZ; }
  const TVURuRFDCupom& Cupom() const { return *fsCupom; }

  // The printer and its user, as "VURuRFD.ini" keeps them.
  int ECF_CROAtual = 0;
  TDateTime ECF_DataHoraSwBasico = 0;
  const std::string& GetECF_RFDID() const { return fsECF_RFDID; }
  void SetECF_RFDID(const std::string& Value);  // upper-cased, first 3
  const std::string& GetAtoCotepe() const { return fsAtoCotepe; }
  void SetAtoCotepe(const std::string& Value);  // first 15
  const std::string& GetCONT_CNPJ() const { return fsCONT_CNPJ; }
  void SetCONT_CNPJ(const std::string& Value);  // digits, first 14
  const std::string& GetCONT_IE() const { return fsCONT_IE; }
  void SetCONT_IE(const std::string& Value);  // digits, first 14
  const std::string& GetCONT_RazaoSocial() const { return fsCONT_RazaoSocial; }
  void SetCONT_RazaoSocial(const std::string& Value);  // first 40
  const std::string& GetCONT_Endereco() const { return fsCONT_Endereco; }
  void SetCONT_Endereco(const std::string& Value);  // first 120
  int CONT_NumUsuario = -1;
  TDateTime CONT_DataHoraCadastro = 0;
  int CONT_CROCadastro = -1;
  double CONT_GTCadastro = -1;

  // ---- Operations ----
  void Ativar() override;
  void Desativar() override;
  void VerificaParametros() override;
  std::string AchaRFDID(const std::string& RFDID);
  void CriarArqRFDID(const std::string& NomeArq);
  void LerINI();
  void GravarINI();
  std::string NomeArqRFD(TDateTime DtMov) const;

  void AbreCupom() override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, double Qtd, double ValorUnitario,
                 const std::string& Unidade, double ValorDescAcres, const std::string& Aliquota) override;
  void CancelaItemVendido(int NumItem) override;
  void SubTotalizaCupom(double DescontoAcrescimo) override;
  void EfetuaPagamento(const std::string& DescricaoFormaPagto, double Valor) override;
  void FechaCupom() override;
  void CancelaCupom(int COO) override;
  void Documento(const std::string& Denominacao) override;
  void ReducaoZ(const std::string& DadosReducaoZ) override;
  // The day's RFD file from the detail files and the Z data; nothing when
  // there are neither. The detail files go only once the file is stored.
  void GerarRFD();

  // The folder name of a printer's serial: its letters and digits only (a
  // serial is the printer's answer, never a path), the last 11, as an 8.3 name.
  static std::string NomePastaECF(const std::string& NumSerie);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TVURuRFDCupom;
  void DefinirDiaMov(TDateTime Dia);
  void VerificaNovoDia();
  void RecuperarDadosRZ();
  // The body with its integrity suffix appended to a detail file of DirECFLog.
  void GravarLinhaDetalhe(const std::string& Arquivo, const std::string& Corpo);
  void AnexarDetalhe(const std::string& Arquivo, const std::string& Linhas);
  std::string ArquivoDetalhe(const std::string& Arquivo) const { return fsDirECFLog + "/" + Arquivo; }
  TVURuRFDIntegridade Integridade() const;
  TVURuRFDIdentificacao Identificacao();
  TVURuECF& ECFAtivo();

  TVURuECF* fsECF = nullptr;
  bool fsAtivo = false;
  bool fsIgnoraEcfMfd = true;
  std::string fsDirRFD;
  std::string fsSH_CNPJ, fsSH_IE, fsSH_IM, fsSH_COO, fsSH_RazaoSocial, fsSH_NomeAplicativo, fsSH_NumeroAplicativo,
      fsSH_VersaoAplicativo, fsSH_Linha1, fsSH_Linha2;
  TDateTime fsDiaMov = 0;
  std::string fsDirECF, fsDirECFLog, fsDirECFMes, fsArqRFD, fsArqReducaoZ;
  std::string fsECF_RFDID, fsAtoCotepe = RFD_ATO_COTEPE_PADRAO;
  std::string fsCONT_CNPJ, fsCONT_IE, fsCONT_RazaoSocial, fsCONT_Endereco;
  std::string fsNumSerie;
  std::unique_ptr<TVURuRFDCupom> fsCupom;
  std::unique_ptr<TVURuEAD> fsEAD;
};

// ---- Files that must survive a crash or a full disk ----
// The file replaced whole through a temporary beside it and a rename; on any
// failure the old file stays and the temporary is removed.
void GravarArquivoRFD(const std::string& Nome, const AnsiString& Dados);
// Appended and flushed; a write that fails is cut back, so no half line stays.
void AnexarArquivoRFD(const std::string& Nome, const AnsiString& Dados);
AnsiString LerArquivoRFD(const std::string& Nome);
