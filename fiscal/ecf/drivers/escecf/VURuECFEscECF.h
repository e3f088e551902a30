#pragma once
// TVURuECFEscECF: the driver of printers that speak the standard ESC/ECF
// command set, whatever their maker. Every reading is a register read
// (command 26); the brand the printer reports (Bematech, Daruma, Epson) picks
// the few places where printers differ. Values taken from the replies of a
// document (COO, totals, payments) are kept in a memory file beside the
// program, so a restarted station still knows the open coupon's payments.

#include <memory>

#include "VURuECFClass.h"
#include "VURuECFEscECFProtocolo.h"
#include "VURuECFEscECFQuadro.h"

class TVURuECFEscECF : public TVURuECFClass {
 public:
  explicit TVURuECFEscECF(TComponent* AOwner);
  ~TVURuECFEscECF() override;

  TVURuECFEscECFComando& EscECFComando() { return *fsEscECFComando; }
  TVURuECFEscECFResposta& EscECFResposta() { return *fsEscECFResposta; }
  TVURuECFEscECFProtocolo& EscECFProtocolo() { return *fsEscECFProtocolo; }

  const std::string& MarcaECF() const { return fsMarcaECF; }
  bool IsBematech() const;
  bool IsDaruma() const;
  bool IsEpson() const;
  // The memory file chosen by the user; empty: the default beside the program.
  const std::string& GetNomeArqMemoria() const { return fsNomeArqMemoria; }
  void SetNomeArqMemoria(const std::string& Value) { fsNomeArqMemoria = Value; }
  const std::string& ArqMemoria() const { return fsArqMemoria; }

  // ---- Identification and protocol ----
  std::string GetModeloStr() override;
  void Ativar() override;
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  // Reads a register ("|0" added when it has no "|"): the reply's data
  // without its trailing "|"; the fields stay in EscECFResposta().Params().
  AnsiString RetornaInfoECF(const std::string& Registrador) override;

  // ---- Readings ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumLoja() override;
  std::string GetNumSerie() override;
  std::string GetNumVersao() override;
  double GetSubtotal() override;
  double GetTotalPago() override;
  std::string GetNumReducoesZRestantes() override;
  std::string GetCNPJ() override;
  std::string GetIE() override;
  std::string GetIM() override;
  AnsiString GetCliche() override;
  std::string GetUsuarioAtual() override;
  TDateTime GetDataHoraSB() override;
  std::string GetSubModeloECF() override;
  std::string GetPAF() override;
  TDateTime GetDataMovimento() override;
  double GetGrandeTotal() override;
  std::string GetNumCRO() override;
  std::string GetNumCCF() override;
  std::string GetNumGNF() override;
  std::string GetNumGRG() override;
  std::string GetNumCDC() override;
  std::string GetNumCFC() override;
  std::string GetNumGNFC() override;
  std::string GetNumCRZ() override;
  std::string GetNumCFD() override;
  std::string GetNumNCN() override;
  double GetVendaBruta() override;
  double GetTotalTroco() override;
  double GetTotalAcrescimos() override;
  double GetTotalCancelamentos() override;
  double GetTotalDescontos() override;
  double GetTotalSubstituicaoTributaria() override;
  double GetTotalNaoTributado() override;
  double GetTotalIsencao() override;
  double GetTotalAcrescimosISSQN() override;
  double GetTotalCancelamentosISSQN() override;
  double GetTotalDescontosISSQN() override;
  double GetTotalIsencaoISSQN() override;
  double GetTotalNaoTributadoISSQN() override;
  double GetTotalSubstituicaoTributariaISSQN() override;
  std::string GetNumCOOInicial() override;
  int GetNumUltItem() override;
  std::string GetDadosUltimaReducaoZ() override;
  TVURuECFEstado GetEstado() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;
  bool GetParamDescontoISSQN() override;
  TVURuECFTipoDocumento GetTipoUltimoDocumento() override;

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(double Aliquota, char Tipo) override {
    return TVURuECFClass::AchaICMSAliquota(Aliquota, Tipo);
  }
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaTotalizadoresNaoTributados() override;
  void LerTotaisTotalizadoresNaoTributados() override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  TVURuECFFormaPagamento* AchaFPGDescricao(const std::string& Descricao, bool BuscaExata, bool IgnorarCase,
                                           bool IgnorarAcentos) override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaRelatoriosGerenciais() override;
  void LerTotaisRelatoriosGerenciais() override;
  TVURuECFRelatorioGerencial* AchaRGDescricao(const std::string& Descricao, bool BuscaExata,
                                              bool IgnorarCase) override;
  void ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  TVURuECFComprovanteNaoFiscal* AchaCNFDescricao(const std::string& Descricao, bool BuscaExata,
                                                 bool IgnorarCase) override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  // ---- Shared by the document operations ----
  // Writes the memory of reply values whole (temporary file, then rename), the
  // printer's gross sale stored first when forced or not yet there.
  void SalvaRespostasMemoria(bool ForcarVendaBruta = false);
  // CR before each LF for the printers that need it; a Bematech takes ESC LF
  // as a plain LF.
  void InsereCR(AnsiString& Texto);
  // Wrapped to the printer's columns, the final LF as NUL.
  void AjustaLinhas(AnsiString& Texto, int MaxLinhas);
  // Sends the receipt's consumer (command 149) when not sent yet; a refusal is
  // swallowed and leaves it not sent.
  void EnviaConsumidor();
  // A description as the printer's tables hold it: accents folded, 15 characters.
  static std::string AjustaDescricao(const std::string& Descricao);
  // Fills the Z record from a fiscal-memory reading of reduction CRZ (the
  // Bematech fall-back); nothing when the reading has no block for it.
  void LeDadosRZLinhas(int CRZ, const TStringList& Linhas);

 protected:
  friend class TVURuECFEscECFProtocolo;
  friend class TVURuECFEscECFProtocoloEpsonDLL;

  // The maker's reason text of a category-16 reply, by the printer's brand.
  std::string TextoErroFabricante(const TVURuECFEscECFRET& RET);
  // Starts command CMD with the given parameters.
  void NovoComando(std::uint8_t CMD);
  // Field n of the reply to register R.
  std::string Campo(const std::string& Registrador, int n);
  double ValorCampo(const std::string& Registrador, int n);
  void CarregaRespostasMemoria();
  // An amount kept in the memory file (two implied decimals); Padrao when absent.
  double ValorMemoria(const std::string& Nome, double Padrao);
  void LeDadosRZEpson(int CRZ);
  void LeDadosRZMemoriaFiscal(int CRZ);

  std::unique_ptr<TVURuECFEscECFComando> fsEscECFComando;
  std::unique_ptr<TVURuECFEscECFResposta> fsEscECFResposta;
  std::unique_ptr<TVURuECFEscECFProtocolo> fsEscECFProtocolo;

  std::string fsMarcaECF, fsModeloECF;
  std::string fsNumECF, fsNumVersao, fsVersaoEscECF, fsNumCRO, fsNumLoja;
  TDateTime fsDataHoraSB = 0;
  AnsiString fsPAF;
  bool fsEmPagamento = false;
  std::string fsNomeArqMemoria, fsArqMemoria;
  std::string fsDeviceParams;
};
