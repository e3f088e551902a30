#pragma once
// The records every TEF payment manager speaks in: lines "III-SSS = value"
// (identification, sequence, value), one exchange file of them in memory, and the
// response model that every back end fills, with its instalments, its
// correspondent-banking titles and the card data of the NFC-e/SAT payment group.
// A backup of a pending payment is one of these files, so a crash between the
// approval and the confirmation is recovered from the same lines.

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "VURuBase.h"
#include "VURuTypes.h"

// ---- Exceptions of the TEF units ----
class EVURuTEFErro : public Exception {
 public:
  using Exception::Exception;
};
class EVURuTEFArquivo : public EVURuTEFErro {
 public:
  using EVURuTEFErro::EVURuTEFErro;
};
class EVURuTEFDErro : public EVURuTEFErro {
 public:
  using EVURuTEFErro::EVURuTEFErro;
};
class EVURuTEFDGPNaoResponde : public EVURuTEFDErro {
 public:
  using EVURuTEFDErro::EVURuTEFDErro;
};
class EVURuTEFDGPNaoInicializado : public EVURuTEFDErro {
 public:
  using EVURuTEFDErro::EVURuTEFDErro;
};
class EVURuTEFDSTSInvalido : public EVURuTEFDErro {
 public:
  using EVURuTEFDErro::EVURuTEFDErro;
};
class EVURuTEFDECF : public EVURuTEFDErro {
 public:
  using EVURuTEFDErro::EVURuTEFDErro;
};

// The key of a line: the identification with at least three digits, "-", the
// sequence with exactly three ("1000-001", "029-012"; a longer sequence is cut).
std::string ChaveTEF(int Identificacao, int Sequencia);
// True when the text is a field key of a manager's file as it is written there:
// exactly three digits, "-", three digits.
bool ChaveTEFExata(std::string_view Chave);

// An exchange file's name on this system. The managers' defaults are Windows
// paths ("C:\TEF_DIAL\req\intpos.001"): given as they stand, a Linux system
// would create a file of that whole name in the working folder. A path with a
// drive letter or a backslash becomes the same folders under the program's
// folder, "TEF/TEF_DIAL/req/intpos.001"; a Linux path stays as it is.
std::string CaminhoTrocaTEF(const std::string& Caminho);

// ---- One line ----
class TVURuTEFLinha {
 public:
  TVURuTEFLinha() = default;
  virtual ~TVURuTEFLinha() = default;
  TVURuTEFLinha(const TVURuTEFLinha&) = delete;
  TVURuTEFLinha& operator=(const TVURuTEFLinha&) = delete;

  virtual std::string GetLinha() const;
  virtual void SetLinha(const std::string& Value);

  std::int32_t Identificacao() const { return fIdentificacao; }
  std::int16_t Sequencia() const { return fSequencia; }
  std::string Chave() const;
  TVURuInformacao& Informacao() { return fInformacao; }
  const TVURuInformacao& Informacao() const { return fInformacao; }

 private:
  std::string fLinha;
  std::string fChave;
  std::int32_t fIdentificacao = 0;
  std::int16_t fSequencia = 0;
  TVURuInformacao fInformacao;
};

// ---- One exchange file, in memory ----
// The lines stay sorted by their whole text without regard to case, each text
// once. Lookups return the file's one work line, valid until the next lookup.
class TVURuTEFArquivo {
 public:
  TVURuTEFArquivo() = default;
  virtual ~TVURuTEFArquivo() = default;
  TVURuTEFArquivo(const TVURuTEFArquivo&) = delete;
  TVURuTEFArquivo& operator=(const TVURuTEFArquivo&) = delete;

  const std::vector<std::string>& Conteudo() const { return fLinhas; }
  int Count() const { return static_cast<int>(fLinhas.size()); }
  void Clear() { fLinhas.clear(); }
  // Adds a whole line at its sorted place (nothing when the same text is there).
  void AdicionaLinha(const std::string& Linha);

