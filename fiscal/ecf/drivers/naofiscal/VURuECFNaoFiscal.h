#pragma once
// TVURuECFNaoFiscal: a plain text printer on the shared port made to behave
// like a fiscal printer, for training, demonstrations and tests. It composes
// what a fiscal printer would print and sends it as text with a few control
// codes; what a fiscal printer keeps in its memory (counters, totals, the day,
// the tables, the open coupon) lives in an INI state file beside the program.
// A document's body is journalled before the state is saved, so a print cut
// short by a crash comes out at the next activation.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VURuECFClass.h"

class TMemIniFile;

struct TVURuECFNaoFiscalAliquota {
  double Aliquota = 0;
  bool Iss = false;
  double TotalDia = 0;
  std::string Descricao;
};

struct TVURuECFNaoFiscalFormaPagamento {
  std::string Descricao;
  double TotalDia = 0;
  std::string Indice;
};

using TVURuECFNaoFiscalComprovanteNaoFiscal = TVURuECFNaoFiscalFormaPagamento;

struct TVURuECFNaoFiscalItemCupom {
  std::string Descricao;
  double ValorUnit = 0;
  double Qtd = 0;  // 0 once cancelled
  int PosAliq = 0;
  std::string Codigo;
  double BaseICMS = 0;  // net value, the share of a coupon discount included
  double Desconto = 0;  // negative for a discount
};

struct TVURuECFNaoFiscalPagamentoCupom {
  double ValorPago = 0;  // negative for the change
  int PosFPG = 0;
};

struct TVURuECFNaoFiscalCNFCupom {
  double Valor = 0;
  int PosCNF = 0;
};

class TVURuECFNaoFiscal : public TVURuECFClass {
 public:
  explicit TVURuECFNaoFiscal(TComponent* AOwner);
  ~TVURuECFNaoFiscal() override;

  // The state file: the one chosen, else the one in use, else the default
  // beside the program. Choosing one makes the identity and the printer
  // commands be read again at the next activation.
  std::string GetNomeArqINI() const;
  void SetNomeArqINI(const std::string& Value);

  void Ativar() override;
  void Desativar() override;
  TVURuECFEstado GetEstado() override;
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;

  // ---- Readings ----
  std::string GetNumCupom() override;
  std::string GetNumECF() override { return fsNumECF; }
  std::string GetNumSerie() override { return fsNumSerie; }
  std::string GetNumVersao() override { return kVersao; }
  double GetSubtotal() override { return fsSubTotal; }
  double GetTotalPago() override { return fsTotalPago; }
  std::string GetCNPJ() override { return fsCNPJ; }
  std::string GetIE() override { return fsIE; }
  std::string GetIM() override { return fsIM; }
  std::string GetPAF() override { return fsPAF; }
  TDateTime GetDataMovimento() override { return fsDia; }
  double GetGrandeTotal() override { return fsGrandeTotal; }
  std::string GetNumCRO() override;
  std::string GetNumCCF() override;
  std::string GetNumGNF() override;
  std::string GetNumGRG() override;
  std::string GetNumCDC() override;
  double GetVendaBruta() override { return fsVendaBruta; }
  bool GetHorarioVerao() override { return fsVERAO; }
  bool GetArredonda() override { return ArredondaItemMFD; }
  AnsiString GetCliche() override;
  std::string GetUsuarioAtual() override { return "0001"; }
  TDateTime GetDataHoraSB() override;
  std::string GetSubModeloECF() override { return "BETA"; }
  double GetTotalSubstituicaoTributaria() override { return fsAliquotas.at(0).TotalDia; }
  double GetTotalNaoTributado() override { return fsAliquotas.at(1).TotalDia; }
  double GetTotalIsencao() override { return fsAliquotas.at(2).TotalDia; }
  int GetNumUltItem() override { return static_cast<int>(fsItensCupom.size()); }

  // ---- Coupon ----
  void AbreCupom() override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF, double Qtd,
                 double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void CancelaItemVendido(int NumItem) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  // Cancels the document in progress, or the last one when none is open.
  void CancelaCupom(int NumCOOCancelar) override;

  // ---- Other documents, readings, printer actions ----
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  void AbreRelatorioGerencial(int Indice) override;
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;
  void LinhaCupomVinculado(const AnsiString& Linha) override { LinhaRelatorioGerencial(Linha, 0); }
  void FechaRelatorio() override;
  void LeituraX() override;
  void ReducaoZ(TDateTime DataHora) override;
  void AbreGaveta() override;
  void CortaPapel(bool CorteParcial) override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;

  // ---- Tables: the emulation's own, shown as the contract's lists ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override { CarregaAliquotas(); }
  TVURuECFAliquota* AchaICMSAliquota(double Aliquota, char Tipo) override {
    return TVURuECFClass::AchaICMSAliquota(Aliquota, Tipo);
  }
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override { CarregaFormasPagamento(); }
  // A description no form has is programmed first, so it is always found
  // (none only when the state file cannot be written).
  TVURuECFFormaPagamento* AchaFPGDescricao(const std::string& Descricao, bool BuscaExata, bool IgnorarCase,
                                           bool IgnorarAcentos) override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override { CarregaComprovantesNaoFiscais(); }
  TVURuECFComprovanteNaoFiscal* AchaCNFDescricao(const std::string& Descricao, bool BuscaExata,
                                                 bool IgnorarCase) override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  AnsiString GavetaCmd, CortaPapelCompletoCmd, CortaPapelParcialCmd;
  AnsiString CmdImpCondensado, CmdImpExpandidoUmaLinha, CmdImpFimExpandido, CmdImpZera;

