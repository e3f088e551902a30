#pragma once
// The Daruma wire as pure functions over bytes: the two command frames, the
// reply cut, the error codes a reply carries and their texts, the print-control
// sequences a serial reading strips, the models as table rows, and the
// formatting tags and barcodes. Nothing here touches a port, so every rule is
// tested on bytes alone; the driver (VURuECFDaruma.h) sits on top.

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "VURuPlataforma.h"
#include "VURuECFKit.h"
#include "VURuECFTipos.h"
#include "VURuTypes.h"
#include "VURuUtilNumeros.h"

class TVURuECFClass;
class TVURuECFConfigBarras;

// The printer families' models, in the order the driver compares them (a model
// at or after fs600 is of the MFD family).
enum TVURuModelosDaruma {
  fs315, fs345, fs2000, fs600, fs2100T, fs600USB, fs700L, fs700H, fs700M, fsMACH1, fsMACH2, fsMACH3, fsIndefinido
};

namespace daruma {

inline constexpr char ESC = 0x1B, FS = 0x1C, GS = 0x1D, CR = 0x0D, LF = 0x0A;
// Paper near its end: a warning, the command itself went through.
inline constexpr int kErroPoucoPapel = 21;
// Paper out: the printer's own code and the extended code of the MFD family.
inline constexpr int kErroSemPapel = 50;
inline constexpr int kErroEstendidoSemPapel = 72;

// Positions count from 1 at a reply's ':'; what lies past the end is empty.
inline AnsiString Posicoes(const AnsiString& Texto, std::size_t Inicio, std::size_t Tamanho) {
  return Inicio == 0 || Inicio > Texto.size() ? AnsiString() : Texto.substr(Inicio - 1, Tamanho);
}
// Money in hundredths, to the cent; 0 for a field the reply leaves blank or
// does not reach. Anything but digits is an unreadable reply, never a value.
inline double Dinheiro(const AnsiString& Texto) {
  const std::string t = Trim(Texto);
  return t.empty() ? 0 : vuruecf::Decimal(t, 2);
}
// A counter, read the same way.
inline int Inteiro(const AnsiString& Texto) {
  const std::string t = Trim(Texto);
  return t.empty() ? 0 : static_cast<int>(vuruecf::Inteiro(t));
}
// A field of a reply at its positions, which must lie whole before the
// reply's final CR: a reply too short for its fields is invalid, never a
// value. An empty text is a reply the reading did not take (a prefixed reading
// answered by another command) and gives the reading's default.
AnsiString CampoDaResposta(const AnsiString& Texto, std::size_t Inicio, std::size_t Tamanho);
inline double DinheiroEm(const AnsiString& Texto, std::size_t Inicio, std::size_t Tamanho) {
  return Texto.empty() ? 0 : Dinheiro(CampoDaResposta(Texto, Inicio, Tamanho));
}
inline int InteiroEm(const AnsiString& Texto, std::size_t Inicio, std::size_t Tamanho) {
  return Texto.empty() ? 0 : Inteiro(CampoDaResposta(Texto, Inicio, Tamanho));
}
inline AnsiString TextoEm(const AnsiString& Texto, std::size_t Inicio, std::size_t Tamanho) {
  return Texto.empty() ? AnsiString() : CampoDaResposta(Texto, Inicio, Tamanho);
}

// The register read of the MFD family: FS 'R' 0xC8 and the number in 3 digits.
inline AnsiString ComandoRegistrador(int Numero) { return "\x1CR\xC8" + InteiroComZeros(Numero, 3); }

// The number in two digits (a longer one is cut to its first two).
std::string InteiroDoisDigitos(int Valor);
// Valor x 10^Casas rounded half to even, in Largura digits. A value that does
// not fit (or is negative) is refused before anything is sent, the field
// named: cut to its first digits it would be another value.
std::string CampoNumerico(const std::string& Campo, double Valor, int Casas, int Largura);
// A whole number (an item, a counter, a slot) in Largura digits, refused the same way.
inline std::string CampoInteiro(const std::string& Campo, std::int64_t Valor, int Largura) {
  return CampoNumerico(Campo, static_cast<double>(Valor), 0, Largura);
}
inline std::string CampoCentesimos(const std::string& Campo, double Valor, int Largura) {
  return CampoNumerico(Campo, Valor, 2, Largura);
}
// Whether a reply carries its codes whole: to an FS command (not a register
// read) error, extended error and warning, seven digits after the ':'; on
// the FS-2000 the error in positions 3-4. (The FS-345/FS-315 answer an error
// as ":E" nn and a success with no code at all.)
bool CodigosInteiros(const AnsiString& Quadro, const AnsiString& Resposta, bool FS2000 = false);

// FS commands and the status command GS 0x06 go out with the XOR of their bytes
// (an FS command whose check byte is ESC, FS or GS gets 0x00 after it, so the
// printer does not read it as the start of a command); every other command
// ends in CR. An empty command gives an empty frame.
AnsiString MontaQuadroComando(const AnsiString& Comando);

// The data of a reply: from the last ':' of the first run of ':' to the end of
// what was received, when a CR lies after it; empty otherwise (not whole yet).
AnsiString ExtraiRetorno(const AnsiString& Recebido);

// The codes of one reply: the printer's error, the extended error and the
// warning bits of the MFD family.
struct TCodigosResposta {
  int Erro = 0;
  int ErroSTD = 0;
  int CodAviso = 0;
};
// Reads them from the reply to Quadro. ":E" nn is an error on every family;
// the FS-2000 answers nn in positions 3-4 (08 is not an error there); an FS
// command other than a register read (FS 'R') answers error, extended error and
// warning in positions 2-3, 4-6 and 7-8.
TCodigosResposta CodigosResposta(const AnsiString& Quadro, const AnsiString& Resposta, bool FS2000);

// The printer's message for an error code: empty for 0 and for the low-paper
// warning, "Erro retornado pelo ECF: " nn for a code without a text.
std::string MensagemErroImpressora(int Codigo);
// The text of an extended error 1..301; "Erro não documentado" otherwise.
std::string DescricaoErroEstendido(int Codigo);
// The refusal text of a reply with a printer message.
std::string TextoRecusa(const std::string& Modelo, const std::string& Mensagem, int ErroSTD);

// The text of a result code of the maker's library (1 is success).
std::string DescricaoRetornoDLL(int Codigo);
// The document selection of an MFD serial reading: one '1' or '0' per kind
// from docRZ to docLMF (all '1' for docTodos or an empty set), right-padded
// with '1' to 31.
std::string MontaTiposDocumento(const TVURuECFTipoDocumentoSet& Documentos);

// The 23 print-control sequences a serial reading removes from its text.
const std::vector<AnsiString>& ComandosImpressao();

// ---- Models ----
struct TModeloDaruma {
  const char* Codigo;  // register 82 (MFD) or the ESC 0xC3 answer (older families)
  TVURuModelosDaruma Modelo;
  const char* Nome;
  const char* Versao;  // older families only: the version the model stands for
};
// The MFD model of register 82's code (positions 6-11 of the reply); nullptr
// for a code outside the table.
const TModeloDaruma* ModeloMFD(const std::string& Codigo);
// The older family of the first six characters of the ESC 0xC3 reply; nullptr
// when the answer names none of them.
const TModeloDaruma* ModeloAntigo(const std::string& Inicio);

// A status character read as a hexadecimal digit; -1 when it is none.
int DigitoHexa(char C);

// The barcode command from the settings: the digit form of the Daruma driver
// or the byte form of the ESC/ECF driver (FormaBytes).
AnsiString ComandoCodigoBarras(int Tipo, const AnsiString& Codigo, const TVURuECFConfigBarras& Config,
                               bool FormaBytes);
// The barcode type of a block tag (1..11); 0 for any other tag.
int TipoCodigoBarras(const AnsiString& Tag);

}  // namespace daruma

// ---- Shared with the ESC/ECF driver, which prints on Daruma-made printers ----
// The bytes of one formatting tag ("<e>", "</n>" ...); empty for any other tag.
AnsiString TraduzTagFormatacaoDaruma(const AnsiString& ATag);
// A barcode tag around Conteudo as a command with the options Config: the
// ESC/ECF driver's form (FormaEscECF) or the Daruma driver's; any other tag
// gives Conteudo unchanged.
AnsiString TraduzTagBlocoDaruma(const AnsiString& ATag, const AnsiString& Conteudo, const TVURuECFConfigBarras& Config,
                                bool FormaEscECF);
// The text of a Daruma error code byte (the ESC/ECF driver's); Status is not used.
std::string TextoErroDaruma(std::uint8_t Status, std::uint8_t Codigo);