  // Replaces the file whole, in Windows-1252 with CR LF after every line: written
  // beside it, flushed to the disk when asked, then renamed over it, so a crash
  // or a full disk leaves the old file or the new one, never half of one. An
  // existing file is left alone when there are no lines. No folder is created.
  void GravarArquivo(const std::string& NomeArquivo, bool DoFlushToDisk = false) const;
  // Clears, then reads every line; a byte-order mark selects UTF-8, otherwise the
  // bytes are Windows-1252 (also after a mark, when what follows it is not
  // UTF-8, so a file and the backup written from it read the same). A missing
  // file raises EVURuTEFArquivo. LinhasLidas, when given, receives the lines in
  // the file's own order.
  void LeArquivo(const std::string& NomeArquivo, std::vector<std::string>* LinhasLidas = nullptr);

  virtual void GravaInformacao(const std::string& Chave, const std::string& Informacao);
  virtual void GravaInformacao(const std::string& Chave, const TVURuInformacao& Informacao);
  virtual void GravaInformacao(int Identificacao, int Sequencia, const std::string& Informacao);
  virtual void GravaInformacao(int Identificacao, int Sequencia, const TVURuInformacao& Informacao);
  virtual TVURuInformacao& LeInformacao(int Identificacao, int Sequencia);
  virtual TVURuTEFLinha& LeLinha(int Identificacao, int Sequencia);
  TVURuTEFLinha& Linha(int Index);

 private:
  std::vector<std::string> fLinhas;
  TVURuTEFLinha fLinha;
};

// ---- The parts of a response ----
struct TVURuTEFRespParcela {
  TDateTime Vencimento = 0;
  double Valor = 0;
  std::string NSUParcela;
};

template <class T>
class TVURuTEFListaDonos {
 public:
  int Count() const { return static_cast<int>(fItens.size()); }
  T* Objects(int Index) const { return fItens.at(static_cast<std::size_t>(Index)).get(); }
  T* operator[](int Index) const { return Objects(Index); }
  int Add(T* Obj) {
    fItens.emplace_back(Obj);
    return Count() - 1;
  }
  void Insert(int Index, T* Obj) { fItens.emplace(fItens.begin() + Index, Obj); }
  void Delete(int Index) { fItens.erase(fItens.begin() + Index); }
  void Clear() { fItens.clear(); }

 protected:
  std::vector<std::unique_ptr<T>> fItens;
};

class TVURuTEFRespParcelas : public TVURuTEFListaDonos<TVURuTEFRespParcela> {
 public:
  void Assign(const TVURuTEFRespParcelas& Source);
};

struct TVURuTEFRespCB {
  double Acrescimo = 0;
  TDateTime DataVencimento = 0;
  TDateTime DataPagamento = 0;
  double Desconto = 0;
  std::string Documento;
  std::string NSUCancelamento;
  std::string NSUTransacaoCB;
  int TipoDocumento = 0;
  double ValorOriginal = 0;
  double ValorPago = 0;
  void Clear() { *this = TVURuTEFRespCB(); }
  void Assign(const TVURuTEFRespCB& Source) { *this = Source; }
};

class TVURuTEFRespListaCB : public TVURuTEFListaDonos<TVURuTEFRespCB> {
 public:
  void Assign(const TVURuTEFRespListaCB& Source);
  double TotalTitulos = 0;
  double TotalTitulosNaoPago = 0;
};

// The card data the NFC-e and CF-e payment groups need.
struct TVURuTEFRespNFCeSAT {
  std::string CodCredenciadora;      // 603
  std::string CNPJCredenciadora;     // 600
  std::string Bandeira;              // 601
  std::string Autorizacao;           // 602
  std::string DonoCartao;            // 300-002
  std::string DataExpiracao;         // 300-001
  std::string UltimosQuatroDigitos;  // 010-005
  void Clear() { *this = TVURuTEFRespNFCeSAT(); }
  void Assign(const TVURuTEFRespNFCeSAT& Source) { *this = Source; }
};