  static constexpr const char* kVersao = "0.9.0a";

  // ---- Shared by the documents ----
  // Writes the state file whole; a file made read-only is refused.
  void SalvaEstado();
  void GuardaEstado();
  void RestauraEstado();
  // Numbers the document, prints the header, journals and prints the body
  // composed in the buffer, saving the state in between.
  void AbreDocumento(bool NovoDia);
  void LimpaBuffer();
  // Journals the buffer, saves the state and prints the buffer; the buffer
  // is emptied also when a step fails.
  void GravaEImprime();
  void ImprimeBuffer();
  void GravaBufferArquivo();
  // Sends the bytes; waits while the port is off line, at most TimeOut.
  void ImprimeTexto(const AnsiString& Texto);
  void ImprimeLinhas(const TStringList& Linhas);
  void MontaCabecalho(TStringList& Linhas);
  void MontaRodape();
  int ColunasExpandido() const;
  double ValorItem(double ValorUnit, double Qtd) const;
  // An amount rounded to the cent.
  static double Centavos(double Valor);

  TStringList& Buffer() { return fsBuffer; }
  TStringList& Cabecalho() { return fsCabecalho; }
  TStringList& CabecalhoItem() { return fsCabecalhoItem; }
  const std::string& MascaraItem() const { return fsMascaraItem; }
  const std::string& ArqINI() const { return fsArqINI; }
  std::string ArqBuf() const;

 protected:
  void CarregaEstado();
  void AvisoLegal();
  void AbreJournal();
  void FechaJournal();
  // A line justified to the width: its "|" turned into blanks.
  std::string Justificado(const std::string& Texto, int Largura) const;
  // Saves the state; on failure the snapshot goes back and the error is raised.
  void SalvaOuRestaura();
  // The day's counters and totals, appended to the buffer with the footer.
  void ImprimeTotaisDia();
  // A new document with its lists and amounts emptied, in state Estado.
  void NovoDocumento(TVURuECFEstado Estado, bool NovoDia);
  // The consumer's lines between two rules; nothing without a document.
  void ConsumidorNoBuffer(const std::string& Rotulo, const std::string& Documento, const std::string& Nome,
                          const std::string& Endereco);
  // A printer command read from the state file's "Impressora" section.
  AnsiString ComandoDoArquivo(const std::string& Chave, const AnsiString& Padrao) const;
  // Adds Texto to the buffer in pieces of Colunas characters.
  void AdicionaEmPedacos(const std::string& Texto);
  // An expanded line: the expanded-one-line command, the text, the end command.
  std::string LinhaExpandida(const std::string& Texto) const;

  std::string fsNomeArqINI;
  bool fsJournalAberto = false;
  TStringList fsBuffer;
  std::string fsArqINI;
  std::string fsNumSerie, fsNumECF, fsIE, fsCNPJ, fsPAF, fsIM;
  int fsCRO = 1;
  TStringList fsCabecalho, fsCabecalhoItem;
  std::string fsMascaraItem;
  bool fsVERAO = false;
  TDateTime fsDia = 0;
  int fsReducoesZ = 0, fsLeiturasX = 0, fsCuponsCancelados = 0;
  double fsCuponsCanceladosTotal = 0;
  int fsCOOInicial = 0, fsCOOFinal = 0, fsNumCupom = 0;
  int fsNumGNF = 0, fsNumGRG = 0, fsNumCDC = 0, fsNumCER = 0;
  double fsGrandeTotal = 0, fsVendaBruta = 0;
  int fsNumCCF = 0;
  double fsSubTotal = 0, fsTotalPago = 0;
  std::vector<TVURuECFNaoFiscalAliquota> fsAliquotas;
  std::vector<TVURuECFNaoFiscalFormaPagamento> fsFormasPagamento;
  std::vector<TVURuECFNaoFiscalComprovanteNaoFiscal> fsComprovantesNaoFiscais;
  std::vector<TVURuECFNaoFiscalItemCupom> fsItensCupom;
  int fsItensCount = 0;  // items already in the file; -1: write them all again
  std::vector<TVURuECFNaoFiscalPagamentoCupom> fsPagamentosCupom;
  std::vector<TVURuECFNaoFiscalCNFCupom> fsCNFCupom;

  // The snapshot an operation puts back when a later step fails.
  struct Fotografia {
    bool VERAO = false;
    TDateTime Dia = 0;
    TVURuECFEstado Estado = estNaoInicializada;
    int ReducoesZ = 0, LeiturasX = 0, CuponsCancelados = 0;
    double CuponsCanceladosTotal = 0;
    int COOInicial = 0, COOFinal = 0, NumCupom = 0, NumGNF = 0, NumGRG = 0, NumCDC = 0, NumCER = 0;
    double GrandeTotal = 0, VendaBruta = 0;
    int NumCCF = 0;
    double SubTotal = 0, TotalPago = 0;
    std::vector<TVURuECFNaoFiscalAliquota> Aliquotas;
    std::vector<TVURuECFNaoFiscalFormaPagamento> FormasPagamento;
    std::vector<TVURuECFNaoFiscalComprovanteNaoFiscal> ComprovantesNaoFiscais;
    std::vector<TVURuECFNaoFiscalItemCupom> ItensCupom;
    std::vector<TVURuECFNaoFiscalPagamentoCupom> PagamentosCupom;
    std::vector<TVURuECFNaoFiscalCNFCupom> CNFCupom;
  } fsw;
};

// Registers the family's models with the component.
void RegistraModelosNaoFiscal();
