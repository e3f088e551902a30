#pragma once
// A reader of the bytes a receipt printer is sent, for tests: the stream becomes
// the list of commands, text runs and symbols the printer would act on, written
// from the printers' command references (not from the program's encoder), and
// whatever cannot be read as a whole command is kept as pending bytes.
//
// Each grammar is the command set of one family of printers: what one family
// reads as a two-byte command another reads with parameters (ESC W is the
// page-mode region on ESC/POS and expanded print on the Epson P2 and Bematech
// sets), so the bytes are decoded with the grammar of the printer they go to.

#include <string>
#include <string_view>
#include <vector>

namespace escpos_teste {

enum class Gramatica {
  EscPos,    // the ESC/POS set with the additions of its makers (Epson, Diebold,
             // Custom, Star, ZJiang, GPrinter, Datecs)
  EpsonP2,   // the dot-matrix set: no alignment, cut, barcode or QR code
  Bematech,  // Bematech's set
  Elgin,     // Bematech's set with Elgin's drawer and QR code
  Daruma,    // Daruma's set
  Texto,     // a printer of plain text: line and page feeds only
};

enum class Tipo {
  Texto,    // printable bytes (dados)
  Comando,  // any command that prints nothing by itself (nome, dados = its parameters)
  Alinhamento,  // dados = 0 left, 1 centre, 2 right (one byte)
  Guarda,   // a QR code's data stored in the printer, not printed yet (dados)
  Simbolo,  // a symbol printed: nome "QR", "BARRAS", "IMAGEM" or "LOGO"; dados its data
  Corte,    // a paper cut
};

struct Item {
  Tipo tipo;
  std::string nome;
  std::string dados;
  int simbologia = -1;  // barcodes: the symbology number the command names
};

struct Decodificado {
  std::vector<Item> itens;
  // The bytes from the first one that starts no command of the grammar, or
  // from a command whose declared length runs past the end; empty when every
  // byte was read.
  std::string pendente;
  std::string motivo;

  // The data of every symbol printed with that name, in order.
  std::vector<std::string> Simbolos(std::string_view nome) const;
  // Index of the first item of that kind (and name, when given) at or after
  // `de`, or -1.
  int Indice(Tipo tipo, std::string_view nome = {}, int de = 0) const;
  // The alignment the printer is in when it reaches item `indice` (0 left,
  // 1 centre, 2 right), or -1 when none was set before it.
  int AlinhamentoAntes(int indice) const;
  // The printable text with every line feed as "\n" (the commands dropped).
  std::string Texto() const;
};

Decodificado Decodificar(std::string_view bytes, Gramatica gramatica);

// The characters a Code 128 symbol carries: after the code set "{C" each byte
// is a pair of digits, after "{A" or "{B" the bytes are the characters; data
// without a code set is taken as it is.
std::string CaracteresCode128(std::string_view dados);

}  // namespace escpos_teste
