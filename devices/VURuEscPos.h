#pragma once
// The contract every POS printer dialect fulfils: the printer's enumerations and
// settings objects, the part of the printer component a dialect reads or calls
// (TVURuPosPrinterBase), the table of fixed command bytes (TVURuPosComandos) and
// the dialect base class, which is also the plain text printer: it sends no
// control bytes but line and page feeds.
//
// A dialect is a command table plus the few operations whose bytes depend on the
// settings (fonts, barcodes, QR codes, drawer, page mode, images, logos,
// cheques, status). A new model of a family is its table with a handful of
// overrides; the shared framings (column-format images, the legacy logo store)
// live here so every dialect that needs them calls the same code.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "VURuBase.h"
#include "VURuDevice.h"
#include "VURuTypes.h"

// ---- Enumerations (ordinals stored by the program: keep the order) ----

enum TVURuPosPrinterModelo {
  ppTexto, ppEscPosEpson, ppEscBematech, ppEscDaruma, ppEscVox, ppEscDiebold, ppEscEpsonP2,
  ppCustomPos, ppEscPosStar, ppEscZJiang, ppEscGPrinter, ppEscDatecs, ppExterno
};
enum TVURuPosPaginaCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };
enum TVURuPosTipoFonte {
  ftNormal, ftCondensado, ftExpandido, ftNegrito, ftSublinhado, ftInvertido, ftItalico, ftFonteB,
  ftAlturaDupla
};
enum TVURuPosTipoAlinhamento { alEsquerda, alCentro, alDireita };
enum TVURuPosDirecao { dirEsquerdaParaDireita, dirTopoParaBaixo, dirDireitaParaEsquerda, dirBaixoParaTopo };
enum TVURuPosTipoCorte { ctTotal, ctParcial };
enum TVURuPosTipoStatus {
  stErro, stApenasEscrita, stPoucoPapel, stSemPapel, stGavetaAberta, stImprimindo, stOffLine,
  stTampaAberta, stErroLeitura, stSlip, stMICR, stAguardandoSlip, stTOF, stBOF
};
enum TVURuPosOperacaoCheque { agcCancelado, agcConcluido, agcSleep, agcImpressao, agcLerCMC7 };

// A set of enumeration values (up to 32), the form the printer's style and status
// sets take.
template <class E>
class TVURuConjunto {
 public:
  constexpr TVURuConjunto() = default;
  constexpr TVURuConjunto(std::initializer_list<E> Valores) {
    for (E v : Valores) Incluir(v);
  }
  constexpr bool Contem(E v) const { return (fBits >> static_cast<unsigned>(v)) & 1u; }
  constexpr void Incluir(E v) { fBits |= 1u << static_cast<unsigned>(v); }
  constexpr void Excluir(E v) { fBits &= ~(1u << static_cast<unsigned>(v)); }
  constexpr void Alternar(E v) { fBits ^= 1u << static_cast<unsigned>(v); }
  constexpr void Definir(E v, bool Ligado) { Ligado ? Incluir(v) : Excluir(v); }
  constexpr bool Vazio() const { return fBits == 0; }
  constexpr void Limpar() { fBits = 0; }
  constexpr std::uint32_t Bits() const { return fBits; }
  friend constexpr bool operator==(TVURuConjunto a, TVURuConjunto b) { return a.fBits == b.fBits; }

 private:
  std::uint32_t fBits = 0;
};
using TVURuPosFonte = TVURuConjunto<TVURuPosTipoFonte>;
using TVURuPosPrinterStatus = TVURuConjunto<TVURuPosTipoStatus>;

// Every failure of the POS printer and its dialects.
class EPosPrinterException : public Exception {
 public:
  using Exception::Exception;
};

// ---- Settings objects of the printer ----

// Barcode options (TVURuECFConfigBarras, shared with the fiscal printers) live
// with the device port: 0 in any of them means the dialect's default.

// QR options; the setters keep each value inside what the printers accept.
class TVURuConfigQRCode {
 public:
  int Tipo() const { return fTipo; }
  int LarguraModulo() const { return fLarguraModulo; }
  int ErrorLevel() const { return fErrorLevel; }
  void SetTipo(int Valor);           // 1..2
  void SetLarguraModulo(int Valor);  // 1..16
  void SetErrorLevel(int Valor);     // 0..3

 private:
  int fTipo = 2;
  int fLarguraModulo = 4;
  int fErrorLevel = 0;
};

// Stored-logo selection. KeyCode2 0 selects the legacy logo commands, where
// KeyCode1 is the logo number; any other value the graphics key codes.
struct TVURuConfigLogo {
  bool IgnorarLogo = false;
  std::uint8_t KeyCode1 = 32;
  std::uint8_t KeyCode2 = 32;
  std::uint8_t FatorX = 1;
  std::uint8_t FatorY = 1;
};

// Drawer pulse, in the printers' units of 2 ms; an inverted sensor reports the
// drawer state the other way round.
struct TVURuConfigGaveta {
  bool SinalInvertido = false;
  std::uint8_t TempoON = 50;
  std::uint8_t TempoOFF = 200;
};