enum TVURuTEFRespTipoOperacao { opOutras, opAvista, opParcelado, opPreDatado };
enum TVURuTEFRespParceladoPor { parcNenhum, parcADM, parcLoja };

// The payment managers, stored in the settings by ordinal (0 to 18).
enum TVURuTEFDTipo {
  gpNenhum, gpTefDial, gpTefDisc, gpHiperTef, gpCliSiTef, gpTefGpu, gpVeSPague, gpBanese, gpTefAuttar,
  gpGoodCard, gpFoxWin, gpCliDTEF, gpPetrocard, gpCrediShop, gpTicketCar, gpConvCard, gpCappta, gpPayGo,
  gpPayGoWeb
};

// ---- The response model ----
class TVURuTEFResp {
 public:
  TVURuTEFResp();
  virtual ~TVURuTEFResp() = default;
  TVURuTEFResp(const TVURuTEFResp&) = delete;
  TVURuTEFResp& operator=(const TVURuTEFResp&) = delete;

  virtual bool TransacaoAprovada() const { return true; }
  virtual void Assign(const TVURuTEFResp& Source);
  virtual void ConteudoToProperty() {}
  // The internal block 899 that the component adds so a backup describes itself;
  // any other line is ignored.
  virtual void ProcessarTipoInterno(TVURuTEFLinha& ALinha);
  virtual void Clear();

  virtual void LeArquivo(const std::string& NomeArquivo);
  // A backup this component wrote of a response (it may carry the internal
  // block); read as the response file where the two are the same.
  virtual void LeBackup(const std::string& NomeArquivo) { LeArquivo(NomeArquivo); }
  TVURuInformacao& LeInformacao(int Identificacao, int Sequencia) {
    return fConteudo.LeInformacao(Identificacao, Sequencia);
  }

  TVURuTEFArquivo& Conteudo() { return fConteudo; }
  const TVURuTEFArquivo& Conteudo() const { return fConteudo; }
  TVURuTEFRespParcelas& Parcelas() { return fParcelas; }
  const TVURuTEFRespParcelas& Parcelas() const { return fParcelas; }
  TVURuTEFRespListaCB& CorrespBancarios() { return fCorrespBancarios; }
  const TVURuTEFRespListaCB& CorrespBancarios() const { return fCorrespBancarios; }
  TStringList& ImagemComprovante1aVia() { return fVia1; }
  const TStringList& ImagemComprovante1aVia() const { return fVia1; }
  TStringList& ImagemComprovante2aVia() { return fVia2; }
  const TStringList& ImagemComprovante2aVia() const { return fVia2; }
  TVURuTEFRespNFCeSAT& NFCeSAT() { return fNFCeSAT; }
  const TVURuTEFRespNFCeSAT& NFCeSAT() const { return fNFCeSAT; }

  bool CNFEnviado() const { return fCNFEnviado; }
  // Also writes "S" or "N" at 899-001.
  void SetCNFEnviado(bool Value);
  const std::string& ArqBackup() const { return fArqBackup; }
  void SetArqBackup(const std::string& Value);

