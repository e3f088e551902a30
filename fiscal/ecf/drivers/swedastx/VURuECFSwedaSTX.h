#pragma once
// TVURuECFSwedaSTX: the driver of the Sweda printers that speak the STX
// protocol: "|"-separated text commands in a sequenced STX/ETX frame, answered
// by reply blocks the host acknowledges one by one. Information sections read
// through command "34" are cached until the next command that is not a read.
//
// The units: VURuECFSwedaSTXProtocolo (bytes, no port), the protocol and the
// readings (VURuECFSwedaSTX.cpp), the tables and the Z data
// (VURuECFSwedaSTXTabelas.cpp).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VURuECFClass.h"

// One information section already read.
struct TVURuECFSwedaInfo34 {
  std::string Secao;
  AnsiString Dados;
};

// The sections read since the last command that was not a read.
class TVURuECFSwedaCache {
 public:
  int AchaSecao(const std::string& Secao) const;
  void Add(TVURuECFSwedaInfo34 Info) { fsItens.push_back(std::move(Info)); }
  const TVURuECFSwedaInfo34& GetObject(int i) const { return fsItens.at(static_cast<std::size_t>(i)); }
  void Clear() { fsItens.clear(); }
  int Count() const { return static_cast<int>(fsItens.size()); }

 private:
  std::vector<TVURuECFSwedaInfo34> fsItens;
};

class TVURuECFSwedaSTX : public TVURuECFClass {
 public:
  explicit TVURuECFSwedaSTX(TComponent* AOwner);

  // ---- Protocol ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  // The command's reply blocks judged (Ultimo, the final block): its result
  // code, paper flags and the data, or the printer's error.
  AnsiString Julga(const AnsiString& Ultimo, bool Status);
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  bool VerificaFimImpressao(TVURuECFPrazo& TempoLimite) override;
  AnsiString RetornaInfoECF(const std::string& Registrador) override;
  void Ativar() override;
  TVURuECFEstado GetEstado() override;

  // ---- Readings ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumLoja() override;
  std::string GetNumSerie() override;
  std::string GetNumSerieMFD() override;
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
  TDateTime GetDataHoraUltimaReducaoZ() override;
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
  double GetTotalAcrescimosISSQN() override;
  double GetTotalCancelamentosISSQN() override;
  double GetTotalDescontosISSQN() override;
  double GetTotalAcrescimosOPNF() override;
  double GetTotalCancelamentosOPNF() override;
  double GetTotalDescontosOPNF() override;
  std::string GetNumCOOInicial() override;
  int GetNumUltItem() override;
  std::string GetDadosUltimaReducaoZ() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;
  bool GetChequePronto() override { return true; }
  bool GetParamDescontoISSQN() override;

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  using TVURuECFClass::AchaICMSAliquota;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaTotalizadoresNaoTributados() override;
  void LerTotaisTotalizadoresNaoTributados() override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaRelatoriosGerenciais() override;
  void LerTotaisRelatoriosGerenciais() override;
  void ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  // ---- Documents, readings and reports ----
  void AbreCupom() override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,
                 double Qtd, double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                     const std::string& TipoDescontoAcrescimo, int NumItem) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaCupom(int NumCOOCancelar) override;
  void CancelaItemVendido(int NumItem) override;
  void CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) override;
  void NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                         const AnsiString& Obs, int IndiceBMP) override;
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  void SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                bool ImprimeVinculado) override;
  void FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaNaoFiscal() override;
  void AbreGaveta() override;
  void LeituraX() override;
  void LeituraXSerial(TStringList& Linhas) override;
  void ReducaoZ(TDateTime DataHora) override;
  void AbreRelatorioGerencial(int Indice) override;
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;
  void LinhaCupomVinculado(const AnsiString& Linha) override;
  void FechaRelatorio() override;
  void CortaPapel(bool CorteParcial) override;
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido, const std::string& Cidade,
                     TDateTime Data, const std::string& Observacao) override;
  void CancelaImpressaoCheque() override;
  AnsiString LeituraCMC7() override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void CorrigeEstadoErro(bool Reducao) override;
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                        TVURuECFTipoDocumentoSet Documentos) override;
  void LeituraMFDSerial(int COOInicial, int COOFinal, TStringList& Linhas, TVURuECFTipoDocumentoSet Documentos) override;
  void IdentificaOperador(const std::string& Nome) override;
  void IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) override;
  AnsiString TraduzirTag(const AnsiString& ATag) override;
  AnsiString TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) override;

  // ---- Fiscal memory and detail-tape files through the maker's library ----
  void EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos) override;
  void EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos) override;
  void ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade) override;
  void ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade,
                      TVURuECFTipoContador TipoContador) override;
  void ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) override;
  void ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD Tipo, const AnsiString& NomeArquivo,
                              const AnsiString& StrInicial, const AnsiString& StrFinal) override;
  void PafMF_GerarCAT52(TDateTime DataInicial, TDateTime DataFinal, const std::string& DirArquivos,
                        const std::string& NumeroSerie) override;
  // How long the closed port rests before the library opens it (ms).
  int EsperaPortaDLL = 500;

  // The printer's protocol letter, read at activation.
  const std::string& VerProtocolo() const { return fsVerProtocolo; }

 protected:
  // A section's data through the owning component (so its log and events
  // apply), as the getters read them.
  AnsiString Secao(const std::string& Nome);
  // Field of a section: untrimmed sections are cut, then the field trimmed.
  std::string CampoSecao(const std::string& Nome, int De, int Ate);
  // The status command's reply when it answers task 34, else "".
  AnsiString Status();
  void ApagaCache() { fsCache34.Clear(); }

  // The consumer's "12|" command ending in Fim, when a document is set.
  void EnviaConsumidor(const std::string& Fim);
  // The largest report text one command carries.
  static constexpr std::size_t kMaxTrecho = 1190;

  // The library: its exports bound, the port given to it with its settings
  // file written, and one connection around Chamadas: the library closes the
  // port and the driver gets its activity back whatever happens.
  std::string PastaPrograma() const;
  void CarregaFuncoesDLL();
  void AbrePortaSerialDLL();
  void ComBiblioteca(const std::function<void()>& Chamadas);
  // The fiscal memory reproduced to NomeArquivo (downloading "MF.BIN" beside
  // it first for finMF).
  void ReproduzMemoria(const std::string& Modo, const std::string& De, const std::string& Ate,
                       const AnsiString& NomeArquivo, TVURuECFFinalizaArqMFD Finalidade, const std::string& Prefixo);
  int (*xECF_AbreConnectC)(int, const char*) = nullptr;
  int (*xECF_DownloadMF)(const char*) = nullptr;
  int (*xECF_DownloadMFD)(const char*, const char*, const char*, const char*, const char*) = nullptr;
  int (*xECF_GeraRegistrosCAT52MFD)(const char*, const char*) = nullptr;
  int (*xECF_ReproduzirMemoriaFiscalMFD)(const char*, const char*, const char*, const char*, const char*) = nullptr;
  int (*xECF_FechaPortaSerial)() = nullptr;

  // The result code of the last command's final block (-1: not a number).
  int fsCodigoRetorno = 0;
  std::uint8_t fsSEQ = 42;
  std::string fsVerProtocolo;
  TVURuECFSwedaCache fsCache34;
  AnsiString fsRespostasComando;
  int fsFalhasRX = 0;
  bool fsPoucoPapel = false;
  std::string fsSubModelo;
  std::string fsApplicationPath;
};

// Registers the family's models with the component.
void RegistraModelosSwedaSTX();
