#pragma once
// Printer profiles: one settings file per printing place, CONF/IMP_<PLACE>.xml,
// in the format of the station settings file (NOME, NUMERO, TEXTO, LOGICO, DATA),
// one row per key. The set-up dialog writes them; the receipt, production-ticket,
// cash and text-preview printing read them.
//
// A profile is read and written in one pass over its file: the receipt and ticket
// printing read it for every job.

#include <QString>
#include <QStringList>

class TVURuPosPrinter;

// The printing places of the settings window.
const QStringList& PerfisImpressora();  // "TERMICA", "BALCAO", ... "DELIVERY"

// CONF/IMP_<NOME>.xml under the program's folder; the name is used as given.
QString ArquivoPerfilImpressora(const QString& nome);

// The widest line a profile may ask for (the profile window offers 1 to 999).
constexpr int kMaximoColunasPerfil = 999;

// The keys of a profile, each with its value. The defaults here are those of the
// set-up dialog; TPerfilImpressora::Vazio() gives those of the other readers
// (every key 0, empty or false, but the 5 lines fed before the cut).
struct TPerfilImpressora {
  int Modelo = 0;             // "MODELO": ordinal of TVURuPosPrinterModelo
  QString Porta;              // "PORTA"
  QString ArqLog;             // "ARQLOG"
  int Colunas = 48;           // "COLUNAS", 0 to kMaximoColunasPerfil
  int EspacoEntreLinhas = 0;  // "ESPACOENTRELINHAS"
  int LinhasBuffer = 0;       // "LINHASBUFFER"
  int LinhasPular = 5;        // "LINHASPULAR": lines fed between receipts
  int PaginaDeCodigo = 6;     // "PAGINADECODIGO": ordinal of TVURuPosPaginaCodigo (pc1252)
  bool ControlePorta = false; // "CONTROLEPORTA"
  bool TraduzirTags = true;   // "TRADUZIRTAGS"
  bool IgnorarTags = false;   // "IGNORARTAGS"
  bool HRI = false;           // "HRI": digits under a barcode
  int Largura = 0;            // "LARGURA": barcode bar width
  int Altura = 0;             // "ALTURA": barcode height
  int Tipo = 0;               // "TIPO": QR code type
  int LarguraModulo = 0;      // "LARGURAMODULO": 0 the component's own (LarguraModuloQRCode)
  int ErrorLevel = 0;         // "ERRORLEVEL"
  int KC1 = 0;                // "KC1": key codes of the stored logo
  int KC2 = 0;                // "KC2"
  int FatorX = 0;             // "FATORX"
  int FatorY = 0;             // "FATORY"

  static TPerfilImpressora Vazio();
  friend bool operator==(const TPerfilImpressora&, const TPerfilImpressora&) = default;
};

// The QR module of a profile in dots: a profile that never set one (0) takes
// the POS printer component's own, which a phone reads; 1 prints a symbol too
// small for one.
int LarguraModuloQRCode(const TPerfilImpressora& p);

// Reads the profile file; keys missing from it keep the values of `padroes`, a
// key whose cell is null reads 0, empty or false. A missing file gives `padroes`;
// a damaged one throws EDataPacket.
TPerfilImpressora LePerfilImpressora(const QString& arquivo,
                                     const TPerfilImpressora& padroes = TPerfilImpressora());
// Writes every key (an empty text removes its row, as the settings writers do);
// rows of other keys stay. Creates the file when missing.
void GravaPerfilImpressora(const TPerfilImpressora& perfil, const QString& arquivo);
// Creates an empty profile file (the five columns, no rows) when none exists.
void CriaArquivoPerfil(const QString& arquivo);

// Whether a printing place ("CAIXA", "COZINHA", ...) has a printer for the mode
// its settings choose: in ESC/POS mode ("CXMODOIMP<PLACE>" = 1) a profile with a
// port, in the other modes a Windows printer ("CAMIMP<PLACE>").
bool ImpressoraLocalDefinida(const QString& local);

// Sets every profile value on the printer (which must be inactive). Throws
// Exception for a model or code page outside its list, or a width of columns
// outside 0..kMaximoColunasPerfil.
void AplicaPerfilImpressora(const TPerfilImpressora& perfil, TVURuPosPrinter& impressora);
// `colunas` when it is a width a profile may hold; else throws Exception naming it.
int ExigeColunasPerfil(int colunas);