  std::string Header;
  int ID = 0;
  std::string DocumentoVinculado;
  double ValorTotal = 0;
  double ValorOriginal = 0;
  double Saque = 0;
  double Desconto = 0;
  double TaxaServico = 0;
  int Moeda = 0;
  std::string CMC7;
  char TipoPessoa = ' ';
  std::string DocumentoPessoa;
  TDateTime DataCheque = 0;
  std::string StatusTransacao;
  std::string Rede;
  int TipoTransacao = 0;
  std::string NSU;
  std::string CodigoAutorizacaoTransacao;
  std::int64_t NumeroLoteTransacao = 0;
  TDateTime DataHoraTransacaoHost = 0;
  TDateTime DataHoraTransacaoLocal = 0;
  int TipoParcelamento = 0;
  int QtdParcelas = 0;
  TDateTime DataHoraTransacaoComprovante = 0;
  TDateTime DataPreDatado = 0;
  std::string NSUTransacaoCancelada;
  TDateTime DataHoraTransacaoCancelada = 0;
  std::string Finalizacao;
  int QtdLinhasComprovante = 0;
  std::string TextoEspecialOperador;
  std::string TextoEspecialCliente;
  std::string Autenticacao;
  std::string Banco;
  std::string Agencia;
  std::string AgenciaDC;
  std::string Conta;
  std::string ContaDC;
  std::string Cheque;
  std::string ChequeDC;
  std::string NomeAdministradora;
  std::string Instituicao;
  std::string CodigoBandeiraPadrao;
  std::string BIN;
  std::string Trailer;
  int IdPagamento = 0;
  int IdRespostaFiscal = 0;
  std::string SerialPOS;
  std::string Estabelecimento;
  bool Confirmar = false;
  bool Debito = false;
  bool Credito = false;
  TVURuTEFRespTipoOperacao TipoOperacao = opOutras;
  TVURuTEFRespParceladoPor ParceladoPor = parcNenhum;
  bool Digitado = false;
  TDateTime DataVencimento = 0;
  std::string ModalidadePagto;
  std::string ModalidadePagtoDescrita;
  std::string ModalidadePagtoExtenso;
  std::string CodigoRedeAutorizada;
  double ValorEntradaCDC = 0;
  TDateTime DataEntradaCDC = 0;
  std::string CodigoOperadoraCelular;
  std::string NomeOperadoraCelular;
  std::string NumeroRecargaCelular;
  double ValorRecargaCelular = 0;
  std::string QRCode;
  std::string IdCarteiraDigital;
  std::string NomeCarteiraDigital;
  std::string CodigoPSP;
  std::string NSU_TEF;
  std::string ArqRespPendente;
  bool ViaClienteReduzida = false;

 protected:
  // Every property back to its value of a fresh response (the owned lists and
  // Conteudo included).
  void LimpaPropriedades();

 private:
  TVURuTEFArquivo fConteudo;
  TVURuTEFRespParcelas fParcelas;
  TVURuTEFRespListaCB fCorrespBancarios;
  TStringList fVia1, fVia2;
  TVURuTEFRespNFCeSAT fNFCeSAT;
  bool fCNFEnviado = false;
  std::string fArqBackup;
};

// The response as the TEF component keeps it.
class TVURuTEFDResp : public TVURuTEFResp {
 public:
  void Assign(const TVURuTEFResp& Source) override;
  void ProcessarTipoInterno(TVURuTEFLinha& ALinha) override;
  void Clear() override;

  TVURuTEFDTipo TipoGP = gpNenhum;
  const std::string& IndiceFPG_ECF() const { return fIndiceFPG_ECF; }
  void SetIndiceFPG_ECF(const std::string& Value);  // also at 899-002
  int OrdemPagamento() const { return fOrdemPagamento; }
  void SetOrdemPagamento(int Value);  // also at 899-003
  // The client's reply stated the transaction's amount in its own field for it
  // (set by ConteudoToProperty). A payment is only ever taken for that amount:
  // the amount asked (899-103, kept for the record) never stands in for it.
  bool ValorInformado() const { return fValorInformado; }
  // Why the client's reply cannot be read (a count past its field's width or
  // the lines there, an amount that is not digits), set by ConteudoToProperty;
  // empty when it can. No payment is ever taken on such a reply.
  const std::string& Ilegivel() const { return fIlegivel; }
  // What a payment covers of the coupon, the share SaldoRestante counts it for:
  // the amount charged less the withdrawal, plus the network's discount.
  double ValorPagamento() const;

 protected:
  void SetValorInformado(bool Value) { fValorInformado = Value; }
  // The first reason is the one told.
  void MarcarIlegivel(const std::string& Motivo) {
    if (fIlegivel.empty()) fIlegivel = Motivo;
  }
  void LimparIlegivel() { fIlegivel.clear(); }

