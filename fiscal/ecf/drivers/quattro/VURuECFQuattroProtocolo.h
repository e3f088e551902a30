#pragma once
// The Quattro protocol as pure functions over bytes: the frame, the end of a
// reply, the judgement of a reply with the printer's error texts, the lines
// of a report sent in parts, the register fields the driver reads, and the
// bank-cheque layouts. The driver (VURuECFQuattro.h) sends and receives on
// top of this.
//
// Positions count from 1 at the first byte of the reply, prefix included, as
// the printer's manuals count them.

#include <cstdint>
#include <string>
#include <vector>

#include "VURuECFCampos.h"
#include "VURuTypes.h"

namespace quattro {

inline constexpr char ESC = 0x1B;

// Text begins with Prefixo.
inline bool Comeca(const AnsiString& Texto, const char* Prefixo) { return Texto.rfind(Prefixo, 0) == 0; }

// A field of a register as a whole number by the kit's reader: blank is 0,
// anything but digits the unreadable reply.
int Inteiro(const AnsiString& Campo);
// ESC "." command "}".
AnsiString Quadro(const AnsiString& Comando);
// A request as the printer sees it: ESC "." ... "}".
bool PedidoCompleto(const AnsiString& Bytes);
// A whole reply: longer than 2 bytes and ending in "}".
bool RespostaCompleta(const AnsiString& Resposta);

using vuruecfcampos::Campo;
using vuruecfcampos::CampoBrancos;
using vuruecfcampos::CampoDinheiro;

// What an empty reply stands for: the printer's "not answering" code.
inline const char* const kSemResposta = ".-0001ERRO:         98}";
// The printer's text of an error code; "" for a code it has no text for.
const char* TextoErro(int Codigo);
// Texto, CR LF and the questions for a printer that does not answer.
std::string ComVerificacao(const std::string& Texto);

// What a reply says.
struct Juizo {
  std::string Texto;        // the error to raise ("" = none)
  bool SemPapel = false;    // paper out: the paper handling instead of an error
  bool PoucoPapel = false;  // warn "Papel acabando", the command is done
  bool Aceita = false;      // ".+": Sequencia holds its 4 sequence bytes
  bool Invalida = false;    // none of the printer's forms: no success, whatever its end
  std::string Detalhe;      // what made it invalid
  std::string Sequencia;
};
// Judges Resposta (an empty one as kSemResposta) from a printer whose last
// accepted reply had the sequence SeqAnterior. Only ".+" is success; ".-"
// and ".-P" are refusals only with their fault, paper or code; anything else
// is invalid, but for a report's end mark ".]}" where FimRelatorio allows
// one (a part of a report sent in parts). Three bytes before the final "}"
// of a refusal that are not a number raise EConvertError.
Juizo JulgaResposta(const AnsiString& Resposta, const std::string& SeqAnterior, bool FimRelatorio = false);

// The lines of a report sent in parts, ".]}" already removed: one line per
// "}", without the ".+" and sequence field that begin a part.
std::vector<AnsiString> DivideLinhas(AnsiString Texto);

// ---- Texts as the printer counts them (a byte a character) ----
// Tamanho characters of Texto from Inicio (0-based); "" beyond its end.
std::string Trecho(const std::string& Texto, std::size_t Inicio, std::size_t Tamanho);
// Texto padded with blanks, or cut, to Tamanho characters.
std::string Ajusta(const std::string& Texto, std::size_t Tamanho);
// The second part of an item's description: from its 24th character,
// trimmed, padded to whole lines of 40 (160 at most); "" when nothing is left.
std::string DescricaoLonga(const std::string& Descricao);

// ---- Register fields ----
enum class Reg {
  DataMovimento, COOInicial, GrandeTotal, VendaBruta, Cancelamentos, CancelamentosISS, Descontos, CCF,
  Isento, NaoTributado, Substituicao, Acrescimos, NumECF, CRZ, CRO, NumSerie, Versao, COO, Arredonda
};
// One field of a register reply: the command that reads it, the start a
// valid reply has, and where the field lies.
struct CampoRegistro {
  Reg Nome;
  const char* Comando;
  const char* Inicio;
  int Posicao;
  int Tamanho;
};
const CampoRegistro& Registro(Reg Nome);
// The field's bytes in Resposta (never its closing "}"); "" when the reply
// does not start as it must.
AnsiString LeCampo(const AnsiString& Resposta, Reg Nome);

// The document-status reply ("28"), read around its "!".
struct Status28 {
  bool Valido = false;  // the reply holds a "!"
  std::string Data;     // ddmmyy
  int Hora = 0, Minuto = 0;
  char Fase = ' ';      // 18: 'F' reduction due, 'S' blocked
  double Subtotal = 0;  // 19..30
  bool HorarioVerao = false;
  double Restante = 0;  // 100..111, still to pay
  bool RequerX = false; // 124 'N'
};
Status28 LeStatus28(const AnsiString& Resposta);
// A date from ddmmyy (the usual 50-year window); 0 when it makes no date.
TDateTime DataDDMMYY(const std::string& Texto);

// Record i (1-based) of a text cut into records of Tamanho bytes; blanks
// where the text is short.
AnsiString Bloco(const AnsiString& Texto, int Tamanho, int i);

// ---- Table layouts ----
// One reply of a table: its command, where its data starts and how long it is.
struct TrechoTabela {
  const char* Comando;
  int Posicao;
  int Tamanho;
};
extern const std::vector<TrechoTabela> kAliquotas;            // 15 records of 16
extern const std::vector<TrechoTabela> kTotaisAliquotas;      // records of 15
extern const std::vector<TrechoTabela> kFormas;               // 10 records of 15
extern const std::vector<TrechoTabela> kTotaisFormas;         // records of 16
extern const std::vector<TrechoTabela> kComprovantes;         // 20 records of 15
extern const std::vector<TrechoTabela> kTotaisComprovantes;   // records of 16

// ---- Bank cheques ----
// The layouts the printer knows when there is no layout file: bank code (3
// digits) then the layout digits.
extern const std::vector<std::string> kModelosCheque;
// A bank code as the layouts write it: trimmed, '0' on the left to 3, cut to 3.
std::string CodigoBanco(const std::string& Banco);
// The layout digits of Banco in Modelos (the first line of its code); ""
// when it has none.
std::string AchaModeloBanco(const std::vector<std::string>& Modelos, const std::string& Banco);

struct Cheque {
  std::string Banco, Favorecido, Cidade, Observacao;
  double Valor = 0;
  TDateTime Data = 0;
};
// The field commands of a cheque, "5901" to "5909", the last one printing it
// with Layout.
std::vector<AnsiString> ComandosCheque(const Cheque& C, const std::string& Layout);
// The bank a cheque prints with: Banco as a number (1 when it is not one),
// 3 digits; a number wider than that is refused (EVURuECFCMDInvalido).
std::string BancoCheque(const std::string& Banco);

}  // namespace quattro
