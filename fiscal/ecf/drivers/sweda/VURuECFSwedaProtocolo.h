#pragma once
// The Sweda command protocol as pure functions over bytes: the frame, the end
// of a reply, the judgement of a reply, the document-status reply ("28") read
// as fields around its "!", the splitting of a reading sent in parts, the
// families told by model letter and firmware version, and the table layouts
// as rows. The driver (VURuECFSweda.h) sends and receives on top of this.
//
// Positions count from 1 at the first byte of the reply, as the printer's
// manuals count them; a field beyond the reply reads as blanks.

#include <string>
#include <vector>

#include "VURuECFCampos.h"
#include "VURuTypes.h"

// The firmware families in their order: operations compare by it.
enum TVURuECFSwedaVersao { swdNenhum, swdA, swdB, swdC, swdD, swdST };

namespace sweda {

inline constexpr char ESC = 0x1B;

// Text begins with Prefixo.
inline bool Comeca(const AnsiString& Texto, const char* Prefixo) { return Texto.rfind(Prefixo, 0) == 0; }

// ESC "." command "}".
AnsiString Quadro(const AnsiString& Comando);
// A request as the printer sees it: ESC "." ... "}".
bool PedidoCompleto(const AnsiString& Bytes);
// A whole reply: at least 3 bytes, ending in "}" CR LF or with "}" among the
// last two bytes.
bool RespostaCompleta(const AnsiString& Resposta);

using vuruecfcampos::Campo;
using vuruecfcampos::CampoBrancos;
// The family's amounts may carry a sign (a negative total reads as none).
inline double CampoDinheiro(const AnsiString& Texto, int Posicao, int Tamanho) {
  return vuruecfcampos::CampoDinheiroComSinal(Texto, Posicao, Tamanho);
}

// What a reply says, judged by its first bytes.
struct Juizo {
  std::string Texto;        // the error to raise ("" = none, "FIM DE PAPEL" = paper out)
  bool PoucoPapel = false;  // warn "Papel acabando"
  bool Aceita = false;      // ".+": Sequencia holds its 4 sequence bytes
  bool Invalida = false;    // no reply that says anything: the kit's invalid reply, Texto its detail
  std::string Sequencia;
};
// Judges Resposta (leading blanks removed; empty means time-out) from a
// printer of model letter Modelo whose last accepted sequence was SeqAnterior.
Juizo JulgaResposta(const AnsiString& Resposta, char Modelo, const std::string& SeqAnterior);
// The text an empty reply stands for.
inline const char* const kSemResposta = ".-0001^TIMEOUT";
// Texto, CR LF and the three questions of a printer that does not answer.
std::string ComVerificacao(const std::string& Texto);

// Seconds the end-of-printing poll waits after a command: none on MFD
// printers or with a TimeOut of 5 s or less.
int EsperaMinimaSegundos(int TimeOut, bool MFD);

// The lines of a reading sent in parts (".]}" already removed).
std::vector<AnsiString> DivideLinhas(AnsiString Texto);

// ---- The families ----
struct Familia {
  TVURuECFSwedaVersao Versao = swdNenhum;
  std::string SubModelo;
  bool Arredonda = false;
  bool MFD = false;  // also thermal
  std::string Sufixo;  // appended to the model name: " (A)" ...
};
// The sub-model name of a model letter ("???" for an unknown one).
std::string SubModelo(char Modelo);
// The family of a model letter and firmware version text; swdNenhum for a
// blank letter or a version that is not a number above 0.
Familia DetectaFamilia(char Modelo, const std::string& Versao);

// ---- The document-status reply ("28") ----
struct Status28 {
  bool Valido = false;  // the reply holds a "!"
  double Subtotal = 0, Restante = 0, TotalNaoFiscal = 0;
  std::string Data;  // ddmmyy
  int Hora = 0, Minuto = 0;
  bool HorarioVerao = false;
  char RequerX = ' ', Dia = ' ';  // p + 76, p + 77
  char Letra = ' ';               // upper-cased
  std::string Nome;               // upper-cased, trimmed
  std::string Codigo;
};
// q, the position of the document letter, depends on the family.
Status28 LeStatus28(const AnsiString& Resposta, TVURuECFSwedaVersao Versao);

// A date from day, month and two-digit year texts (the century window of the
// station's format, 50); 0 when they make no date. Nothing process-wide is
// touched.
TDateTime DataDDMMYY(const std::string& Dia, const std::string& Mes, const std::string& Ano);

// ---- Table layouts ----
// One reply of a table: its command, where its data starts and how long it is.
struct Trecho {
  const char* Comando;
  int Posicao;
  int Tamanho;
};
// Record i (1-based) of a text cut into records of Tamanho bytes; blanks
// where the text is short.
AnsiString Registro(const AnsiString& Texto, int Tamanho, int i);

extern const std::vector<Trecho> kAliquotasB;        // rates, swdB and later
extern const std::vector<Trecho> kAliquotasA;        // rates, swdNenhum and swdA
extern const std::vector<Trecho> kTotaisAliquotas;   // rate totals, swdB and later
extern const std::vector<Trecho> kFormasD;           // payment forms, swdD and swdST
extern const std::vector<Trecho> kTotaisFormas;      // payment totals, swdB and later
extern const std::vector<Trecho> kRelatorios;        // managerial reports (MFD)
extern const std::vector<Trecho> kComprovantesB;     // non-fiscal vouchers, swdB and later
extern const std::vector<Trecho> kComprovantesA;     // non-fiscal vouchers, swdNenhum and swdA
extern const std::vector<Trecho> kTotaisComprovantes;  // voucher totals, swdB and later

}  // namespace sweda
