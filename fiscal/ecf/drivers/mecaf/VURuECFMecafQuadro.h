#pragma once
// The Mecaf printer's bytes, without a port: the frame (STX ESC '$' command
// ETX, no check byte), the cut of a reply ('+' accepted or '-' refused, the
// code at positions 6-7, data from 6), the error texts as data and where the
// fields of the status, clock and register replies lie.

#include <string>

#include "VURuTypes.h"

namespace mecaf {

constexpr char STX = 0x02;
constexpr char ESC = 0x1B;
constexpr char ETX = 0x03;

AnsiString MontaComando(const AnsiString& Comando);
// What arrived without its first byte and its final ETX.
AnsiString CortaResposta(const AnsiString& Recebido);
// The reply's code: positions 6-7 as a number, 0 when not one.
int Codigo(const AnsiString& Resposta);
// Whether Comando asks for data (status, clock, registers, rates, the
// fiscal memory on the port: the commands in the 30s), whose accepted reply
// carries that data from position 6 and so no paper code there.
inline bool Leitura(const AnsiString& Comando) { return !Comando.empty() && Comando[0] == '3'; }
// The text of a refusal's code; any code without one is
// "Erro retornado pelo ECF: <n>".
std::string MensagemErro(int Codigo);

// A field: 1-based position in the cut reply, and length.
struct TCampo {
  int Pos;
  int Tam;
};
AnsiString Campo(const AnsiString& Resposta, TCampo C);
// A register amount: whole cents (0 when not a number) as a value with two
// decimals.
double Valor(const AnsiString& Resposta, TCampo C);
// A status byte written as two hexadecimal digits; EConvertError on a bad
// pair unless a default is given.
int Byte(const AnsiString& Resposta, TCampo C);
int ByteOuPadrao(const AnsiString& Resposta, TCampo C, int Padrao);
// Every byte 00 as a blank.
AnsiString RemoveNulos(const AnsiString& Texto);

namespace status {
constexpr const char* Comando = "32";
constexpr TCampo A{6, 2}, D{10, 2}, B{12, 2}, C{14, 2};
}  // namespace status
namespace relogio {
constexpr const char* Comando = "33";
constexpr TCampo Data{6, 8}, Hora{15, 2}, Minuto{18, 2}, Segundo{21, 2};
}  // namespace relogio
namespace registro {
constexpr TCampo COO{6, 6}, CCF{6, 6}, COOInicial{12, 6}, CRO{6, 4}, CRZ{6, 4}, NumECF{6, 6}, NumSerie{6, 10},
    Versao{6, 7}, Sinais{6, 2}, CNPJ{6, 18}, IE{24, 15}, Valor15{6, 15}, Valor19{6, 19}, DescontosISSQN{6, 15},
    AcrescimosISSQN{21, 15}, CancelamentosISSQN{36, 15}, Descricao{6, 16}, TotalTabela{22, 15}, SinalS1{8, 2},
    SinalS2{10, 2};
// The movement date in register 83: "ddmmyy".
constexpr TCampo DataMovimento{6, 6};
constexpr TCampo GNF{352, 4};
}  // namespace registro

}  // namespace mecaf