// Page-mode print region in dots.
struct TVURuConfigModoPagina {
  int Largura = 0;
  int Altura = 0;
  int Esquerda = 0;
  int Topo = 0;
  TVURuPosDirecao Direcao = dirEsquerdaParaDireita;
  std::uint8_t EspacoEntreLinhas = 0;
};

struct TVURuPonto {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TVURuPonto&, const TVURuPonto&) = default;
};

// ---- What a dialect sees of the printer component ----

// The printer component derives from this; the dialects read the settings and
// styles here and reach the port through TxRx. Alone it is a printer on a port
// that never answers, enough to build every command.
class TVURuPosPrinterBase : public TVURuComponent {
 public:
  using TVURuComponent::TVURuComponent;

  TVURuPosPaginaCodigo PaginaDeCodigo = pc850;
  std::uint8_t EspacoEntreLinhas = 0;
  int ColunasFonteNormal = 48;
  TVURuECFConfigBarras ConfigBarras;
  TVURuConfigQRCode ConfigQRCode;
  TVURuConfigLogo ConfigLogo;
  TVURuConfigGaveta ConfigGaveta;
  TVURuConfigModoPagina ConfigModoPagina;
  TVURuPosFonte FonteStatus{ftNormal};
  TVURuPosTipoAlinhamento Alinhamento = alEsquerda;
  // A handler that sets Tratado takes over sending; dialects that talk to the
  // printer in their own way set it in Configurar, the base clears it.
  TVURuGravarLog OnEnviarStringDevice;

  virtual void Ativar() {}
  // The kind of port the printer is on, and a send straight to it (no
  // initialisation prefix, no send hook), for dialects that configure the
  // printer when it is activated.
  virtual TVURuDeviceType TipoDaPorta() const { return dtNenhum; }
  virtual void EnviarDiretoParaPorta(const AnsiString& /*ABytes*/) {}
  // Capability read from the printer: -2 not read yet, -1 the port cannot answer,
  // 0 no, 1 yes.
  virtual int TemCheque() { return -1; }
  // Sends the command and reads the answer: with WaitForTerminator until the byte
  // of value BytesToRead (0 = NUL), else BytesToRead bytes (0 = whatever arrives)
  // within ATimeOut milliseconds.
  virtual AnsiString TxRx(const AnsiString& ACmd, std::uint8_t BytesToRead = 1, int ATimeOut = 500,
                          bool WaitForTerminator = false);
};

// ---- Fixed commands of a dialect ----

struct TVURuPosComandos {
  AnsiString Zera, EspacoEntreLinhas, EspacoEntreLinhasPadrao, LigaNegrito, DesligaNegrito,
      LigaExpandido, DesligaExpandido, LigaAlturaDupla, DesligaAlturaDupla, LigaSublinhado,
      DesligaSublinhado, LigaItalico, DesligaItalico, LigaCondensado, DesligaCondensado, LigaInvertido,
      DesligaInvertido, FonteNormal, FonteA, FonteB, AlinhadoEsquerda, AlinhadoDireita, AlinhadoCentro,
      Beep, CorteTotal, CorteParcial, PuloDeLinha = "\n", PuloDePagina = "\f", LigaModoPagina,
      DesligaModoPagina, ImprimePagina;
  void Clear() { *this = TVURuPosComandos(); }
};

// Columns of the condensed and expanded fonts relative to the normal font.
struct TVURuPosRazaoColunaFonte {
  double Condensada = 0.75;
  double Expandida = 2.0;
};

// ---- What differs between dialects, as table rows ----

// ESC t n: the character table of a code page. A page without a row sends none.
struct TVURuEscPosPagina {
  TVURuPosPaginaCodigo Pagina;
  std::uint8_t Tabela;
};

// GS k m (function B): the symbology number of a barcode tag, the Code 128 code
// set put in front of the data, and whether the data goes as digit pairs (set C).
// A tag without a row prints its data as text.
struct TVURuEscPosSimbologia {
  std::string_view Tag;
  std::uint8_t M;
  std::string_view CodeSet;
  bool ParesDeDigitos;
};

// One status flag: set when byte Byte of the answer, masked with Mascara,
// equals Valor.
struct TVURuEscPosBitStatus {
  std::uint8_t Mascara;
  std::uint8_t Valor;
  TVURuPosTipoStatus Status;
  std::uint8_t Byte = 0;
};

// One status request, the bytes its answer has (0 = whatever arrives) and the
// flags it carries. An answer shorter than Minimo bytes is a failed read
// (stErroLeitura); with Minimo 0 a missing answer changes nothing. The
// slip-station requests only go to a printer with one.
struct TVURuEscPosConsultaStatus {
  std::string_view Pedido;
  bool SoComCheque;
  std::span<const TVURuEscPosBitStatus> Bits;
  std::uint8_t BytesResposta = 1;
  std::uint8_t Minimo = 0;
};