 private:
  std::string fIndiceFPG_ECF;
  int fOrdemPagamento = 0;
  bool fValorInformado = false;
  std::string fIlegivel;
};

// An amount a card client states in cents: digits only (no blank, sign,
// separator or exponent) and no wider than its field, twelve digits: ten
// billion reais, each cent exact.
bool CentavosTEF(std::string_view Texto, std::int64_t& Centavos);
// A number of instalments a client states: digits only, two at most.
bool ParcelasTEF(std::string_view Texto, int& Quantidade);

// True when a field holds an amount as the clients write one: digits, with or
// without one decimal separator (an empty or blank value states nothing).
bool ValorInformadoTEF(const TVURuInformacao& Informacao);

// An amount of a manager's file as its grammar writes one: digits, the cents
// ("4990" is 49,90), or digits with one decimal comma and at most two decimals
// ("49,9" is 49,90); blanks around it allowed. Nothing else is an amount.
bool ValorCampoTEFValido(std::string_view Texto);
// The amount exactly as written; 0 when the text is not one.
double ValorCampoTEF(std::string_view Texto);

// How the grammar of a manager's file takes a line of a field key.
enum class TCampoTEF {
  Desconhecido,    // no field of the grammar: ignored
  Campo,           // a field (or a list item) read as it stands
  Valor,           // a field holding an amount
  OutraSequencia,  // a single field at a sequence other than its own: refused
};

// The response of the file-exchange managers: every field key mapped onto the
// properties.
// Only lines whose key is exactly "NNN-NNN" are fields: any other line of a file
// read is told through OnAviso with its number and left out. The file is refused
// (EVURuTEFArquivo, naming the line) for two lines of one key, a count (028,
// 018) larger than its field can hold or than the lines present, a single field
// at another sequence than its own (003-080), an amount that is not one, and,
// in a manager's file, any line of the component's internal block 899: only a
// backup the component wrote (LeBackup) carries it. The amount is 003-000.
class TVURuTEFDRespTXT : public TVURuTEFDResp {
 public:
  bool TransacaoAprovada() const override;
  void ConteudoToProperty() override;
  void LeArquivo(const std::string& NomeArquivo) override;
  void LeBackup(const std::string& NomeArquivo) override;
  // The grammar's field of the key: single fields at sequence 000, lists
  // (instalments 019-021, receipt lines 029) at any sequence, 010 and 300 at
  // their own sequences. A manager with fields of its own adds them.
  virtual TCampoTEF Campo(int Identificacao, int Sequencia) const;
  // Where a file's ignored lines are told (the back end's log); may be empty.
  std::function<void(const std::string&)> OnAviso;
  bool TrailerOk() const { return !Trailer.empty(); }

 private:
  void Ler(const std::string& NomeArquivo, bool Backup);
};

// ---- Approved responses still waiting for printing and confirmation ----
class TVURuTEFRespostasPendentes : public TVURuTEFListaDonos<TVURuTEFResp> {
 public:
  virtual ~TVURuTEFRespostasPendentes() = default;
  TVURuTEFResp* GetObject(int Index) const { return Objects(Index); }
  void SetObject(int Index, TVURuTEFResp* Obj) { fItens.at(static_cast<std::size_t>(Index)).reset(Obj); }
  // The sum of ValorTotal - Saque, to the cent.
  double TotalPago() const;
  // The sum of Desconto to the cent, negated: what the coupon's subtotal takes.
  double TotalDesconto() const;
};

class TVURuTEFDRespostasPendentes : public TVURuTEFRespostasPendentes {
 public:
  double SaldoAPagar = 0;
  // SaldoAPagar less the pending payments not yet registered on the coupon.
  double SaldoRestante() const;
};

// A receipt line's value without one leading and one trailing double quote.
std::string RemoverAspas(std::string s);

