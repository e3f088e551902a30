#pragma once
// TVURuECFSweda: the Sweda family's driver (the 7000 and 9000 lines and the
// thermal ST line). Five firmware families speak one text protocol, framed ESC
// "." ... "}" and answered ".+" or ".-"; most commands differ by family, so the
// operations branch on VersaoSweda, in the order of TVURuECFSwedaVersao.
//
// The units: VURuECFSwedaProtocolo (bytes, no port), this class's protocol,
// status and readings (VURuECFSweda.cpp), the coupon (VURuECFSwedaCupom.cpp)
// and the printer's tables (VURuECFSwedaTabelas.cpp).

#include <set>

#include "VURuECFClass.h"
#include "VURuECFSwedaProtocolo.h"

class TVURuECFSweda : public TVURuECFClass {
 public:
  explicit TVURuECFSweda(TComponent* AOwner);

  // The detected family; reading it detects while none is known.
  TVURuECFSwedaVersao GetVersaoSweda();

  // ---- Protocol, status and activation ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  bool VerificaFimImpressao(TVURuECFPrazo& TempoLimite) override;
  void Ativar() override;
  std::string GetNumVersao() override;
  std::string GetSubModeloECF() override { return fsSubModeloECF; }
  bool GetArredonda() override { return fsArredonda; }
  TVURuECFEstado GetEstado() override;

  // ---- Readings ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumSerie() override;
  std::string GetNumReducoesZRestantes() override;
  std::string GetCNPJ() override;
  std::string GetIE() override;
  std::string GetIM() override;
  AnsiString GetCliche() override;
  std::string GetUsuarioAtual() override;
  TDateTime GetDataHoraSB() override;
  TDateTime GetDataMovimento() override;
  double GetGrandeTotal() override;
  std::string GetNumCRO() override;
  std::string GetNumCCF() override;
  std::string GetNumGNF() override;
  std::string GetNumGRG() override;
  std::string GetNumCDC() override;
  std::string GetNumCRZ() override;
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
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;

  // ---- The coupon ----
  double GetSubtotal() override;
  double GetTotalPago() override;
  void AbreCupom() override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,
                 double Qtd, double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                     const std::string& TipoDescontoAcrescimo, int NumItem) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void CancelaDescontoAcrescimoSubTotal(char TipoAcrescimoDesconto) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaCupom(int NumCOOCancelar) override;
  void CancelaItemVendido(int NumItem) override;
  void FechaRelatorio() override;

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  using TVURuECFClass::AchaICMSAliquota;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaRelatoriosGerenciais() override;
  void LerTotaisRelatoriosGerenciais() override;
  void ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  TVURuECFComprovanteNaoFiscal* AchaCNFDescricao(const std::string& Descricao, bool BuscaExata,
                                                 bool IgnorarCase) override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  // ---- What the other operations share ----
  // Reads and discards what the printer still sends; Rotulo names the caller in the log.
  void DrenaPorta(const std::string& Rotulo);
  // A reading sent in parts: Comando, then "++" until a part holds ".]}".
  void ColetaLeituraSerial(const AnsiString& Comando, TStringList& Linhas);
  // Polls Estado until it is one of Estados or LimiteMs have passed; never raises.
  void AguardaEstado(const std::set<TVURuECFEstado>& Estados, int LimiteMs);

 protected:
  // The reply of a register read when it starts with Prefixo, else "".
  AnsiString LeRegistro(const AnsiString& Comando, const char* Prefixo = ".+C");
  // The model letter of the printer ("271", byte 125), read once per activation.
  char ModeloSweda();
  void BaixaLinha();
  void LevantaLinha();
  void LimpaPorta();

  std::string fsNumVersao;
  std::string fsNumCRO;
  std::string fsSubModeloECF;
  std::string fsNumECF;
  char fsModeloSweda = ' ';
  bool fsArredonda = false;
  int fsVinculado = 0;
  std::string fsOldSeq;
  double fsTotalPago = -1;
  AnsiString fsCMDVinculado;
  TVURuECFSwedaVersao fsVersaoSweda = swdNenhum;
  // Earliest moment the end-of-printing test may poll; empty for none.
  TVURuECFPrazo fsEsperaMinima{};
  bool fsEmVinculado = false;

 private:
  std::string UsuarioCampo(int Posicao, int Tamanho, std::string* Usuario);
  std::string ContadorComRetentativa(const std::function<std::string()>& Ler);
  void CarregaTexto(const std::vector<sweda::Trecho>& Trechos, AnsiString& Texto, bool& Completo,
                    const char* Prefixo = ".+T");
  AnsiString JuntaTotais(const std::vector<sweda::Trecho>& Trechos);
  void ComandoDesconto(double Valor, double Quantia);
  double TotalPagoLido();
};