struct TVURuEscPosTabelas {
  std::span<const TVURuEscPosPagina> Paginas;
  std::span<const TVURuEscPosSimbologia> Simbologias;
  std::span<const TVURuEscPosConsultaStatus> Status;
};

// ---- Dialect base: the plain text printer ----

class TVURuPosPrinterClass : public TObject {
 public:
  explicit TVURuPosPrinterClass(TVURuPosPrinterBase* AOwner);

  TVURuPosPrinterBase* PosPrinter;
  std::string ModeloStr = "Texto";
  TVURuPosComandos Cmd;
  TVURuPosRazaoColunaFonte RazaoColunaFonte;
  TStringList TagsNaoSuportadas;  // compared without case
  bool TagNaoSuportada(const std::string& ATag) const;

  virtual void AntesDecodificar(AnsiString& ABinaryString);
  virtual void AdicionarBlocoResposta(const AnsiString& ConteudoBloco);
  virtual void DepoisDecodificar(AnsiString& ABinaryString);
  virtual bool TraduzirTag(const AnsiString& ATag, AnsiString& TagTraduzida);
  virtual bool TraduzirTagBloco(const AnsiString& ATag, const AnsiString& ConteudoBloco,
                                AnsiString& BlocoTraduzido);
  virtual AnsiString ComandoCodBarras(const std::string& ATag, const AnsiString& ACodigo);
  virtual AnsiString ComandoQrCode(const AnsiString& ACodigo);
  virtual AnsiString ComandoEspacoEntreLinhas(std::uint8_t Espacos);
  virtual AnsiString ComandoPaginaCodigo(TVURuPosPaginaCodigo APagCodigo);
  virtual AnsiString ComandoGaveta(int NumGaveta = 1);
  virtual AnsiString ComandoInicializa();
  virtual AnsiString ComandoPuloLinhas(int NLinhas);
  virtual AnsiString ComandoFonte(TVURuPosTipoFonte TipoFonte, bool Ligar);
  virtual AnsiString ComandoConfiguraModoPagina();
  virtual AnsiString ComandoPosicionaModoPagina(TVURuPonto APoint);
  virtual AnsiString ComandoCarregaCheque(bool LerCMC7, int SegundosEspera);
  virtual AnsiString ComandoEjetarCheque();
  virtual void Configurar();
  virtual void LerStatus(TVURuPosPrinterStatus& AStatus);
  virtual std::string LerInfo();
  virtual AnsiString ComandoLerCMC7(int SegundosEspera);
  virtual AnsiString LeituraCheque();
  virtual AnsiString ComandoImprimirImagemRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight);
  virtual AnsiString ComandoLogo();
  virtual AnsiString ComandoGravarLogoRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight);
  virtual AnsiString ComandoApagarLogo();

  // Shared by all dialects.
  AnsiString ComandoImprimirImagemArquivo(const std::string& ArquivoBMP);
  AnsiString ComandoGravarLogoArquivo(const std::string& ArquivoBMP);
  AnsiString ComandoImprimirImagemStream(const AnsiString& ABMPStream);
  AnsiString ComandoGravarLogoStream(const AnsiString& ABMPStream);
  void ArquivoImagemToRasterStr(const std::string& ArquivoImagem, int& AWidth, int& AHeight,
                                AnsiString& ARasterStr);

 protected:
  static AnsiString Bytes(std::initializer_list<unsigned char> ABytes);
  // ESC t n from the dialect's code-page rows.
  static AnsiString ComandoPaginaTabela(std::span<const TVURuEscPosPagina> Paginas, TVURuPosPaginaCodigo APagina);
  // GS w, GS h, GS H and GS k function B from the dialect's symbology rows (the
  // ESC/POS barcode that most makers took over). With ComCodeSet off the Code
  // 128 code set is left out (printers that take Code 128 data without one).
  AnsiString ComandoCodBarrasGSk(std::span<const TVURuEscPosSimbologia> Simbologias, const std::string& ATag,
                                 const AnsiString& ACodigo, bool ComCodeSet);
  // Activates the printer and sends each request of the rows; any failure of
  // the port ends as stErroLeitura.
  void LerStatusTabela(std::span<const TVURuEscPosConsultaStatus> Consultas, TVURuPosPrinterStatus& AStatus);
  // A logo number written by the two key-code characters ("12"), or Padrao
  // when they are not digits.
  int NumeroKeyCodes(int Padrao) const;

  // Bit image in 24-dot column slices, for printers without raster graphics:
  // line spacing 16, one ESC '*' 33 per slice (with a line feed after it when
  // asked), then the configured spacing back.
  AnsiString ComandoImagemColunas(const AnsiString& RasterStr, int AWidth, int AHeight,
                                  bool PuloLinhaPorFatia);
  // The stored-logo command of older printers (FS 'q'), only for logo number 1.
  AnsiString ComandoGravarLogoLegado(const AnsiString& RasterStr, int AWidth, int AHeight,
                                     int NumeroLogo);
  AnsiString ComandoApagarLogoLegado(int NumeroLogo);
};
