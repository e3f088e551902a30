#pragma once
// TVURuPosPrinter: the receipt printer behind every receipt, pre-bill, kitchen
// ticket and fiscal receipt. Callers hand it tag-language text; it converts the
// text to the printer's code page, decodes the tags into the command bytes of the
// configured dialect, prefixes the dialect's initialisation once per port session
// and sends the bytes through its device port (any port of TVURuDevice: serial,
// TCP, file, parallel, spooler or a maker's library behind "DLL").
//
// Text given to Imprimir is the program's own (UTF-8); data fields placed inside
// tag text go through TextoSeguroParaTags (VURuPosTextoTag.h) first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VURuEscPos.h"
#include "VURuPosPrinterHook.h"
#include "VURuPosPrinterTags.h"
#include "VURuPosTextoTag.h"
#include "VURuTypes.h"

class TVURuDevice;
class TVURuPosCheques;

using TVURuPosOnAguardarCheque = std::function<void(const TVURuPosPrinterStatus& AStatus,
                                                    TVURuPosOperacaoCheque Operacao, bool& CancelarEspera)>;

// The printer's line buffer: lines added here wait for the next Imprimir; every
// change tells the printer, which prints them all once more than LinhasBuffer
// have piled up.
class TVURuPosBuffer {
 public:
  int Count() const { return static_cast<int>(fLinhas.size()); }
  const std::string& operator[](int i) const { return fLinhas.at(static_cast<std::size_t>(i)); }
  const std::vector<std::string>& Linhas() const { return fLinhas; }
  void Add(const std::string& ALinha);
  void Delete(int i);
  void Clear();
  // Replaces the content with the lines of the text (split at CR LF, LF or CR).
  void SetText(const std::string& ATexto);

  std::function<void()> OnChange;

 private:
  void Mudou() {
    if (OnChange) OnChange();
  }
  std::vector<std::string> fLinhas;
};

class TVURuPosPrinter : public TVURuPosPrinterBase {
 public:
  explicit TVURuPosPrinter(TComponent* AOwner = nullptr);
  ~TVURuPosPrinter() override;

  // ---- Model, port, activation ----
  TVURuPosPrinterModelo GetModelo() const { return fModelo; }
  void SetModelo(TVURuPosPrinterModelo AValue);
  TVURuPosPrinterClass* GetModeloExterno() const { return fModeloExterno; }
  // The caller keeps ownership of an external dialect.
  void SetModeloExterno(TVURuPosPrinterClass* AValue);
  std::string GetPorta() const;
  void SetPorta(const std::string& AValue);
  TVURuDevice* Device() const { return fDevice; }
  TVURuPosPrinterClass* PosPrinter() const { return fPosPrinterClass; }
  TVURuPosPrinterHook* Hook() const { return fHook.get(); }

  void Ativar() override;
  void Desativar();
  bool GetAtivo() const { return fAtivo; }
  void SetAtivo(bool AValue) { AValue ? Ativar() : Desativar(); }

  // ---- Tags ----
  TVURuTagProcessor& TagProcessor() { return fTagProcessor; }
  bool GetTraduzirTags() const { return fTagProcessor.TraduzirTags; }
  void SetTraduzirTags(bool AValue) { fTagProcessor.TraduzirTags = AValue; }
  bool GetIgnorarTags() const { return fTagProcessor.IgnorarTags; }
  void SetIgnorarTags(bool AValue) { fTagProcessor.IgnorarTags = AValue; }
  TStringList& GetTagsNaoSuportadas() { return fPosPrinterClass->TagsNaoSuportadas; }
  void RetornarTags(TStringList& AStringList, bool IncluiAjuda = true);

  // ---- Columns and state ----
  int Colunas() const;
  int GetColunasFonteExpandida() const;
  int GetColunasFonteCondensada() const;
  bool Inicializada() const { return fInicializada; }
  bool ModoPagina() const { return fModoPagina; }

  // ---- Printing ----
  TVURuPosBuffer Buffer;
  void Imprimir(const AnsiString& AString = "", bool PulaLinha = false, bool DecodificarTags = true,
                bool CodificarPagina = true, int Copias = 1);
  void ImprimirLinha(const AnsiString& AString);
  void ImprimirCmd(const AnsiString& AString);
  void Zerar();
  void Inicializar();
  void Reset();
  void PularLinhas(int NumLinhas = 0);
  void CortarPapel(bool Parcial = false);
  void AbrirGaveta(int NumGaveta = 1);
  void ImprimirTags();

  // ---- Status and identification ----
  TVURuPosPrinterStatus LerStatusImpressora(int Tentativas = 1);
  std::string LerInfoImpressora();
  int TemGuilhotina();
  int TemCheque() override;
  int TemAutenticacao();
  int TemMICR();
  AnsiString TxRx(const AnsiString& ACmd, std::uint8_t BytesToRead = 1, int ATimeOut = 500,
                  bool WaitForTerminator = false) override;
  bool PodeLerDaPorta() const;
  TVURuDeviceType TipoDaPorta() const override;
  void EnviarDiretoParaPorta(const AnsiString& ABytes) override;

  // ---- Images and logos ----
  void ImprimirImagemStream(const AnsiString& ABMPStream);
  void ImprimirImagemArquivo(const std::string& ArquivoBMP);
  void ImprimirImagemRasterStr(const AnsiString& ARasterStr, int AWidth, int AHeight);
  void ImprimirLogo(int AKC1 = -1, int AKC2 = -1, int AFatorX = -1, int AFatorY = -1);
  void GravarLogoStream(const AnsiString& ABMPStream, int AKC1 = -1, int AKC2 = -1);
  void GravarLogoArquivo(const std::string& ArquivoBMP, int AKC1 = -1, int AKC2 = -1);
  void ApagarLogo(int AKC1 = -1, int AKC2 = -1);

