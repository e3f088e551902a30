#pragma once
// The Schalter printer's bytes, without a port: the command frame (ESC 'f',
// the command, a check byte that brings the frame's sum to a multiple of 256;
// a free-text line as ESC 'n' ... CR), the check of a data block, when a reply
// is whole, the return codes' texts as data and where each field of the data
// blocks lies.

#include <cstdint>
#include <string>

#include "VURuTypes.h"

namespace schalter {

constexpr char ESC = 0x1B;
constexpr char EOT = 0x04;
constexpr char CR = 0x0D;

// The frame of a command; an empty command gives an empty frame.
AnsiString MontaComando(const AnsiString& Comando);
// A data block (ESC 'f' ... check) whose check byte is right.
bool BlocoValido(const AnsiString& Bloco);
// What is wrong with Bloco as the reply to Comando, awaited as Tamanho bytes:
// empty when it is that command's whole block (its echo, length and check);
// the check's text, or kBlocoDeOutroTamanho for a whole block of another
// length or command.
inline constexpr const char* kBlocoDeOutroTamanho = "bloco de outro comando ou tamanho";
std::string ErroDoBloco(const AnsiString& Bloco, const AnsiString& Comando, int Tamanho);

// The printer's message for a return code; empty for 0 and for a data block
// (27). Any code without a text of its own is "Erro na impressora <Modelo> (n)".
std::string MensagemRetorno(int Codigo, const std::string& Modelo);

// Whether a reply is whole. BytesResp below 0: text ended by EOT (among its
// last three bytes), whole only when the port has nothing more waiting.
// Otherwise BytesResp bytes, or a lone return code where a block was awaited.
enum class TFimLeitura { Incompleta, Completa, SoRetorno };
TFimLeitura FimDaLeitura(const AnsiString& Resposta, int BytesResp, bool NadaEsperando);

// A field of a data block: 1-based position from the block's ESC, and length.
struct TCampo {
  int Pos;
  int Tam;
};
// The field's bytes; what the reply lacks is missing (a short reply, empty).
AnsiString Campo(const AnsiString& Bloco, TCampo C);
// A money field: '.' deleted, ',' the decimal separator, 0 when not a number.
double Valor(const AnsiString& Bloco, TCampo C);

// The data blocks: command, reply length and fields.
namespace status {
constexpr const char* Comando = "\xDF\x20\x20";
constexpr int Tamanho = 8;
constexpr TCampo Usuario{4, 1}, Estado{6, 1}, Sinais{7, 1};
constexpr int BitPoucoPapel = 1, BitGaveta = 3;
}  // namespace status
namespace informacao {
constexpr const char* Comando = "\xE0\x20\x20";
constexpr int Tamanho = 73;
constexpr TCampo NumECF{4, 4}, Documento{8, 1}, COO{9, 6}, Hora{17, 2}, Minuto{19, 2}, Segundo{21, 2}, Dia{23, 2},
    Mes{26, 2}, Ano{29, 2}, Subtotal{31, 21}, GrandeTotal{55, 18};
}  // namespace informacao
namespace versao {
constexpr const char* Comando = "\xE4\x20\x20";
constexpr int Tamanho = 53;
constexpr TCampo Versao{31, 4}, NumSerie{36, 10};
}  // namespace versao
namespace usuario {
constexpr char Comando = '\xE5';
constexpr int Tamanho = 268;
constexpr int TimeOut = 60;
constexpr TCampo NumLoja{151, 4}, CNPJ{161, 18}, IE{180, 15};
}  // namespace usuario
namespace leiturax {
constexpr const char* Comando = "\x12\x20";
constexpr int Tamanho = 748;
constexpr int TimeOut = 5;
constexpr TCampo CRZ{4, 4}, DataMovimento{8, 8}, CRO{16, 4}, COOInicial{20, 6}, Cancelamentos{38, 21},
    Descontos{59, 21}, Acrescimos{80, 21}, VendaBruta{101, 21}, SubstituicaoTributaria{122, 18}, Isencao{140, 18},
    NaoTributado{158, 18};
}  // namespace leiturax
namespace ultimoitem {
constexpr const char* Comando = "\xE8\x20\x20";
// The block is ESC 'f' E8, the item number's two bytes before it, the number
// (6-8) and the check byte: nine bytes.
constexpr int Tamanho = 9;
constexpr TCampo Numero{6, 3};
}  // namespace ultimoitem
namespace aliquota {
constexpr char Comando = '\xE1';
constexpr int Tamanho = 42;
constexpr TCampo Tipo{4, 1}, Valor{5, 5}, Total{11, 16};
}  // namespace aliquota
namespace formapagamento {
constexpr char Comando = '\xE2';
constexpr int Tamanho = 48;
constexpr TCampo Programada{4, 1}, Vinculado{5, 1}, Descricao{6, 20}, Total{27, 20};
}  // namespace formapagamento
namespace comprovante {
constexpr char Comando = '\xE3';
constexpr int Tamanho = 124;
constexpr TCampo Programado{4, 1}, Descricao{5, 20}, Vinculado{30, 1}, FormaPagamento{31, 2}, Contador{34, 6},
    Total{48, 18};
}  // namespace comprovante
namespace vinculadopendente {
constexpr char Comando = '\xE7';
constexpr int Tamanho = 67;
constexpr TCampo Pendente{4, 1}, FormaPagamento{5, 2}, Valor{8, 20}, ValorAlternativo{29, 20}, COO{50, 6};
}  // namespace vinculadopendente

}  // namespace schalter
