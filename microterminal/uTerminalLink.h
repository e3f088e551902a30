#pragma once
// The terminal record and the byte exchange with a microterminal: a keypad and a
// two-line display speaking a subset of VT100, with a scale on its serial port 0
// whose answers come back over the same TCP connection.
//
// Everything here is widget-free and knows nothing of sockets: output is a byte
// string the record collects in `saida` and the server flushes to the connection
// after each step, so the masks and the dialogue are driven alike by a test.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QTcpSocket;

// One launched line of the order.
struct TVendaItem {
  int idProduto = 0;            // the code as typed (materiais.mat_004)
  int idMaterial = 0;           // materiais.mat_001 of the product found
  double quantidade = 0;        // in the product's unit (kilograms when weighed)
  QString descricao;            // first 16 characters of the name
  QString balancaRetorno;       // raw scale reply of a weighed line
  double valor = 0;             // unit price
  double valorTotal = 0;        // line total, rounded to the cent
  bool pesar = false;           // weighed on the scale
  // What the quantity screen needs of the product row, kept from the look-up
  // instead of reading the product again.
  QString unidade;              // unidades.uni_003
  bool pesoBalanca = false;     // materiais.b_peso_balanca
};
using PVendaItem = std::unique_ptr<TVendaItem>;

// The character the dialogue reads as "no key".
inline constexpr QChar kSemTecla = QChar(0);
inline constexpr char kESC = 0x1B, kBS = 0x08, kCR = 0x0D, kSTX = 0x02, kETX = 0x03, kENQ = 0x05;

// Scale answers are five digits between STX and ETX; anything longer is noise on
// the serial line (a scale in continuous mode, a loose cable). The raw input is cut
// off here so a babbling port cannot grow a record without bound.
inline constexpr int kTamanhoMaximoBalanca = 32;

struct TTerminal {
  QString IP;
  QString tecla = QString(kSemTecla);
  QString teclado;
  int delai = 0;
  int estado = 30;
  int estadoProximo = -2;
  bool tecladoAguardar = false;
  QString texto;
  int textoPos = 0;
  bool imprimir = false;
  QTcpSocket* socket = nullptr;
  int operadorID = 0;
  QString operadorNome;
  std::vector<PVendaItem> itens;
  double valorTotal = 0;
  QString obs;
  QString impressora;
  int numComanda = 0;
  int numMesa = 0;

  // The sale the order was written to (0 until written): state 92 entered again
  // after a written order (a key that arrives while the write's message shows)
  // must not write it a second time.
  int idVendaGravada = 0;
  // Bytes for the terminal, flushed by the server after each step.
  QByteArray saida;
};
using PTerminal = TTerminal*;

// Output helpers: texts go out in the station's ANSI code page.
void terminalDisplayEnviar(TTerminal& t, const QString& texto);
void terminalDisplayPosicionar(TTerminal& t, int linha, int coluna);
void terminalDisplayLimpar(TTerminal& t);
void terminalBalanca(TTerminal& t);

// Arms an input with the mask unless one is armed.
void terminalGet(TTerminal& t, const QString& mascara);
// Applies `tecla` to the armed input; true when the input completed.
bool terminalTeclaTratar(TTerminal& t);
// Resets the record for a new order (the fields of a fresh record; `teclado`,
// `texto`, `imprimir` and `impressora` stay).
void terminalLimparVariaveis(TTerminal& t);

// The bytes of the scale request: enable the terminal's serial pass-through,
// ENQ to the scale, back to the display.
QByteArray BytesPedidoBalanca();
// The text as the terminal receives it (Windows-1252; what it cannot hold is "?").
QByteArray TextoParaTerminal(const QString& texto);