  // ---- Cheques ----
  void ImprimirCheque(int CodBanco, double AValor, TDateTime ADataEmissao, const std::string& AFavorecido,
                      const std::string& ACidade, const std::string& AComplemento, bool LerCMC7 = false,
                      int SegundosEspera = 5);
  void ImprimirTextoCheque(int X, int Y, const std::string& AString, bool AguardaCheque = false,
                           int SegundosEspera = 5);
  void EjetarCheque();
  AnsiString LerCMC7(bool AguardaCheque = true, int SegundosEspera = 5);
  AnsiString GetLeituraCheque();
  TVURuPosCheques& Cheques() { return *fCheques; }

  // ---- Page mode and layout ----
  std::string ConfigurarRegiaoModoPagina(int AEsquerda, int ATopo, int AAltura, int ALargura);
  int CalcularAlturaTexto(int ALinhas) const;
  int CalcularLinhasAltura(int AAltura) const;
  static int CalcularAlturaQRCodeAlfaNumM(const std::string& QRCodeData);
  static AnsiString AjustarCodBarras(const AnsiString& ABarCode, const std::string& ABarCodeTag);

  // ---- Log ----
  void GravarLog(const std::string& AString, bool Traduz = false, bool AdicionaTempo = true);

  // ---- Settings of the job ----
  int LinhasEntreCupons = 0;
  bool CortaPapel = true;
  TVURuPosTipoCorte TipoCorte = ctTotal;
  int LinhasBuffer = 0;
  bool ControlePorta = false;
  bool VerificarImpressora = false;
  TVURuGravarLog OnGravarLog;
  std::string ArqLOG;
  TVURuPosOnAguardarCheque OnAguardarCheque;
  // What the station adds to the printer's own wait for a cheque: the time to
  // pull the cheque in and report it at the top of form.
  int FolgaChequeMs = 3000;

 private:
  bool LogAtivo() const { return OnGravarLog || !ArqLOG.empty(); }
  void CriarDialeto(TVURuPosPrinterModelo AModelo);
  static bool ModeloSuportado(TVURuPosPrinterModelo AModelo);
  // Styles back to normal after a reset, keeping the font B choice.
  void VoltarEstilosPadrao();
  static void EsperarMs(int Milissegundos);
  void LiberarDialeto();
  void SelecionarHook();
  void LiberarHook();
  void BufferMudou();
  void EnviarStringDevice(AnsiString AString);
  AnsiString CodificarPaginaDeCodigo(const AnsiString& ATexto) const;
  AnsiString NormalizarQuebras(const AnsiString& ATexto) const;
  AnsiString DecodificarTexto(const AnsiString& ATexto);
  void EventoTraduzirTag(const AnsiString& ATag, AnsiString& TagTraduzida);
  void EventoTraduzirTagBloco(const AnsiString& ATag, const AnsiString& ConteudoBloco,
                              AnsiString& BlocoTraduzido);
  AnsiString TraduzirTagPadrao(const std::string& ATag);
  AnsiString TraduzirTagBlocoPadrao(const std::string& ATag, const AnsiString& ConteudoBloco);
  AnsiString ComandoFonteEstado(TVURuPosTipoFonte AFonte, bool Ligar);
  // The alignment of an alignment block tag, or -1 for any other tag.
  static int AlinhamentoDoBloco(const std::string& ATag);
  const AnsiString& ComandoAlinhamento(TVURuPosTipoAlinhamento AAlinhamento) const;
  AnsiString AlinharBloco(TVURuPosTipoAlinhamento AAlinhamento, const AnsiString& ConteudoBloco);
  AnsiString NoAlinhamentoDoBloco(const std::function<AnsiString()>& Comando);
  AnsiString ComandoBMP(const AnsiString& AConteudo);
  void LerCapacidades();
  void AbrirPortaParaLeitura(bool& EraAtivo);
  void RestaurarAposLeitura(bool EraAtivo);
  bool AguardarCheque(TVURuPosOperacaoCheque AOperacao, int SegundosEspera);
  AnsiString ComandoInicioCheque();
  AnsiString CampoCheque(const TVURuPonto& APonto, const std::string& ATexto);
  AnsiString FimCheque();
  std::string ListaStatus(const TVURuPosPrinterStatus& AStatus) const;

  TVURuDevice* fDevice = nullptr;
  TVURuPosPrinterClass* fPosPrinterClass = nullptr;
  TVURuPosPrinterClass* fModeloExterno = nullptr;
  TVURuPosPrinterModelo fModelo = ppTexto;
  std::unique_ptr<TVURuPosPrinterHook> fHook;
  std::unique_ptr<TVURuPosCheques> fCheques;
  TVURuTagProcessor fTagProcessor;
  bool fAtivo = false;
  bool fInicializada = false;
  bool fModoPagina = false;
  bool fCancelarEspera = false;
  bool fEsvaziandoBuffer = false;
  int fTemGuilhotina = -2;
  int fTemCheque = -2;
  int fTemAutenticacao = -2;
  int fTemMICR = -2;
};

// The enumeration names the logs show ("ppEscPosEpson", "stSemPapel").
std::string NomePosPrinterModelo(TVURuPosPrinterModelo AModelo);
std::string NomePosTipoStatus(TVURuPosTipoStatus AStatus);
