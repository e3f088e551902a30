#pragma once
// The DataRegis protocol's bytes, with no port: the command frame with its
// sequence and check byte, the unwrapping of the reply blocks, the judgement
// of a reply, the return codes' texts, the printer generations with the
// command and positions of each reading, and the built-in bank table.

#include <cstdint>
#include <string>
#include <vector>

#include "VURuTypes.h"

namespace dataregis {

constexpr char kEOT = 0x04;
constexpr char kACK = 0x06;
constexpr char kDados = 0x08;
constexpr char kSUB = 0x1A;
constexpr char kCR = 0x0D;
constexpr unsigned char kInicio = 0xFE;

// The sequence number after Seq: 1 to 250, never 0.
int ProximaSequencia(int Seq);
// FE, Seq, code, parameter count, parameters, check byte (sum of the bytes
// from the code on, modulo 256). An empty command gives an empty frame.
AnsiString Quadro(int Seq, const AnsiString& Comando);
// The blocks of a reply read by their length bytes: the data of every block
// joined; Inteiro once the last block (SUB CR) has come whole and nothing
// follows it; Invalido when the bytes are no such blocks. The byte after each
// block's data is not checked: nothing says how the printer makes it.
struct Blocos {
  AnsiString Dados;
  bool Inteiro = false;
  bool Invalido = false;
};
Blocos LeBlocos(const AnsiString& Resposta);
AnsiString DadosResposta(const AnsiString& Resposta);
// Whether the bytes read so far end a reply ("06 0D" and "08 0D" do not:
// a status or data block follows).
bool RespostaCompleta(const AnsiString& Resposta);

// What a reply says: its data and its return code ('K' for none).
struct Juizo {
  AnsiString Dados;
  char Codigo = 'K';
};
// Codes of the driver's own: an unreadable reply, a status too short.
constexpr char kCodigoInvalida = '1';
constexpr char kCodigoSemStatus = '2';
constexpr char kCodigoSemErro = 'K';
constexpr char kCodigoSemPapel = 'P';
// Judges the whole reply to a command whose code is Codigo.
Juizo JulgaResposta(const AnsiString& Resposta, char Codigo);
// The text of a return code; empty for 'K'.
std::string MensagemRetorno(char Codigo);

// ---- Generations ----
enum class Geracao { G03, G04, G0506, Antiga };
// From the last two characters of the firmware version.
Geracao GeracaoDaVersao(const std::string& Versao);

// A reading: its command and the characters taken (from 1); Posicao2 > 0 adds a
// second amount to the first. An empty command: nothing is read.
struct Leitura {
  const char* Comando;
  int Posicao, Tamanho;
  int Posicao2 = 0;
};
enum class Campo {
  NumCupom, NumECF, NumSerie, NumCRO, NumCCF, NumCRZ, NumCOOInicial, GrandeTotal, VendaBruta,
  TotalCancelamentos, TotalDescontos, TotalAcrescimos, CNPJ, IE, HorarioVerao, Operador
};
const Leitura& LeituraDe(Campo C, Geracao G);

// Characters Posicao.. (from 1) of Texto, as many as exist.
AnsiString Trecho(const AnsiString& Texto, int Posicao, int Tamanho);
// Digits read as hundredths; blank gives 0, anything but digits is an
// unreadable reply (EVURuECFRespostaInvalida).
double Valor(const AnsiString& Digitos);

// The bank table's built-in lines: code, name to 27, layout at 28-47.
const std::vector<std::string>& BancosPadrao();

}  // namespace dataregis
