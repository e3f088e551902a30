#pragma once
// The Sweda STX wire format as pure functions over bytes, tested without a
// port: the sequenced command frame, the judging of one reply block as it
// arrives, the clean-up of the accepted blocks and the return-code texts.

#include <cstdint>
#include <string>

#include "VURuECFCampos.h"
#include "VURuTypes.h"

namespace swedastx {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t NAK = 0x15;
constexpr char ESC = 0x1B;

// Low 8 bits of the sum of Bytes.
std::uint8_t CalcCheckSum(const AnsiString& Bytes);
// The frame STX, SEQ, cmd, ETX, CHK with the next sequence number (43..254,
// 254 followed by 43); an empty cmd gives an empty frame and keeps Seq.
AnsiString MontaComando(std::uint8_t& Seq, const AnsiString& cmd);

// Whether a "!" block with this code only tells progress (the command goes on).
bool CodigoProgresso(int Codigo);
// The printer's text for a result code ("" for 0; -1 stands for a code that is
// not a number).
std::string DescricaoRetorno(int Codigo);

// What the reader makes of the receive buffer after one chunk.
struct Bloco {
  bool Completo = false;  // a whole block was found (and must be answered)
  bool Aceito = false;    // the block ends the reading
  bool Guardar = false;   // the buffer (from STX) goes to the command's replies
  bool PoucoPapel = false;
  bool FimImpressao = false;  // a "-" block: no end-of-printing wait follows
  std::uint8_t Resposta = ACK;
  AnsiString Texto;  // the block, STX through its check byte
  AnsiString Guardado;  // what is kept when Guardar
  int Seq = 0;
  char Tipo = ' ';
  AnsiString Tarefa;
  int Codigo = 0;
  std::string Nota;
  bool Estado = false;  // a "!" block: its change of state is logged
};
// Judges the first block in Retorno against the sequence sent. Drops what
// precedes STX, and a block not accepted (answered with NAK, foreign,
// progress, or a ">" data block) is cut out of Retorno, keeping what follows.
// FalhasRX counts the NAKs of the command; past 3 a bad check byte raises
// EVURuECFErro.
Bloco AvaliaBloco(AnsiString& Retorno, std::uint8_t Seq, int& FalhasRX);

// Drops status blocks ("!" other than code 110) from the accepted replies.
AnsiString RemoveStatus(const AnsiString& Texto);
// Expands the runs: X, ESC, n gives n - 31 copies of X; an ESC right after
// ETX is a check byte and stays.
AnsiString DescompactaRetorno(const AnsiString& Texto);
// The data of every ">" block joined, the code page's em dash made "-".
AnsiString ExtraiRetornoLeituras(const AnsiString& Texto);
// The data of a reply's "+" and ">" blocks (from position 10 to the byte
// before each ETX), joined in their order: a section's or a reading's data
// whether it comes in one block or in several.
AnsiString DadosDosBlocos(const AnsiString& Resposta);
// NULs made blanks; the text before an ETX the data carries, else all of it.
AnsiString LimpaDadosSecao(const AnsiString& Dados);
// The Z-reduction record of a "65" reply: its cleaned data without the
// record's first 7 characters, where positions are counted from.
AnsiString DadosReducao(const AnsiString& Resposta);
// Value with exactly n decimals, "," for the decimal point.
std::string FormataNumero(double Valor, int Decimais);

using vuruecfcampos::Campo;
// A money field: digits / 100 (0 when not a number).
inline double Dinheiro(const AnsiString& Texto, int Posicao, int Tamanho) {
  return vuruecfcampos::CampoDinheiro(Texto, Posicao, Tamanho);
}
// A number field, trimmed; 0 when not a number.
int Inteiro(const std::string& Texto);
// The byte at Posicao; 0 past the end.
std::uint8_t ByteEm(const AnsiString& Texto, int Posicao);
// The money of the 18 characters after Chave (padded with blanks to 5) in
// Texto, to the cent; 0 when the key is missing.
// ComSinal: the amount may be negative; a grand total never is.
double ValorChave(const AnsiString& Texto, const std::string& Chave, bool ComSinal = true);

// The maker library's return value described: "Cod.: " + value, and its text
// when the value is a known one.
std::string DescricaoErroDLL(int Retorno);
// The library's settings file: port number, baud rate, log and folder
// (Pasta ending in the path separator), section names in code page 1252.
std::string ConteudoSWC(int Porta, int Velocidade, const std::string& Pasta);

}  // namespace swedastx
